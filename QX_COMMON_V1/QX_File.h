// One stdio stream with its path and open mode; every failure is reported
// through a status with a text that names the file. Beside it, the file
// utilities: copy and delete with retries, find and remove by pattern,
// directory trees, the current and temporary directories.
#pragma once
#include "QX_Path.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>
#include <cstdio>

class QX_Buffer;
class QX_StringArray;

class QX_File {
 public:
  QX_File() : mHandle(nullptr) {}
  QX_File(const QX_Path& path, const char* mode) : mHandle(nullptr), mMode(mode), mPath(path) {}
  ~QX_File() { Close(); }
  QX_File(const QX_File&) = delete;
  QX_File& operator=(const QX_File&) = delete;

  void Open(QX_Status& status);
  void Open(QX_Status& status, const QX_Path& path, const char* mode);
  void Close();
  bool IsOpen() const { return mHandle != nullptr; }
  // True for an open file and for any existing path, a folder or a file that
  // another process holds locked included.
  bool Exists() const;
  bool Eof() const;
  // False when what the stream held could not be written.
  bool Flush();
  // Writes everything buffered through to the disk and closes; a failure
  // (a full disk shows only here) fails the status. A file that is renamed
  // into place afterwards is then whole even after a power cut.
  void CloseDurably(QX_Status& status);
  // The open file's size and last write time (100 ns units) as the system
  // keeps them; false when they cannot be had.
  bool Stamp(int64_t& size, uint64_t& write_time) const;

  bool Seek(int64_t offset);
  bool SeekEnd();
  int64_t Tell() const;
  // Of an open file, without moving its position; of a closed one, by
  // opening it briefly.
  int64_t Size();

  // The count read; short at the end of the file.
  int32_t Read(QX_Status& status, void* destination, int32_t count);
  // One line without its LF, CR LF or lone CR, NUL-terminated in the
  // buffer, whose length becomes the line's; 0 at the end of the file. A NUL
  // byte stays in the line, and the length counts it. The file is open in
  // binary mode: the bytes read past a lone CR are given back by a seek.
  int32_t ReadLine(QX_Status& status, QX_Buffer& buffer);
  void Write(QX_Status& status, const void* data, int32_t length);
  // Writes at the offset. A write that carries on where the last one ended
  // goes into the stream's buffer without a seek (which would write the
  // buffer out), so a run of them reaches the system in a few large writes;
  // a failure of those shows at the next seek, read or Flush.
  void WriteAt(QX_Status& status, int64_t offset, const void* data, int32_t length);
  // The text (length -1: up to its NUL) and CR LF.
  void WriteLine(QX_Status& status, const char* text, int32_t length = -1);

  // Closes and deletes the file.
  void Remove(QX_Status& status);
  // The same where the caller tests Exists() afterwards.
  void Remove();
  void CopyTo(QX_Status& status, const QX_Path& target);

  void SetMode(const char* mode);
  void SetPath(const QX_Path& path);
  QX_Path GetPath() const { return mPath; }
  QX_String GetDrive() const { return mPath.GetDrive(); }
  QX_String GetDir() const { return mPath.GetDir(); }
  QX_String GetName() const { return mPath.GetName(); }
  QX_String GetExt() const { return mPath.GetExt(); }

  // The pause between the tries of QXU_FileCopy and QXU_FileDelete.
  typedef void (*PauseFn)(uint32_t ms);
  static QX_Seam<PauseFn> sRetryPause;

 private:
  FILE* mHandle;
  // Where the last write ended when nothing moved the stream since; else -1.
  int64_t mAppendAt = -1;
  QX_String mMode;
  QX_Path mPath;
};

// Copies from the source's position to the end of the source into target.
void QXU_CopyFileData(QX_Status& status, QX_File& source, QX_File& target);
bool QXU_FileExists(const QX_Path& path);
// Three tries, 1500 ms apart.
void QXU_FileCopy(QX_Status& status, const QX_Path& source, const QX_Path& target);
// Five tries, 1500 ms apart; a missing file is no failure.
void QXU_FileDelete(QX_Status& status, const QX_Path& path);
// Renames source to target, replacing an existing target.
void QXU_FileMove(QX_Status& status, const QX_Path& source, const QX_Path& target);
QX_String QXU_GetCurrentDir();
// The operating system's form of a path (on Windows the path itself).
QX_Path QXU_NativePath(const QX_Path& path);
// Appends the bare names of the entries of directory that match pattern
// ("." and ".." aside); returns how many were appended.
int32_t QXU_FindFiles(QX_StringArray& names, const QX_Path& directory, const char* pattern);
// Removes the matches of pattern in directory; every match still there
// afterwards is named in the failure.
void QXU_RemoveFiles(QX_Status& status, const QX_Path& directory, const char* pattern, QX_StringArray* names);
QX_Path QXU_GetTempDir();
// Creates a new, uniquely named empty file in the temporary directory.
QX_Path QXU_GetTempFileName(const char* prefix);
// Creates every missing level of a path that starts with a drive ("C:\a\b").
void QXU_CreateDirectories(QX_Status& status, const QX_Path& path);
// Creates one directory; false when it already exists or cannot be made.
bool QXU_CreateDirectory(const QX_Path& path);
// Removes one empty directory; false when it is still there afterwards.
bool QXU_RemoveDirectory(const QX_Path& path);
// Deletes everything below directory; the directory itself stays.
void QXU_RemoveTree(QX_Status& status, const QX_Path& directory);
