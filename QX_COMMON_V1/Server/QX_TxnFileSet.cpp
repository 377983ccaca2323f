/*
 * Sends and receives the files attached to a transaction. Outgoing, a header with the count,
 * lengths and names goes before the contents, and Length runs the same code as the sending.
 * Incoming, the header is read first and the owner picks local paths; contents then arrive under
 * temporary names and are moved into place together. A temporary path left in an entry marks a
 * file still to be placed or removed.
 */
#include "QX_TxnFileSet.h"

#include "QX_Assert.h"
#include "QX_File.h"
#include "QX_PktRwSpp.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"
#include "QX_TxnReader.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <process.h>
#include <string>
#include <vector>

namespace {

const char kFileSetVersion[] = "2";

// Appended to the local file's name: the receiving process and a serial.
const char kTempNameTail[] = "~%lu_%lu";
const char kReceivingExt[] = "part";

// Two sets receiving the same local file at once (two connections of one
// user) must not write into one temporary file.
QX_Path TempPathFor(const QX_Path& local_path, const char* ext = kReceivingExt) {
  static std::atomic<uint32_t> next_serial{1};
  QX_Path path = local_path;
  path.AppendToName(QXU_Format(kTempNameTail, static_cast<unsigned long>(_getpid()),
                               static_cast<unsigned long>(next_serial.fetch_add(1))).c_str());
  path.SetExt(ext);
  return path;
}

// Two connections may name the same local file (one user logged on twice,
// devices unknown to the desktop sharing one name): their sets are placed
// one after the other, never interleaved.
std::mutex gPlacing;

}  // namespace

bool QX_TxnFileSet::TempFileProcess(const QX_String& file_name, unsigned long& pid) {
  const std::string name = file_name.c_str();
  // The last tilde counts, since the local name may hold some itself: "a~1~12_3.part" gives
  // process 12. A file set aside with the extension "old" does not match. The pid may have been
  // written even when the result is false.
  const size_t tilde = name.rfind('~');
  if (tilde == std::string::npos) return false;
  unsigned long serial = 0;
  if (sscanf(name.c_str() + tilde, "~%lu_%lu", &pid, &serial) != 2) return false;
  // Read back exactly as written: no sign, blank or leading zero slips by.
  const std::string tail = std::string(QXU_Format(kTempNameTail, pid, serial).c_str()) + "." + kReceivingExt;
  return name.compare(tilde, std::string::npos, tail) == 0;
}

QX_TxnFileSet::QX_TxnFileSet(QX_Txn& owner)
    : mExtendedHeader(true), mOwner(owner), mFiles(true), mNoContents(false), mOwnerPlaces(false) {}

QX_TxnFileSet::~QX_TxnFileSet() { RemoveTempFiles(); }

void QX_TxnFileSet::AddFile(QX_Status& status, const QX_Path& source_path, const QX_String& name) {
  QX_File file(source_path, "rb");
  file.Open(status);
  if (!status.Ok()) return;
  int64_t size = file.Size();
  file.Close();
  if (size < 0 || size > SPP_MAX_PACKET_LENGTH - Length()) {
    status.SetDesc(QXU_Format("'%s' is too large to send.", source_path.c_str()));
    return;
  }
  QX_TxnFileEntry* entry = mFiles.Add(QX_NEW QX_TxnFileEntry());
  // The length is fixed from here on: FileSlice sends no more than this if the file grows, and
  // fails if it finds the file shorter.
  entry->mLength = static_cast<int32_t>(size);
  entry->mSourcePath = source_path;
  entry->mName = name;
}

int32_t QX_TxnFileSet::Length() {
  for (int32_t i = 0; i < mFiles.Count(); ++i) {
    QX_TxnFileEntry* txn_file = mFiles.GetAt(i);
    QX_ASSERT(txn_file->mLength != -1);
  }
  // A counting writer never opens a file, as Take gives 0 for each element, so the status passed
  // along stays untouched.
  QX_Txn::Writer counter;
  QX_Status status;
  SerializeOut(status, counter);
  return counter.Written();
}

// One file of 5 bytes with source "a" and name "b" gives "1|2|0|5|a|b|" and then its 5 bytes, 17
// in all. True means that the buffer is full or a file failed.
bool QX_TxnFileSet::SerializeOut(QX_Status& status, QX_Txn::Writer& writer) {
  const char separator = mOwner.FieldSep();
  if (writer.Field(QXU_LongToString(mFiles.Count()), separator)) return true;
  if (mExtendedHeader && writer.Field(kFileSetVersion, separator)) return true;
  if (writer.Field(mNoContents ? "1" : "0", separator)) return true;
  for (int32_t i = 0; i < mFiles.Count(); ++i) {
    QX_TxnFileEntry* entry = mFiles.GetAt(i);
    if (writer.Field(QXU_LongToString(entry->mLength), separator) ||
        writer.Field(entry->mSourcePath.GetString(), separator) || writer.Field(entry->mName.GetString(), separator))
      return true;
  }
  if (mNoContents) return writer.Full();
  for (int32_t i = 0; i < mFiles.Count(); ++i) {
    QX_TxnFileEntry* entry = mFiles.GetAt(i);
    if (writer.FileSlice(status, entry->mSourcePath, entry->mLength)) return true;
  }
  return writer.Full();
}

void QX_TxnFileSet::SerializeIn(QX_Status& status, QX_TxnReader& reader) {
  if (!ReadHeader(status, reader) || mNoContents) return;
  ReadContents(status, reader);
  // After a failure the temporary files go at once. After a success they stay only if the owner
  // places them; the destructor removes what is never placed.
  if (!status.Ok() || !mOwnerPlaces) {
    if (status.Ok()) PlaceReceivedFiles(status);
    RemoveTempFiles();
  }
}

