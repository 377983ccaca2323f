// The files this process found damaged, each with the state it was in and
// what was found. The object that found the damage (the consistency check's
// file, or one the program let go since) may be gone when the file is next
// opened: the open asks this list, so that a file found damaged takes no
// write for as long as it stays as it was. A file whose size, last write
// time or header bytes changed since (restored from a backup, mended by
// another program) leaves the list.
#pragma once
#include "QX_Path.h"
#include "QX_String.h"

#include <cstdint>
#include <string>

class QX_DbDamagedFiles {
 public:
  struct State {
    int64_t mSize;
    uint64_t mWriteTime;
    std::string mHeader;  // the bytes of the header's region
  };

  // Lists the file in this state with the finding; a later finding of the
  // same file replaces the earlier one.
  static void Add(const QX_Path& path, const State& state, const QX_String& finding);
  // The finding of the file when it is listed in this very state, else
  // empty; a file listed in another state leaves the list.
  static QX_String Finding(const QX_Path& path, const State& state);
};
