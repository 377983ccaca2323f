/*
 * Saves the bytes a change is about to overwrite and puts them back when the change was cut short.
 * A change runs Begin, then Unsaved and SaveRegion or SaveRegions for what it will overwrite, Sync
 * before the file is touched, and Finish at the end; mState tells whether the saved bytes are on
 * disk. Recover takes the other way: it loads the journal into a JournalImage, checks that the
 * database is still as the change left it, and writes the regions back. Both ways share one record
 * layout and checksum, so encoding and parsing must change together.
 */
#include "QX_DbJournal.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_DbUtility.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_Status.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

const char kMagic[8] = {'Q', 'X', 'D', 'B', 'J', 'N', 'L', '1'};
// With a 240-byte header the whole preamble takes 16 + 240 + 4 = 260 bytes, and the first record
// starts at offset 260.
const int32_t kPreambleFixed = 8 + 4 + 4;
// Preamble: magic, old length, header length, header bytes, checksum.
// Record: kind, offset, length, bytes, checksum.
const int32_t kRecordFixed = 12;
const int32_t kKindRegion = 1;
const int32_t kKindHeaderImage = 2;
// The header slot's region: every header the engine writes is this long.
const int32_t kHeaderRegion = 240;

// Begin and EncodeRecord store this sum, and Load and ForEachRecord compute it again over the same
// span. Another formula would make journals already on disk read as damaged.
uint32_t Checksum(const uint8_t* data, int32_t length, uint32_t hash = 2166136261u) {
  for (int32_t i = 0; i < length; i++) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

HANDLE OpenHandle(const QX_Path& path, DWORD access, DWORD disposition,
                  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE) {
  return CreateFileA(QXU_NativePath(path).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// A write of fewer bytes than asked counts as a failure, so a partly written record is not taken
// for a saved one.
bool WriteAt(HANDLE handle, int64_t offset, const void* data, int32_t length) {
  LARGE_INTEGER at;
  at.QuadPart = offset;
  DWORD written = 0;
  return SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) &&
         WriteFile(handle, data, static_cast<DWORD>(length), &written, nullptr) &&
         written == static_cast<DWORD>(length);
}

bool ReadAt(HANDLE handle, int64_t offset, void* data, int32_t length) {
  LARGE_INTEGER at;
  at.QuadPart = offset;
  DWORD read = 0;
  return SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) &&
         ReadFile(handle, data, static_cast<DWORD>(length), &read, nullptr) && read == static_cast<DWORD>(length);
}

int64_t HandleSize(HANDLE handle) {
  LARGE_INTEGER size;
  return GetFileSizeEx(handle, &size) ? size.QuadPart : -1;
}

// Reads the system's last error, so it must run before any other system call can replace that
// value.
void Fail(QX_Status& status, const char* what, const QX_Path& path) {
  QXU_StatusFromSystemError(status, GetLastError());
  status.SetDesc(QXU_Format("%s '%s' failed: %s", what, QXU_NativePath(path).c_str(), status.Description().c_str()));
}

// A journal read whole into memory and checked record by record; a torn or
// damaged tail ends the records, since nothing it protects was written.
class JournalImage {
 public:
  // Checks the preamble only; the records are checked by ForEachRecord on each pass. False means
  // the preamble is incomplete or damaged, or the file is too large for 32-bit lengths.
  bool Load(HANDLE handle) {
    int64_t size = HandleSize(handle);
    bool ok = size >= kPreambleFixed && size < INT32_MAX && mBytes.Reserve(static_cast<int32_t>(size), false) &&
              ReadAt(handle, 0, mBytes.Data(), static_cast<int32_t>(size));
    if (!ok) return false;
    mBytes.SetLength(static_cast<int32_t>(size));
    const uint8_t* pch = mBytes.Data() + 8;
    const uint8_t* end = mBytes.Data() + size;
    int32_t old_length, header_length;
    uint32_t sum;
    // These numbers are read before the checksum that covers them can be tested, so each is held
    // to its range and to the bytes left before the pointer moves by it.
    if (memcmp(mBytes.Data(), kMagic, sizeof kMagic) != 0 || !QX_DbUtility::GetInt32(pch, end, old_length) ||
        !QX_DbUtility::GetInt32(pch, end, header_length) || old_length < 0 || header_length < 0 ||
        header_length > kHeaderRegion || header_length > end - pch)
      return false;
    mHeader = pch;
    pch += header_length;
    // The sum covers all that precedes it, from the magic to the last header byte: 256 bytes for a
    // 240-byte header.
    if (!QX_DbUtility::GetInt32(pch, end, reinterpret_cast<int32_t&>(sum)) ||
        sum != Checksum(mBytes.Data(), static_cast<int32_t>(mHeader - mBytes.Data()) + header_length))
      return false;
    mOldLength = old_length;
    mHeaderLength = header_length;
    mRecords = pch;
    mEnd = end;
    return true;
  }

  // Calls visit (kind, offset, bytes, length) for each sound record.
  template <class Visit>
  void ForEachRecord(Visit visit) const {
    // The first unsound record ends the walk instead of being skipped, because its length cannot
    // be relied on to find the next one.
    const uint8_t* pch = mRecords;
    for (;;) {
      const uint8_t* start = pch;
      int32_t kind, offset, length;
      uint32_t sum;
      if (!QX_DbUtility::GetInt32(pch, mEnd, kind) || !QX_DbUtility::GetInt32(pch, mEnd, offset) ||
          !QX_DbUtility::GetInt32(pch, mEnd, length) || length < 0 || length > mEnd - pch)
        return;
      const uint8_t* data = pch;
      pch += length;
      if (!QX_DbUtility::GetInt32(pch, mEnd, reinterpret_cast<int32_t&>(sum)) ||
          sum != Checksum(start, kRecordFixed + length))
        return;
      // A header image must be as long as the saved header, which lets StillAsLeft compare it with
      // its own buffer. A region must lie inside the old file: with an old length of 1000 and
      // offset 900, at most 100 bytes pass. Subtracting the offset avoids a 32-bit sum that could
      // overflow.
      bool sound = kind == kKindHeaderImage ? offset == 0 && length == mHeaderLength
                                            : kind == kKindRegion && offset >= 0 && length <= mOldLength - offset;
      if (!sound) return;
      visit(kind, offset, data, length);
    }
  }

  int64_t mOldLength = 0;
  int32_t mHeaderLength = 0;
  // Points into mBytes, as mRecords and mEnd do, so it is valid only while this image lives and
  // its buffer is not refilled.
  const uint8_t* mHeader = nullptr;

 private:
  QX_Buffer mBytes;
  const uint8_t* mRecords = nullptr;
  const uint8_t* mEnd = nullptr;
};

// The file is as the interrupted change left it: not shorter than before,
// and its header the one before the change or one the change wrote.
bool StillAsLeft(HANDLE db, const JournalImage& journal) {
  int64_t length = HandleSize(db);
  if (length < journal.mOldLength) return false;
  // The change was creating the file, so there is no old header to compare and only the length can
  // tell.
  if (journal.mOldLength == 0) return length <= kHeaderRegion;
  // Large enough for any loaded journal, since Load rejects a header longer than kHeaderRegion.
  uint8_t header[kHeaderRegion];
  int32_t header_length = journal.mHeaderLength;
  if (length < header_length || !ReadAt(db, 0, header, header_length)) return false;
  bool match = memcmp(header, journal.mHeader, static_cast<size_t>(header_length)) == 0;
  // The change may have been cut off after any of its header writes, so each saved image counts as
  // a match, not just the last.
  journal.ForEachRecord([&](int32_t kind, int32_t, const uint8_t* data, int32_t count) {
    if (kind == kKindHeaderImage && memcmp(header, data, static_cast<size_t>(count)) == 0) match = true;
  });
  return match;
}

// A step of a roll-back that failed, or that the file seam refused.
void RollBackFailed(QX_Status& status, const QX_Path& db_path, const QX_String& step, bool refused) {
  QX_String reason("the file seam refused it");
  // A refusal by the seam leaves no system error behind, so the last error is read only when a
  // system call failed.
  if (!refused) {
    QXU_StatusFromSystemError(status, GetLastError());
    reason = status.Description();
  }
  status.SetDesc(QXU_Format("Rolling back database '%s' failed at %s: %s", QXU_NativePath(db_path).c_str(),
                            step.c_str(), reason.c_str()));
}

// Writes saved bytes back, through the file seam as every write of the file.
void WriteBack(QX_Status& status, HANDLE db, const QX_Path& db_path, int64_t offset, const uint8_t* data,
               int32_t length) {
  // Once a step has failed, the status turns every later call into a no-op. This is how the rest
  // of the ForEachRecord walk in RollBack is passed over.
  if (!status.Ok() || length <= 0) return;
  const bool refused = !QX_DbJournal::NotifyWrite(db_path, offset, data, length);
  if (refused || !WriteAt(db, offset, data, length))
    RollBackFailed(status, db_path,
                   QXU_Format("the write of %ld bytes at offset %ld", static_cast<long>(length),
                              static_cast<long>(offset)),
                   refused);
}

// Every saved region written back, the old header last, the file cut to its
// old length and flushed; each step passes the file seam, and the first that
// fails ends the roll-back, its journal kept. Every step may be done again:
// until the flush the file keeps at least its old length and a header the
// journal holds, so a roll-back cut short anywhere is rolled back anew.
void RollBack(QX_Status& status, HANDLE db, const QX_Path& db_path, const JournalImage& journal) {
  // Header images are not written back; they serve only the comparison in StillAsLeft.
  journal.ForEachRecord([&](int32_t kind, int32_t offset, const uint8_t* data, int32_t count) {
    if (kind == kKindRegion) WriteBack(status, db, db_path, offset, data, count);
  });
  WriteBack(status, db, db_path, 0, journal.mHeader, journal.mHeaderLength);
  if (!status.Ok()) return;
  const QX_String cut = QXU_Format("the cut to %ld bytes", static_cast<long>(journal.mOldLength));
  if (!QX_DbJournal::NotifyTruncate(db_path, journal.mOldLength)) return RollBackFailed(status, db_path, cut, true);
  LARGE_INTEGER end;
  // A file that grew from 1000 to 1400 bytes loses its last 400 here. Those bytes were never
  // saved, because Unsaved stops at the old length.
  end.QuadPart = journal.mOldLength;
  if (!SetFilePointerEx(db, end, nullptr, FILE_BEGIN) || !SetEndOfFile(db))
    return RollBackFailed(status, db_path, cut, false);
  // The flush has to succeed before Recover deletes the journal; otherwise a power loss could
  // leave neither the restored bytes nor the means to restore them.
  if (!FlushFileBuffers(db)) return RollBackFailed(status, db_path, "the flush", false);
  QX_DbJournal::NotifyFlush(db_path);
}

}  // namespace

