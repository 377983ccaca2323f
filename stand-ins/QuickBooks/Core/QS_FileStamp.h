// What tells one state of a file from another without reading it: the file
// itself (volume and file id: a file renamed over it is another file), its
// size and the time of its last write. An absent file has a stamp too, so
// that a file appearing or going counts as a change.
#pragma once
#include <cstdint>
#include <string>

class QS_FileStamp {
 public:
  // The stamp of the file the path names now.
  static QS_FileStamp Of(const std::string& path);
  // The stamp of an open file (a HANDLE), the one just read or written.
  static QS_FileStamp OfHandle(void* file);

  bool operator==(const QS_FileStamp& other) const;
  bool operator!=(const QS_FileStamp& other) const { return !(*this == other); }

 private:
  bool mExists = false;
  uint32_t mVolume = 0;
  uint64_t mFileId = 0;
  uint64_t mSize = 0;
  uint64_t mLastWrite = 0;
};
