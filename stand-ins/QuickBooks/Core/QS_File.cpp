/*
 * Reads, replaces and appends to files through the Win32 calls, reporting failure as false plus a
 * message with the system's error number. Replacing goes through a temporary file and a rename,
 * while appending writes straight to the target. No method here takes a lock, so a caller that
 * reads, changes and writes back must hold a QS_FileLock around all of it.
 */
#include "QS_File.h"

#include <windows.h>

#include <algorithm>

namespace {

// Store files beyond this size are refused rather than read.
const DWORD kMaxFile = 1u << 30;

// Call it straight after the failed call, before CloseHandle or another system call can change the
// last error.
std::string SystemError(const char* what, const std::string& path) {
  return std::string(what) + " '" + path + "' failed (error " + std::to_string(GetLastError()) + ")";
}

bool WriteAll(HANDLE file, std::string_view content) {
  size_t done = 0;
  while (done < content.size()) {
    // WriteFile takes a 32-bit length, so the content goes out in pieces of at most 16 MB. A write
    // of zero bytes counts as failure, or the loop would never end.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 24));
    DWORD written = 0;
    if (!WriteFile(file, content.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

bool QS_File::Exists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool QS_File::Read(const std::string& path, std::string& content, std::string& error, QS_FileStamp* stamp) {
  // The sharing flags let others read, write or delete the file while it is being read here.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = SystemError("opening", path);
    return false;
  }
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(file, &size) != 0;
  if (ok && size.QuadPart > kMaxFile) {
    CloseHandle(file);
    error = "'" + path + "' is too large";
    return false;
  }
  content.assign(ok ? static_cast<size_t>(size.QuadPart) : 0, '\0');
  size_t done = 0;
  // The size is taken once. If the file shrinks meanwhile, ReadFile gets 0 bytes and the read
  // fails instead of returning padding.
  while (ok && done < content.size()) {
    DWORD got = 0;
    ok = ReadFile(file, &content[done], static_cast<DWORD>(content.size() - done), &got, nullptr) && got > 0;
    done += got;
  }
  if (!ok) error = SystemError("reading", path);
  // Taken from the open handle, as the path may name another file by now.
  if (ok && stamp) *stamp = QS_FileStamp::OfHandle(file);
  CloseHandle(file);
  return ok;
}

bool QS_File::WriteAtomic(const std::string& path, const std::string& content, std::string& error) {
  std::string temporary = path + ".tmp";
  HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = SystemError("creating", temporary);
    return false;
  }
  // Flushed before the rename, so that the target name does not come to stand for content still in
  // the cache.
  bool ok = WriteAll(file, content) && FlushFileBuffers(file);
  if (!ok) error = SystemError("writing", temporary);
  // The handle shares nothing, so the rename would fail while it is open.
  CloseHandle(file);
  if (ok && !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = SystemError("renaming over", path);
    ok = false;
  }
  if (!ok) DeleteFileA(temporary.c_str());
  return ok;
}

bool QS_File::Append(const std::string& path, const std::string& content, std::string& error, bool flush) {
  // The braces select the overload for pieces.
  return Append(path, {std::string_view(content)}, error, flush);
}

bool QS_File::Append(const std::string& path, std::initializer_list<std::string_view> pieces, std::string& error,
                     bool flush) {
  // With append access alone, each write lands at the current end of the file, even when another
  // process has appended since the open.
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = SystemError("opening", path);
    return false;
  }
  bool ok = true;
  // After a failure the remaining pieces are skipped, but what was already written stays in the
  // file.
  for (std::string_view piece : pieces) ok = ok && WriteAll(file, piece);
  ok = ok && (!flush || FlushFileBuffers(file));
  if (!ok) error = SystemError("appending to", path);
  CloseHandle(file);
  return ok;
}
