#include "QX_File.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_Log.h"
#include "QX_StringArray.h"
#include "QX_StringUtility.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The most a line read asks of fgets at once.
constexpr int32_t kLinePiece = 4096;

// The runtime's 64-bit seek keeps the stream's end-of-file mark, so a file
// read to its end and moved back would still say it is at its end; a seek
// ends that state, as fseek does.
bool SeekStream(FILE* stream, int64_t offset, int origin) {
  if (_fseeki64(stream, offset, origin) != 0) return false;
  if (feof(stream) && !ferror(stream)) clearerr(stream);
  return true;
}

// The runtime library's text for the current error number, or null when the
// number lies outside its table.
const char* ErrnoText(int error) { return error > 0 && error < _sys_nerr ? strerror(error) : nullptr; }

// Joins a directory and an entry name read from the directory itself; unlike
// QX_Path's join, a name that starts with '.' is still a name.
QX_Path EntryPath(const QX_Path& directory, const char* name) {
  QX_String text = directory.GetString();
  if (!text.IsEmpty() && !QX_Path::IsDirSep(text.c_str()[text.Length() - 1])) text += '\\';
  return QX_Path(text + name);
}

// Calls visit (name, is directory) for each entry that matches the pattern
// path, "." and ".." aside, until visit answers false.
template <class Visit>
void ForEachEntry(const QX_Path& pattern, Visit visit) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(QXU_NativePath(pattern).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0) continue;
    if (!visit(data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) break;
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

void FailCopy(QX_Status& status) { status.SetDesc(QXU_Format("File copy failed: %s", status.Description().c_str())); }

const DWORD kRetryPauseMs = 1500;

void SystemPause(uint32_t ms) { Sleep(ms); }

}  // namespace

QX_Seam<QX_File::PauseFn> QX_File::sRetryPause(&SystemPause);

void QX_File::Open(QX_Status& status) {
  if (!status.Ok()) return;
  QX_String path = QXU_NativePath(mPath).GetString();
  if (mHandle) {
    status.SetDesc("Attempt to re-open file '" + path + "'");
    return;
  }
  if (path.IsEmpty()) {
    status.SetDesc("No file path for QX_File::Open().");
    return;
  }
  errno = 0;
  mAppendAt = -1;
  mHandle = fopen(path.c_str(), mMode.c_str());
  if (!mHandle) {
    QX_String desc = "Unable to open file '" + path + "'";
    if (const char* reason = ErrnoText(errno)) desc += QX_String(" (") + reason + ")";
    status.SetDesc(desc);
  }
}

void QX_File::Open(QX_Status& status, const QX_Path& path, const char* mode) {
  if (!status.Ok()) return;
  if (mHandle) {
    status.SetDesc("Attempt to re-open file '" + QXU_NativePath(path).GetString() + "'");
    return;
  }
  mPath = path;
  mMode = mode;
  Open(status);
}

void QX_File::Close() {
  mAppendAt = -1;
  if (mHandle) fclose(mHandle);
  mHandle = nullptr;
}