QX_Path QX_DbJournal::PathFor(const QX_Path& db_path) { return QX_Path(db_path.GetString() + ".jnl"); }

QX_Seam<QX_DbFileSeam*> QX_DbJournal::sFileSeam{nullptr};

// Asked before the write itself, so a refusal keeps the bytes from reaching the disk. With no seam
// set, every write is allowed.
bool QX_DbJournal::NotifyWrite(const QX_Path& path, int64_t offset, const void* data, int32_t length) {
  QX_DbFileSeam* seam = sFileSeam.Get();
  return !seam || seam->OnWrite(QXU_NativePath(path).c_str(), offset, data, length);
}

bool QX_DbJournal::NotifyTruncate(const QX_Path& path, int64_t length) {
  QX_DbFileSeam* seam = sFileSeam.Get();
  return !seam || seam->OnTruncate(QXU_NativePath(path).c_str(), length);
}

void QX_DbJournal::NotifyFlush(const QX_Path& path) {
  if (QX_DbFileSeam* seam = sFileSeam.Get()) seam->OnFlush(QXU_NativePath(path).c_str());
}

void QX_DbJournal::Begin(QX_Status& status, const QX_Path& db_path, int64_t old_length, const uint8_t* header,
                         int32_t header_length) {
  if (!status.Ok()) return;
  QX_ASSERT(mState == State::kNone);
  mPath = PathFor(db_path);
  mOldLength = old_length;
  mSaved.clear();
  // The preamble holds the header's old bytes, so the header counts as saved from the start and
  // Unsaved will not name it.
  if (header_length > 0) mSaved.push_back(Region{0, header_length});
  // Shared for reading only: another process that finds the journal while
  // the change runs cannot take it for an interrupted one.
  HANDLE handle = OpenHandle(mPath, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, FILE_SHARE_READ);
  if (handle == INVALID_HANDLE_VALUE) {
    Fail(status, "Creating the journal", mPath);
    return;
  }
  mHandle = handle;
  // Set before the preamble is written, so a failure below leaves the journal active but not
  // durable until it is closed.
  mState = State::kUnflushed;
  QX_Buffer preamble(kPreambleFixed + header_length + 4);
  uint8_t* pch = preamble.Data();
  const uint8_t* end = pch + preamble.Size();
  memcpy(pch, kMagic, sizeof kMagic);
  pch += sizeof kMagic;
  QX_DbUtility::PutInt32(pch, end, static_cast<int32_t>(old_length));
  QX_DbUtility::PutInt32(pch, end, header_length);
  if (header_length > 0) memcpy(pch, header, static_cast<size_t>(header_length));
  pch += header_length;
  QX_DbUtility::PutInt32(pch, end, static_cast<int32_t>(Checksum(preamble.Data(), kPreambleFixed + header_length)));
  if (!NotifyWrite(mPath, 0, preamble.Data(), preamble.Size()) || !WriteAt(handle, 0, preamble.Data(), preamble.Size()) ||
      !FlushFileBuffers(handle)) {
    Fail(status, "Writing the journal", mPath);
    return;
  }
  NotifyFlush(mPath);
  mState = State::kDurable;
  // The first record goes right behind the preamble.
  mWritten = preamble.Size();
}

