/*
 * Holds a named lock between processes by keeping a semaphore's handle open, with Acquire and
 * Release changing the handle and the count of holds under mGuard.
 */
#include "AP_SemaphoreLock.h"

AP_SemaphoreLock::AP_SemaphoreLock(const char* name) : mName(name), mHandle(nullptr), mCount(0) {}

AP_SemaphoreLock::~AP_SemaphoreLock() {
  if (mHandle) CloseHandle(mHandle);
}

bool AP_SemaphoreLock::Acquire() {
  std::lock_guard<std::mutex> hold(mGuard);
  if (mCount > 0) {
    ++mCount;
    return true;
  }
  const QX_String fullName = "MelvarSem_" + mName;
  SetLastError(ERROR_SUCCESS);
  HANDLE handle = CreateSemaphoreA(nullptr, 0, 1, fullName.c_str());
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    // Creating a name that exists still yields a handle, which would keep the semaphore alive
    // after its holder closed it.
    if (handle) CloseHandle(handle);
    return false;
  }
  if (!handle) return false;
  mHandle = handle;
  mCount = 1;
  return true;
}

bool AP_SemaphoreLock::Release() {
  std::lock_guard<std::mutex> hold(mGuard);
  if (mCount == 0) return false;
  if (--mCount > 0 || !mHandle) return false;
  CloseHandle(mHandle);
  mHandle = nullptr;
  return true;
}