bool QX_TxnFileSet::ReadHeader(QX_Status& status, QX_TxnReader& reader) {
  int32_t count = 0;
  QX_String version;
  if (!reader.ReadLong(status, count)) return false;
  // Checked before the loop, so a count from the wire cannot make it add entries without limit.
  if (count < 0 || count > kMaxFiles) {
    status.SetDesc(QXU_Format("File set of %ld files refused; at most %ld are accepted.", static_cast<long>(count),
                              static_cast<long>(kMaxFiles)));
    return false;
  }
  // Both ends must agree on this field: read without it, the version would be taken for the
  // no-contents flag.
  if (mExtendedHeader && !reader.ReadField(status, version)) return false;
  if (!reader.ReadFlag(status, mNoContents)) return false;
  for (int32_t i = 0; i < count; ++i) {
    QX_TxnFileEntry* entry = mFiles.Add(QX_NEW QX_TxnFileEntry());
    QX_String source, name;
    if (!reader.ReadLong(status, entry->mLength) || !reader.ReadField(status, source) ||
        !reader.ReadField(status, name))
      return false;
    entry->mSourcePath = source;
    entry->mName = name;
    if (entry->mLength < 0) {
      status.SetDesc(QXU_Format("File '%s' announced with the invalid length %ld.", name.c_str(),
                                static_cast<long>(entry->mLength)));
      return false;
    }
    // Asked while only the header has been read, so the choice rests on the announced names and
    // length. It is asked even when no contents follow.
    mOwner.ReceivedFilePath(status, *this, *entry);
    if (!status.Ok()) return false;
  }
  return true;
}

void QX_TxnFileSet::ReadContents(QX_Status& status, QX_TxnReader& reader) {
  for (int32_t i = 0; i < mFiles.Count() && status.Ok(); ++i) {
    QX_TxnFileEntry* entry = mFiles.GetAt(i);
    if (entry->mLocalPath.IsEmpty()) {
      // The bytes must still be consumed, or the next file would start in the middle of this one.
      reader.ReadToFile(status, nullptr, entry->mLength, entry->mName.GetString());
      continue;
    }
    // Recorded before the file is opened, so that RemoveTempFiles also finds one that was only
    // partly received.
    entry->mTempPath = TempPathFor(entry->mLocalPath);
    QX_File file(entry->mTempPath, "w+b");
    file.Open(status);
    if (status.Ok()) reader.ReadToFile(status, &file, entry->mLength, entry->mLocalPath.GetString());
    file.Close();
  }
}

void QX_TxnFileSet::PlaceReceivedFiles(QX_Status& status) {
  if (!status.Ok()) return;
  std::lock_guard<std::mutex> hold(gPlacing);
  struct Placed {
    QX_TxnFileEntry* entry;
    QX_Path replaced;  // where the file it replaced waits; empty: none
  };
  // Kept in order because two entries may name the same local path: the second then sets the first
  // one's new file aside, and only undoing the last step first brings back the original.
  std::vector<Placed> placed;
  for (int32_t i = 0; i < mFiles.Count() && status.Ok(); ++i) {
    QX_TxnFileEntry* entry = mFiles.GetAt(i);
    if (entry->mTempPath.IsEmpty()) continue;
    Placed step{entry, QX_Path()};
    if (QXU_FileExists(entry->mLocalPath)) {
      // Moved aside rather than deleted, so it can come back if a later file fails.
      step.replaced = TempPathFor(entry->mLocalPath, "old");
      QXU_FileMove(status, entry->mLocalPath, step.replaced);
      if (!status.Ok()) break;
    }
    QXU_FileMove(status, entry->mTempPath, entry->mLocalPath);
    // Noted even when the move above failed, because the old file is already aside and must
    // return. If the second of two files fails here, the back-out restores its old file, then
    // takes the first new file away and restores that old one too.
    placed.push_back(step);
  }
  if (status.Ok()) {
    for (Placed& step : placed) {
      // The file now lives under its own name; clearing the path keeps RemoveTempFiles off this
      // entry. An old file that cannot be deleted does not fail the set.
      step.entry->mTempPath = QX_Path();
      QX_Status ignored;
      if (!step.replaced.IsEmpty()) QXU_FileDelete(ignored, step.replaced);
    }
    return;
  }
  // Back out in reverse: each new file returns to its temporary name (the
  // destructor removes it), each replaced file to its own name.
  for (auto step = placed.rbegin(); step != placed.rend(); ++step) {
    QX_Status undo;
    // False for the step whose own move failed: its new file is still under the temporary name.
    if (QXU_FileExists(step->entry->mLocalPath) && !QXU_FileExists(step->entry->mTempPath))
      QXU_FileMove(undo, step->entry->mLocalPath, step->entry->mTempPath);
    if (!step->replaced.IsEmpty()) QXU_FileMove(undo, step->replaced, step->entry->mLocalPath);
  }
}

void QX_TxnFileSet::RemoveTempFiles() {
  for (int32_t i = 0; i < mFiles.Count(); ++i) {
    QX_TxnFileEntry* entry = mFiles.GetAt(i);
    if (entry->mTempPath.IsEmpty()) continue;
    QX_Status ignored;
    QXU_FileDelete(ignored, entry->mTempPath);
    // Cleared even if the deletion failed, so a second call, such as the destructor's after
    // SerializeIn, passes over the entry.
    entry->mTempPath = QX_Path();
  }
}