// Names only the first unsaved stretch, so a caller asks again from its end until the answer is
// false. With an old length of 1000 and regions 0 to 240 and 300 to 350 saved, asking for 200 to
// 400 gives from 240, count 60. Asking again for 300 to 400 gives from 350, count 50.
bool QX_DbJournal::Unsaved(int64_t offset, int32_t length, int64_t& from, int32_t& count) const {
  // Bytes past the old end need no saving, since a roll-back cuts them off.
  int64_t end = offset + length < mOldLength ? offset + length : mOldLength;
  // The regions lie apart in offset order: the first that can hold the
  // offset is the first that ends past it. A change that rewrites thousands
  // of records asks at every write.
  auto first = std::partition_point(mSaved.begin(), mSaved.end(), [offset](const Region& saved) {
    return saved.mOffset + saved.mLength <= offset;
  });
  for (auto it = first; it != mSaved.end() && offset < end; ++it) {
    const Region& saved = *it;
    if (saved.mOffset > offset) {
      if (saved.mOffset < end) end = saved.mOffset;
      break;
    }
    offset = saved.mOffset + saved.mLength;
  }
  if (offset >= end) return false;
  from = offset;
  count = static_cast<int32_t>(end - offset);
  return true;
}

void QX_DbJournal::SaveRegion(QX_Status& status, int64_t offset, const uint8_t* original, int32_t count,
                              bool flush) {
  Append(status, kKindRegion, offset, original, count, flush);
  // Noted only after the record was written. A region listed without its bytes in the journal
  // would be taken as saved, and its original content could then be overwritten for good.
  if (status.Ok()) NoteSaved(offset, count);
}

