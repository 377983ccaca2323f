/*
 * Keeps one device file's path, mode and handle, and turns failed calls into status messages that
 * name the path. INVALID_HANDLE_VALUE is the one mark of the closed state: Open replaces it, Close
 * restores it, and the path and mode may change only while it is there. Reading and writing need a
 * successful Open first, while Exists, Remove and GetSize also work on a closed file.
 */
#include "QX_RapiFile.h"

#include "QX_Assert.h"
#include "QX_RapiFunctions.h"
#include "QX_Status.h"

#include <cstring>

namespace {

const DWORD kShareRead = 1;
const DWORD kNormalFile = 128;

// Modes are compared exactly; any other text, such as "r", leaves both flags 0.
void ModeFlags(const QX_String& mode, DWORD& access, DWORD& disposition) {
  access = 0;
  disposition = 0;
  if (mode == "rb") {
    access = GENERIC_READ;
    disposition = OPEN_EXISTING;
  } else if (mode == "w+b") {
    access = GENERIC_READ | GENERIC_WRITE;
    disposition = CREATE_ALWAYS;
  } else if (mode == "a+b") {
    access = GENERIC_READ | GENERIC_WRITE;
    disposition = OPEN_ALWAYS;
  }
}

}  // namespace

void QX_RapiFile::Open(QX_Status& status) {
  if (!status.Ok()) return;
  // A second open would overwrite the handle, and the first could no longer be closed.
  if (IsOpen()) {
    status.SetDesc("Attempt to re-open file '" + mPath.GetString() + "'");
    return;
  }
  if (mPath.IsEmpty()) {
    status.SetDesc("No file path for QX_File::Open().");
    return;
  }
  DWORD access, disposition;
  ModeFlags(mMode, access, disposition);
  mHandle = QXU_RapiFunctions().CeCreateFile(QXU_RapiWiden(mPath.c_str()).c_str(), access, kShareRead, nullptr,
                                             disposition, kNormalFile, nullptr);
  // A failed open leaves the very value that marks a closed file, so Close has nothing to do and
  // Open can be tried again. A null handle counts as open.
  if (mHandle == INVALID_HANDLE_VALUE) status.SetDesc("Failed to open file '" + mPath.GetString() + "'");
}

void QX_RapiFile::Close() {
  if (!IsOpen()) return;
  QXU_RapiFunctions().CeCloseHandle(mHandle);
  mHandle = INVALID_HANDLE_VALUE;
}

bool QX_RapiFile::Exists() {
  if (IsOpen()) return true;
  if (mPath.IsEmpty()) return false;
  WIN32_FIND_DATAW found = {};
  return QXU_RapiFunctions().CeFindFirstFile(QXU_RapiWiden(mPath.c_str()).c_str(), &found) != INVALID_HANDLE_VALUE;
}

int32_t QX_RapiFile::Read(QX_Status& status, void* buffer, int32_t size) {
  if (!status.Ok()) return 0;
  DWORD read = 0;
  // A negative size is refused before the cast, which would turn -1 into 4294967295. Reading fewer
  // bytes than asked for is no error; the count returned tells.
  if (size < 0 || !QXU_RapiFunctions().CeReadFile(mHandle, buffer, static_cast<DWORD>(size), &read, nullptr)) {
    status.SetDesc("QX_RapiFile::Read(" + mPath.GetString() + ") failed.");
    return 0;
  }
  return static_cast<int32_t>(read);
}

// Unlike a short read, a short write fails the status.
void QX_RapiFile::Write(QX_Status& status, const void* data, int32_t length) {
  if (!status.Ok()) return;
  DWORD written = 0;
  if (length < 0 || !QXU_RapiFunctions().CeWriteFile(mHandle, data, static_cast<DWORD>(length), &written, nullptr) ||
      written != static_cast<DWORD>(length))
    status.SetDesc("QX_RapiFile::Write(" + mPath.GetString() + ") failed.");
}

void QX_RapiFile::WriteLine(QX_Status& status, const char* text, int32_t length) {
  if (length < 0) length = static_cast<int32_t>(strlen(text));
  Write(status, text, length);
  // When writing the text fails, this call returns at once on the failed status, so no lone line
  // end is written.
  Write(status, "\r\n", 2);
}

void QX_RapiFile::Remove() { QXU_RapiFunctions().CeDeleteFile(QXU_RapiWiden(mPath.c_str()).c_str()); }

int64_t QX_RapiFile::GetSize() {
  if (IsOpen()) {
    DWORD high = 0;
    DWORD low = QXU_RapiFunctions().CeGetFileSize(mHandle, &high);
    // The upper half is widened before the shift: high 1 and low 5 give 4294967301.
    return (static_cast<int64_t>(high) << 32) | low;
  }
  // A closed file is measured through a second object with its own "rb" handle, so this one's mode
  // and closed state stay untouched. The call below then takes the open branch, and a failure
  // gives 0 without reaching the caller's status.
  QX_RapiFile reader(mPath, "rb");
  QX_Status status;
  reader.Open(status);
  QX_ASSERT(status.Ok());
  return status.Ok() ? reader.GetSize() : 0;
}

void QX_RapiFile::SetMode(const char* mode) {
  QX_ASSERT(mHandle == INVALID_HANDLE_VALUE);
  mMode = mode;
}

void QX_RapiFile::SetPath(const QX_Path& path) {
  QX_ASSERT(mHandle == INVALID_HANDLE_VALUE);
  mPath = path;
}