bool QX_File::Exists() const {
  if (mHandle) return true;
  if (mPath.IsEmpty()) return false;
  return GetFileAttributesA(QXU_NativePath(mPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool QX_File::Eof() const {
  QX_ASSERT(mHandle != NULL);
  return mHandle && feof(mHandle);
}

bool QX_File::Flush() {
  QX_ASSERT(IsOpen());
  return mHandle && fflush(mHandle) == 0;
}

void QX_File::CloseDurably(QX_Status& status) {
  mAppendAt = -1;
  if (!mHandle) return;
  const bool written = fflush(mHandle) == 0 && _commit(_fileno(mHandle)) == 0;
  const bool closed = fclose(mHandle) == 0;
  mHandle = nullptr;
  if (status.Ok() && !(written && closed))
    status.SetDesc("Write() failed for file: " + QXU_NativePath(mPath).GetString());
}

bool QX_File::Stamp(int64_t& size, uint64_t& write_time) const {
  if (!mHandle) return false;
  // Two plain queries: the one that answers everything at once also looks
  // up the file's name, which costs far more.
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(mHandle)));
  LARGE_INTEGER length;
  FILETIME written;
  if (!GetFileSizeEx(handle, &length) || !GetFileTime(handle, nullptr, nullptr, &written)) return false;
  size = length.QuadPart;
  write_time = static_cast<uint64_t>(written.dwHighDateTime) << 32 | written.dwLowDateTime;
  return true;
}

bool QX_File::Seek(int64_t offset) {
  QX_ASSERT(mHandle != NULL);
  mAppendAt = -1;
  return mHandle && SeekStream(mHandle, offset, SEEK_SET);
}

bool QX_File::SeekEnd() {
  QX_ASSERT(mHandle != NULL);
  mAppendAt = -1;
  return mHandle && SeekStream(mHandle, 0, SEEK_END);
}

int64_t QX_File::Tell() const {
  QX_ASSERT(mHandle != NULL);
  return mHandle ? _ftelli64(mHandle) : -1;
}

int64_t QX_File::Size() {
  mAppendAt = -1;
  if (mHandle) {
    int64_t position = _ftelli64(mHandle);
    int result = _fseeki64(mHandle, 0, SEEK_END);
    QX_ASSERT(result == 0);
    int64_t size = _ftelli64(mHandle);
    result = _fseeki64(mHandle, position, SEEK_SET);
    QX_ASSERT(result == 0);
    return size;
  }
  FILE* probe = fopen(QXU_NativePath(mPath).c_str(), "rb");
  if (!probe) {
    QX_ASSERT(false);
    return 0;
  }
  _fseeki64(probe, 0, SEEK_END);
  int64_t size = _ftelli64(probe);
  fclose(probe);
  return size;
}

int32_t QX_File::Read(QX_Status& status, void* destination, int32_t count) {
  QX_ASSERT(mHandle != NULL);
  mAppendAt = -1;
  if (!status.Ok() || !mHandle || count <= 0) return 0;
  size_t n = fread(destination, 1, static_cast<size_t>(count), mHandle);
  if (ferror(mHandle)) {
    const char* reason = ErrnoText(errno);
    status.SetDesc(QX_String("Read error: ") + (reason ? reason : "") + " in file '" +
                   QXU_NativePath(mPath).GetString() + "'");
  }
  return static_cast<int32_t>(n);
}

int32_t QX_File::ReadLine(QX_Status& status, QX_Buffer& buffer) {
  QX_ASSERT(mHandle != NULL);
  mAppendAt = -1;
  if (!status.Ok() || !mHandle) return 0;
  QX_ASSERT(!Eof());
  // A buffer of one byte would hold no character, and the line would never
  // advance.
  if (buffer.Size() < 2 && !buffer.Reserve(200, false)) return 0;
  buffer.SetLength(0);
  buffer.Data()[0] = 0;
  auto failed = [&] {
    status.SetDesc("ReadLine() failed for file: " + QXU_NativePath(mPath).GetString());
    buffer.SetLength(0);
    buffer.Data()[0] = 0;
    return 0;
  };
  int32_t total = 0;
  for (;;) {
    char* text = reinterpret_cast<char*>(buffer.Data());
    char* free = text + total;
    // A piece at a time: the room is filled and searched below, and a buffer
    // grown by one long line would otherwise cost that much for every short
    // line after it.
    const int32_t room = std::min(buffer.Size() - total, kLinePiece);
    // fgets does not say how many bytes it stored, and a NUL byte of the
    // file would end the line's text early: with no NUL in the free room
    // beforehand, the last NUL there is the one fgets ended with.
    memset(free, '\n', static_cast<size_t>(room));
    if (!fgets(free, room, mHandle)) {
      if (ferror(mHandle)) return failed();
      free[0] = 0;  // the end of the file: nothing stored
    }
    int32_t stored = room - 1;
    while (free[stored] != 0) --stored;
    total += stored;
    if (total == 0) return 0;
    bool lineEnds = true;
    // fgets stops at LF only; a lone CR (old Mac line ends) ends the line
    // too, and CR LF is one line end.
    if (const char* cr = static_cast<const char*>(memchr(free, '\r', static_cast<size_t>(stored)))) {
      const int32_t after = stored - static_cast<int32_t>(cr - free) - 1;
      total -= after + 1;
      if (after == 0 && stored == room - 1) {
        // The piece is full: the byte after the CR is still in the stream.
        const int next = feof(mHandle) ? EOF : fgetc(mHandle);
        if (next != EOF && next != '\n') ungetc(next, mHandle);
      } else if (after > 1 || (after == 1 && cr[1] != '\n')) {
        // What fgets read past the CR is the next line's.
        if (!SeekStream(mHandle, -after, SEEK_CUR)) return failed();
      }
    } else if (stored < room - 1 || text[total - 1] == '\n') {
      // Not full, so fgets stopped at a line feed or at the end of the file.
      if (text[total - 1] == '\n') --total;
    } else {
      lineEnds = feof(mHandle) != 0;
    }
    if (lineEnds) {
      text[total] = 0;
      buffer.SetLength(total);
      return total;
    }
    if (buffer.Size() - total >= 2) continue;
    if (buffer.Size() > INT32_MAX / 2 || !buffer.Reserve(buffer.Size() * 2, true)) return failed();
  }
}

void QX_File::Write(QX_Status& status, const void* data, int32_t length) {
  QX_ASSERT(mHandle != NULL);
  mAppendAt = -1;
  if (!status.Ok() || !mHandle || length <= 0) return;
  if (fwrite(data, 1, static_cast<size_t>(length), mHandle) != static_cast<size_t>(length))
    status.SetDesc("Write() failed for file: " + QXU_NativePath(mPath).GetString());
}

void QX_File::WriteAt(QX_Status& status, int64_t offset, const void* data, int32_t length) {
  if (!status.Ok()) return;
  const int64_t append_at = mAppendAt;
  if (offset != append_at && !Seek(offset)) {
    status.SetDesc(QXU_Format("Seek to offset %ld failed in file '%s'", static_cast<long>(offset), mPath.c_str()));
    return;
  }
  Write(status, data, length);
  if (status.Ok()) mAppendAt = offset + length;
}

void QX_File::WriteLine(QX_Status& status, const char* text, int32_t length) {
  if (length == -1) length = text ? static_cast<int32_t>(strlen(text)) : 0;
  Write(status, text, length);
  if (status.Ok()) Write(status, "\r\n", 2);
}

void QX_File::Remove(QX_Status& status) {
  if (!status.Ok()) return;
  Close();
  if (remove(QXU_NativePath(mPath).c_str()) != 0)
    status.SetDesc(QXU_Format("Remove of file '%s' failed.", QXU_NativePath(mPath).c_str()));
}

void QX_File::Remove() {
  QX_Status ignored;
  Remove(ignored);
}

void QX_File::CopyTo(QX_Status& status, const QX_Path& target) {
  if (!status.Ok()) return;
  const bool wasOpen = IsOpen();
  const QX_String mode = mMode;
  if (!wasOpen) {
    mMode = "rb";
    Open(status);
  }
  QX_File out(target, "w+b");
  out.Open(status);
  if (status.Ok()) {
    const int64_t position = Tell();
    Seek(0);
    QXU_CopyFileData(status, *this, out);
    Seek(position);
  } else {
    FailCopy(status);
  }
  mMode = mode;
  if (!wasOpen) Close();
}

void QX_File::SetMode(const char* mode) {
  QX_ASSERT(mHandle == NULL);
  if (!mHandle) mMode = mode;
}

void QX_File::SetPath(const QX_Path& path) {
  QX_ASSERT(mHandle == NULL);
  if (!mHandle) mPath = path;
}

void QXU_CopyFileData(QX_Status& status, QX_File& source, QX_File& target) {
  if (!status.Ok()) return;
  const int32_t kChunk = 2000;
  const int64_t size = source.Size();
  QX_Buffer chunk(kChunk);
  for (int64_t copied = 0; copied < size;) {
    int32_t n = source.Read(status, chunk.Data(), kChunk);
    if (status.Ok()) target.Write(status, chunk.Data(), n);
    if (!status.Ok()) {
      FailCopy(status);
      return;
    }
    if (n == 0) return;
    copied += n;
  }
}

bool QXU_FileExists(const QX_Path& path) { return QX_File(path, "").Exists(); }

void QXU_FileCopy(QX_Status& status, const QX_Path& source, const QX_Path& target) {
  if (!status.Ok()) return;
  if (!QXU_FileExists(source)) {
    status.SetDesc(QXU_Format("Unable to copy file '%s' as it does not exist.", source.c_str()));
    return;
  }
  for (int attempt = 1;; ++attempt) {
    QX_File file(source, "rb");
    file.CopyTo(status, target);
    if (status.Ok() || attempt == 3) return;
    QXU_Log("%s", status.Description().c_str());
    QXU_Log("Failed to copy; will retry; src='%s' tgt='%s'", source.c_str(), target.c_str());
    status.Reset();
    QX_File::sRetryPause(kRetryPauseMs);
  }
}

void QXU_FileDelete(QX_Status& status, const QX_Path& path) {
  if (!status.Ok() || !QXU_FileExists(path)) return;
  for (int attempt = 1;; ++attempt) {
    QX_File(path, "").Remove(status);
    if (status.Ok() || attempt == 5) return;
    status.Reset();
    QX_File::sRetryPause(kRetryPauseMs);
  }
}

void QXU_FileMove(QX_Status& status, const QX_Path& source, const QX_Path& target) {
  if (!status.Ok()) return;
  if (!MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
    QXU_StatusFromSystemError(status, GetLastError());
    status.SetDesc(QXU_Format("Cannot move '%s' to '%s': %s", source.c_str(), target.c_str(),
                              status.Description().c_str()));
  }
}

QX_String QXU_GetCurrentDir() {
  char text[501];
  DWORD n = GetCurrentDirectoryA(500, text);
  return n > 0 && n < 500 ? QX_String(text) : QX_String();
}

QX_Path QXU_NativePath(const QX_Path& path) { return path; }

int32_t QXU_FindFiles(QX_StringArray& names, const QX_Path& directory, const char* pattern) {
  int32_t found = 0;
  ForEachEntry(EntryPath(directory, pattern), [&](const char* name, bool) {
    names.Add(name);
    ++found;
    return true;
  });
  return found;
}

void QXU_RemoveFiles(QX_Status& status, const QX_Path& directory, const char* pattern, QX_StringArray* names) {
  if (!status.Ok()) return;
  QX_StringArray local;
  QX_StringArray& matches = names ? *names : local;
  const int32_t first = matches.Count();
  const int32_t found = QXU_FindFiles(matches, directory, pattern);
  for (int32_t i = first; i < first + found; ++i) QX_File(EntryPath(directory, matches.GetAt(i).c_str()), "").Remove();
  QX_String failed;
  int32_t failures = 0;
  for (int32_t i = first; i < first + found; ++i) {
    if (!QXU_FileExists(EntryPath(directory, matches.GetAt(i).c_str()))) continue;
    if (failures++ > 0) failed += "; ";
    failed += matches.GetAt(i);
  }
  if (failures > 0)
    status.SetDesc((failures == found ? "Unable to remove files: " : "Unable to remove some files: ") + failed);
}

QX_Path QXU_GetTempDir() {
  char text[261];
  DWORD n = GetTempPathA(sizeof text, text);
  if (n == 0 || n >= sizeof text) {
    QXU_Log("*****Attempt to GetTempPath() failed*****");
    return QX_Path();
  }
  return QX_Path(text);
}

QX_Path QXU_GetTempFileName(const char* prefix) {
  char text[MAX_PATH + 1];
  QX_Path directory = QXU_GetTempDir();
  if (directory.IsEmpty() || GetTempFileNameA(directory.c_str(), prefix, 0, text) == 0) {
    QXU_Log("*****Attempt to GetTempFileName() failed*****");
    return QX_Path();
  }
  return QX_Path(text);
}

void QXU_CreateDirectories(QX_Status& status, const QX_Path& path) {
  if (!status.Ok()) return;
  QX_StringArray levels;
  const QX_String text = path.GetString();
  QXU_CsvSplit(status, text.c_str(), text.Length(), '\\', levels);
  if (!status.Ok() || levels.Count() == 0) return;
  QX_String sofar = levels.GetAt(0) + "\\";
  for (int32_t i = 1; i < levels.Count(); ++i) {
    sofar += levels.GetAt(i);
    if (!QX_Path::IsDirSep(sofar.c_str()[sofar.Length() - 1])) sofar += '\\';
    if (!CreateDirectoryA(QXU_NativePath(sofar).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      status.SetDesc("Error creating directory: " + sofar);
      return;
    }
  }
}

bool QXU_CreateDirectory(const QX_Path& path) {
  return CreateDirectoryA(QXU_NativePath(path).c_str(), nullptr) != 0;
}

bool QXU_RemoveDirectory(const QX_Path& path) {
  return RemoveDirectoryA(QXU_NativePath(path).c_str()) != 0 || !QXU_FileExists(path);
}

void QXU_RemoveTree(QX_Status& status, const QX_Path& directory) {
  if (!status.Ok()) return;
  ForEachEntry(EntryPath(directory, "*.*"), [&](const char* name, bool isDirectory) {
    QX_Path path = EntryPath(directory, name);
    if (isDirectory) {
      QXU_RemoveTree(status, path);
      if (!status.Ok()) return false;
      RemoveDirectoryA(QXU_NativePath(path).c_str());
      return true;
    }
    QX_Status removal;
    QX_File(path, "").Remove(removal);
    if (!removal.Ok()) QXU_Log("Could not Remove file %s", path.c_str());
    return true;
  });
}
