/*
 * Takes the identity, size and last write time of a file from its handle, so that two stamps can
 * be compared to see whether the file changed. Of opens the path and leaves the work to OfHandle.
 */
#include "QS_FileStamp.h"

#include <windows.h>

namespace {

uint64_t Join(DWORD high, DWORD low) { return static_cast<uint64_t>(high) << 32 | low; }

}  // namespace

QS_FileStamp QS_FileStamp::Of(const std::string& path) {
  // Opened for no access at all: a stamp neither waits for nor blocks a
  // reader or writer.
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Any failure to open gives the default stamp, the same as for an absent file.
  if (file == INVALID_HANDLE_VALUE) return QS_FileStamp();
  const QS_FileStamp stamp = OfHandle(file);
  CloseHandle(file);
  return stamp;
}

QS_FileStamp QS_FileStamp::OfHandle(void* file) {
  QS_FileStamp stamp;
  BY_HANDLE_FILE_INFORMATION information;
  // Set only after this call succeeds, mExists tells a real stamp from the default one.
  if (!GetFileInformationByHandle(static_cast<HANDLE>(file), &information)) return stamp;
  stamp.mExists = true;
  stamp.mVolume = information.dwVolumeSerialNumber;
  stamp.mFileId = Join(information.nFileIndexHigh, information.nFileIndexLow);
  stamp.mSize = Join(information.nFileSizeHigh, information.nFileSizeLow);
  stamp.mLastWrite = Join(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime);
  return stamp;
}

// Two stamps of an absent file are equal, so a file that stays away is no change.
bool QS_FileStamp::operator==(const QS_FileStamp& other) const {
  return mExists == other.mExists && mVolume == other.mVolume && mFileId == other.mFileId && mSize == other.mSize &&
         mLastWrite == other.mLastWrite;
}
