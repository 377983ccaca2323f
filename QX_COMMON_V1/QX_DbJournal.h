// The rollback journal of one database file: before a change overwrites any
// byte the file held when the change began, those bytes are saved here and
// flushed to disk. The journal lies beside the file (its path plus ".jnl")
// and is removed once the changed file is on disk; a journal found later
// means an interrupted change, which Recover undoes. The byte layout is
// described in docs/database-file.md.
#pragma once
#include "QX_DbFileSeam.h"
#include "QX_Path.h"
#include "QX_Seam.h"

#include <cstdint>
#include <vector>

class QX_Status;

class QX_DbJournal {
 public:
  // Where the journal of the running change stands. Every step checks it:
  // a step out of turn is a fault of the engine.
  enum class State {
    kNone,       // no change under way; no journal open
    kUnflushed,  // open, with saved bytes not on disk yet: the file must not be written
    kDurable,    // open, everything saved is on disk: the file may be written where saved
  };

  QX_DbJournal() : mState(State::kNone), mHandle(nullptr), mOldLength(0), mWritten(0) {}
  ~QX_DbJournal() { Close(); }
  QX_DbJournal(const QX_DbJournal&) = delete;
  QX_DbJournal& operator=(const QX_DbJournal&) = delete;

  static QX_Path PathFor(const QX_Path& db_path);

  State GetState() const { return mState; }
  // True from Begin until Finish or Close.
  bool IsActive() const { return mState != State::kNone; }
  // The database file's length when the change began.
  int64_t OldLength() const { return mOldLength; }

  // Creates the journal holding the file's length and its header bytes as
  // the change found them, flushed to disk.
  void Begin(QX_Status& status, const QX_Path& db_path, int64_t old_length, const uint8_t* header,
             int32_t header_length);
  // The part of [offset, offset + length) that lies inside the old file and
  // has not been saved yet, as (from, count); false when there is none.
  bool Unsaved(int64_t offset, int32_t length, int64_t& from, int32_t& count) const;
  // Saves the original bytes of a region that Unsaved named, flushed to disk
  // unless asked not to; then Sync must follow before the region is written.
  void SaveRegion(QX_Status& status, int64_t offset, const uint8_t* original, int32_t count, bool flush = true);
  // A region's original bytes, for SaveRegions.
  struct Original {
    int64_t mOffset;
    int32_t mLength;
    const uint8_t* mBytes;
  };
  // Saves regions that Unsaved named, apart from each other, in one write
  // to the journal, unflushed: Sync must follow before any is written (one
  // Sync may follow several calls).
  void SaveRegions(QX_Status& status, const std::vector<Original>& originals);
  // Flushes the records saved without a flush.
  void Sync(QX_Status& status);
  // Records a header the change is about to write, flushed to disk, so that
  // recovery can tell the change's own headers from another writer's.
  void SaveHeaderImage(QX_Status& status, const uint8_t* header, int32_t length);
  // The change is on disk: closes and removes the journal.
  void Finish(QX_Status& status);
  // Closes the journal and leaves it on disk for Recover.
  void Close();

  // Undoes the change a journal beside the file records, when the file is
  // still as that change left it (its length not below the old one and its
  // header one the change saved); otherwise the file is kept and the journal
  // discarded, both logged. Removes the journal either way; nothing happens
  // without one. A file the change created is removed. The roll-back's
  // writes, its cut of the file to the old length and its flush pass the
  // file seam as every other write does; one that fails or is refused fails
  // the status and keeps the journal, so that the next open rolls back again.
  static void Recover(QX_Status& status, const QX_Path& db_path);
  // Makes the file's written data durable.
  static void SyncFile(QX_Status& status, const QX_Path& path);

  // What sees every write, cut of length and flush of database files and
  // journals first (none: they go straight to the operating system).
  static QX_Seam<QX_DbFileSeam*> sFileSeam;
  // False when the seam refuses the write.
  static bool NotifyWrite(const QX_Path& path, int64_t offset, const void* data, int32_t length);
  // False when the seam refuses the cut.
  static bool NotifyTruncate(const QX_Path& path, int64_t length);
  static void NotifyFlush(const QX_Path& path);

 private:
  struct Region {
    int64_t mOffset;
    int32_t mLength;
  };
  void Append(QX_Status& status, int32_t kind, int64_t offset, const uint8_t* data, int32_t length, bool flush);
  // Encodes one record at the end of records.
  static void EncodeRecord(std::vector<uint8_t>& records, int32_t kind, int64_t offset, const uint8_t* data,
                           int32_t length);
  // Writes encoded records at the journal's end.
  void WriteRecords(QX_Status& status, const std::vector<uint8_t>& records, bool flush);
  void NoteSaved(int64_t offset, int32_t count);

  State mState;
  void* mHandle;
  QX_Path mPath;
  int64_t mOldLength;
  int64_t mWritten;
  // The saved regions, ascending by offset and not overlapping.
  std::vector<Region> mSaved;
  // The records of the last write, their room kept until the journal closes:
  // a long change writes to it every few hundred records.
  std::vector<uint8_t> mEncoded;
};