void QX_DbJournal::SaveRegions(QX_Status& status, const std::vector<Original>& originals) {
  if (!status.Ok() || originals.empty()) return;
  mEncoded.clear();
  size_t total = 0;
  // Each record adds its 12 fixed bytes and a 4-byte checksum to the data, so reserving the sum
  // spares the buffer from moving while the records are encoded.
  for (const Original& original : originals) total += kRecordFixed + original.mLength + 4;
  mEncoded.reserve(total);
  for (const Original& original : originals)
    EncodeRecord(mEncoded, kKindRegion, original.mOffset, original.mBytes, original.mLength);
  WriteRecords(status, mEncoded, false);
  if (!status.Ok()) return;
  // Merged in as a whole: a long scope saves thousands of records, and
  // inserting each in its place would shift the list at every one.
  const auto by_offset = [](const Region& a, const Region& b) { return a.mOffset < b.mOffset; };
  const size_t before = mSaved.size();
  for (const Original& original : originals) mSaved.push_back(Region{original.mOffset, original.mLength});
  // Only the new tail needs sorting; the part before it is already in order, as inplace_merge
  // requires of both halves.
  std::sort(mSaved.begin() + before, mSaved.end(), by_offset);
  std::inplace_merge(mSaved.begin(), mSaved.begin() + before, mSaved.end(), by_offset);
}

