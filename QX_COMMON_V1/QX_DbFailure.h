// The failures of a database operation that say nothing about the file
// itself: the file was busy with another thread's cache-use scope, the
// record or position asked for is no longer there (another thread removed
// it), or the calling scope's work on the file was already rolled back. The
// table that meets one keeps its file: the failure is the calling thread's
// alone, and the threads that share the table go on. Every other failure of
// a table operation may mean a damaged or unreadable file, and closes the
// table (QX_DbDbTable::CheckStatus). A record the record list lacks is gone
// only while no index row of the file still names it: another thread's
// delete takes both away under one lock, so a record one of them still names
// is damage (QX_DbTable::TellMissing).
#pragma once
#include "QX_String.h"

#include <cstdint>

class QX_Status;

class QX_DbFailure {
 public:
  // Status codes of the kinds, in the range Windows leaves to programs.
  enum Kind : int32_t { kBusy = 0x20DB0001, kGone = 0x20DB0002, kRolledBack = 0x20DB0003 };

  static void Fail(QX_Status& status, Kind kind, const QX_String& text);
  static bool Is(const QX_Status& status, Kind kind);
  // The failure turns out to tell of a damaged file: it loses its kind, so
  // that the table that meets it lets the file go.
  static void TakeAsDamage(QX_Status& status);
  // Whether the status failed with one of the kinds above.
  static bool LeavesFileSound(const QX_Status& status);
};
