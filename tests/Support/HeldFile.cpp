/*
 * Keeps an existing file open for reading; Release forgets the closed handle, so the destructor
 * may call it again.
 */
#include "HeldFile.h"

#include <gtest/gtest.h>

HeldFile::HeldFile(const QX_Path& path, DWORD sharing)
    : mHandle(CreateFileA(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr)) {
  EXPECT_NE(INVALID_HANDLE_VALUE, mHandle) << path.c_str();
}

void HeldFile::Release() {
  if (mHandle != INVALID_HANDLE_VALUE) CloseHandle(mHandle);
  mHandle = INVALID_HANDLE_VALUE;
}