// Inserts in place to keep the ascending order that the binary search in Unsaved depends on.
void QX_DbJournal::NoteSaved(int64_t offset, int32_t count) {
  auto at = std::partition_point(mSaved.begin(), mSaved.end(),
                                 [offset](const Region& saved) { return saved.mOffset < offset; });
  mSaved.insert(at, Region{offset, count});
}

void QX_DbJournal::SaveHeaderImage(QX_Status& status, const uint8_t* header, int32_t length) {
  // Flushed at once: if the new header reached the file before its image reached the journal,
  // StillAsLeft would not know it and Recover would discard the journal.
  Append(status, kKindHeaderImage, 0, header, length, true);
}

void QX_DbJournal::Append(QX_Status& status, int32_t kind, int64_t offset, const uint8_t* data, int32_t length,
                          bool flush) {
  if (!status.Ok()) return;
  mEncoded.clear();
  EncodeRecord(mEncoded, kind, offset, data, length);
  WriteRecords(status, mEncoded, flush);
}

// A region of 100 bytes becomes a record of 12 + 100 + 4 = 116 bytes, with the checksum taken over
// the first 112.
void QX_DbJournal::EncodeRecord(std::vector<uint8_t>& records, int32_t kind, int64_t offset, const uint8_t* data,
                                int32_t length) {
  const size_t start = records.size();
  records.resize(start + kRecordFixed + length + 4);
  // Taken after the resize, which may move the buffer and leave earlier pointers dangling.
  uint8_t* record = records.data() + start;
  uint8_t* pch = record;
  const uint8_t* end = records.data() + records.size();
  QX_DbUtility::PutInt32(pch, end, kind);
  QX_DbUtility::PutInt32(pch, end, static_cast<int32_t>(offset));
  QX_DbUtility::PutInt32(pch, end, length);
  memcpy(pch, data, static_cast<size_t>(length));
  pch += length;
  QX_DbUtility::PutInt32(pch, end, static_cast<int32_t>(Checksum(record, kRecordFixed + length)));
}

void QX_DbJournal::WriteRecords(QX_Status& status, const std::vector<uint8_t>& records, bool flush) {
  QX_ASSERT(mState != State::kNone);
  const int32_t size = static_cast<int32_t>(records.size());
  if (!NotifyWrite(mPath, mWritten, records.data(), size) || !WriteAt(mHandle, mWritten, records.data(), size)) {
    Fail(status, "Writing the journal", mPath);
    return;
  }
  // Advances only after a full write, so the end of the journal stays behind the last complete
  // record.
  mWritten += size;
  // One new record makes the whole journal unflushed again, even right after a Sync, so the
  // database must wait for the next flush.
  mState = State::kUnflushed;
  if (flush) Sync(status);
}

void QX_DbJournal::Sync(QX_Status& status) {
  // Returns at once when everything is already on disk, so calling it before each write of the
  // file costs no extra flush.
  if (!status.Ok() || mState != State::kUnflushed) return;
  if (!FlushFileBuffers(mHandle)) {
    Fail(status, "Writing the journal", mPath);
    return;
  }
  NotifyFlush(mPath);
  mState = State::kDurable;
}

// The caller must have made the changed file durable first, because without its journal the change
// can no longer be undone. When the status has failed, the journal is closed but stays on disk for
// Recover.
void QX_DbJournal::Finish(QX_Status& status) {
  if (mState == State::kNone) return;
  // Whatever the change saved was on disk before the file was written.
  QX_ASSERT(mState == State::kDurable || !status.Ok());
  // Windows refuses to delete a file held open without delete sharing, so the handle goes first.
  // Close leaves mPath alone, which the delete below still needs.
  Close();
  if (!status.Ok()) return;
  if (!DeleteFileA(QXU_NativePath(mPath).c_str())) Fail(status, "Removing the journal", mPath);
}

void QX_DbJournal::Close() {
  if (mHandle) CloseHandle(mHandle);
  mHandle = nullptr;
  mState = State::kNone;
  mSaved.clear();
  // Swapping with an empty vector gives the memory back, where clear would keep it.
  std::vector<uint8_t>().swap(mEncoded);
}

void QX_DbJournal::SyncFile(QX_Status& status, const QX_Path& path) {
  if (!status.Ok()) return;
  HANDLE handle = OpenHandle(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  bool ok = handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
  // Comes before CloseHandle, so that the last error is still that of the failed call.
  if (!ok) Fail(status, "Flushing", path);
  if (ok) NotifyFlush(path);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

void QX_DbJournal::Recover(QX_Status& status, const QX_Path& db_path) {
  if (!status.Ok()) return;
  QX_Path path = PathFor(db_path);
  if (!QXU_FileExists(path)) return;
  // Write access is requested although the journal is only read here: Begin shares it for reading
  // only, so this open fails with a sharing violation while the change is still running.
  HANDLE handle = OpenHandle(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_SHARING_VIOLATION) {
      status.SetDesc(QXU_Format("Database '%s' is being changed by another program; try again when it is done.",
                                QXU_NativePath(db_path).c_str()));
    } else {
      Fail(status, "Opening the journal", path);
    }
    return;
  }
  JournalImage journal;
  const bool loaded = journal.Load(handle);
  // The image holds the whole journal in memory by now, and an open handle would keep the file
  // from being deleted at the end.
  CloseHandle(handle);
  HANDLE db = OpenHandle(db_path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  if (!loaded) {
    // Nothing was written to the file before the journal was complete.
    QXU_Log("*** Journal '%s' is incomplete; database '%s' was not changed ***", QXU_NativePath(path).c_str(),
            QXU_NativePath(db_path).c_str());
  } else if (db == INVALID_HANDLE_VALUE) {
    QXU_Log("*** Journal '%s' discarded: database '%s' is missing ***", QXU_NativePath(path).c_str(),
            QXU_NativePath(db_path).c_str());
  } else if (!StillAsLeft(db, journal)) {
    QXU_Log("*** Journal '%s' discarded: database '%s' was changed after the interrupted write; the file is kept ***",
            QXU_NativePath(path).c_str(), QXU_NativePath(db_path).c_str());
  } else if (journal.mOldLength == 0) {
    CloseHandle(db);
    // Marks the handle as closed, so the common exit below does not close it a second time.
    db = INVALID_HANDLE_VALUE;
    if (!DeleteFileA(QXU_NativePath(db_path).c_str())) {
      Fail(status, "Removing the unfinished database", db_path);
      return;
    }
    QXU_Log("Database '%s' was being created when it was interrupted; removed", QXU_NativePath(db_path).c_str());
  } else {
    RollBack(status, db, db_path, journal);
    if (!status.Ok()) {
      // The journal stays: the next open rolls back again.
      CloseHandle(db);
      return;
    }
    QXU_Log("Database '%s' rolled back to its state before an interrupted change", QXU_NativePath(db_path).c_str());
  }
  if (db != INVALID_HANDLE_VALUE) CloseHandle(db);
  // Removed last: if the program stops anywhere before this, the journal is still there and the
  // next Recover starts over.
  if (!DeleteFileA(QXU_NativePath(path).c_str())) Fail(status, "Removing the journal", path);
}
