/*
 * Keeps a company as an XML document in memory, backed by a whole file and a journal of changed
 * records. Load parses the file, replays the journal over it and, when there was one, saves the
 * result at once. After that, Commit appends the changed and new records to the journal, while
 * Save rewrites the file and removes the journal. Both build on a record's place, its position
 * under the root, which must stay the same between file, journal and memory; records are therefore
 * only appended. Stamps and a write count per company tell IsCurrent whether the memory still
 * matches the disk.
 */
#include "QS_CompanyStore.h"

#include "QS_File.h"
#include "QS_FileLock.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <unordered_map>

namespace {
const char kRootName[] = "QuickBooksCompany";
// Ends every complete journal entry; record texts are escaped, so it cannot
// occur inside one.
const char kEntryEnd[] = "</Commit>\n";

// How often the stores of this process wrote each company's files, by the
// company's lock name (its upper-cased path).
std::mutex sWritesLock;
std::unordered_map<std::string, uint64_t> sWrites;

// Counts a write or only reads the count; a company not seen before starts at 0.
uint64_t Writes(const std::string& path, bool count) {
  std::lock_guard<std::mutex> lock(sWritesLock);
  uint64_t& writes = sWrites[QS_FileLock::MutexName(path)];
  return count ? ++writes : writes;
}
}  // namespace

QS_CompanyStore::QS_CompanyStore(const std::string& path) : mPath(path), mModified(false) {
  mDoc.Add(QS_XmlDoc::kNone, kRootName);
}

bool QS_CompanyStore::Load(std::string& error) {
  std::string text;
  // Cleared first, so that a load that fails on the way never passes for current.
  mStampsKnown = false;
  QS_FileStamp fileStamp, journalStamp;
  uint64_t writes = 0;
  {
    // Text, stamps and write count are taken under one lock, so that they describe the same state
    // of the files.
    QS_FileLock lock(mPath);
    if (!QS_File::Read(mPath, text, error, &fileStamp)) return false;
    journalStamp = QS_FileStamp::Of(JournalPath());
    writes = Writes(mPath, false);
  }
  // Parsed into a local document: a bad file leaves the one in memory untouched.
  QS_XmlDoc doc;
  if (!doc.Parse(text, error)) {
    error = "company file '" + mPath + "': " + error;
    return false;
  }
  if (doc.Name(doc.Root()) != kRootName) {
    error = "company file '" + mPath + "' is not a stand-in company (root <" + doc.Name(doc.Root()) + ">)";
    return false;
  }
  mDoc = std::move(doc);
  mIndex.clear();
  mRecords.clear();
  mPlaces.clear();
  for (QS_XmlDoc::NodeId record = mDoc.FirstChild(mDoc.Root()); record != QS_XmlDoc::kNone;
       record = mDoc.Next(record)) {
    Index(record);
  }
  mModified = false;
  mCountersRead = false;
  bool found = false;
  if (!Replay(found, error)) return false;
  if (found) {
    // Save takes the stamps of what it wrote.
    if (!Save(error)) return false;
  } else {
    mFileStamp = fileStamp;
    mJournalStamp = journalStamp;
    mWritesSeen = writes;
    mStampsKnown = true;
  }
  mCommittedRecords = static_cast<uint32_t>(mRecords.size());
  // Tracking starts only now, so that building and replaying the records is not taken for changes
  // to commit.
  mDoc.TrackChanges();
  return true;
}

bool QS_CompanyStore::IsCurrent() const {
  // Commit does not clear mModified, so a changed store counts as current only after a Save or a
  // new Load.
  if (!mStampsKnown || mModified) return false;
  QS_FileLock lock(mPath);
  return Writes(mPath, false) == mWritesSeen && QS_FileStamp::Of(mPath) == mFileStamp &&
         QS_FileStamp::Of(JournalPath()) == mJournalStamp;
}

// Call it with the company's lock held. A failed write is counted too, since it may have touched
// the files, and leaves this store's own stamps unknown.
void QS_CompanyStore::NoteWrite(bool written) {
  mWritesSeen = Writes(mPath, true);
  mStampsKnown = written;
  if (!written) return;
  mFileStamp = QS_FileStamp::Of(mPath);
  mJournalStamp = QS_FileStamp::Of(JournalPath());
}

void QS_CompanyStore::Index(QS_XmlDoc::NodeId record) {
  mIndex[mDoc.Name(record)].push_back(record);
  mPlaces[record] = static_cast<uint32_t>(mRecords.size());
  mRecords.push_back(record);
}

bool QS_CompanyStore::Replay(bool& found, std::string& error) {
  std::string text;
  {
    QS_FileLock lock(mPath);
    if (!QS_File::Exists(JournalPath())) return true;
    if (!QS_File::Read(JournalPath(), text, error)) return false;
  }
  // Set even when no entry is complete, so that Load saves and the torn journal is removed.
  found = true;
  const size_t end = text.rfind(kEntryEnd);
  if (end == std::string::npos) return true;
  // Cuts behind the last complete entry; the 1 taken off is the terminator that sizeof counts.
  text.resize(end + sizeof kEntryEnd - 1);
  QS_XmlDoc journal;
  if (!journal.Parse("<Journal>" + text + "</Journal>", error)) {
    error = "journal '" + JournalPath() + "': " + error;
    return false;
  }
  for (QS_XmlDoc::NodeId entry = journal.FirstChild(journal.Root()); entry != QS_XmlDoc::kNone;
       entry = journal.Next(entry)) {
    for (QS_XmlDoc::NodeId change = journal.FirstChild(entry); change != QS_XmlDoc::kNone;
         change = journal.Next(change)) {
      const auto* attributes = journal.Attributes(change);
      const QS_XmlDoc::NodeId written = journal.FirstChild(change);
      if (!attributes || attributes->empty() || attributes->front().first != "at" || written == QS_XmlDoc::kNone) {
        error = "journal '" + JournalPath() + "': an entry without its record";
        return false;
      }
      const unsigned long place = std::strtoul(attributes->front().second.c_str(), nullptr, 10);
      const QS_XmlDoc::NodeId copy = mDoc.Copy(journal, written, QS_XmlDoc::kNone);
      // With 3 records in the file, place 3 appends a record, a later entry for place 3 replaces
      // its children, and place 5 is an error.
      if (place == mRecords.size()) {
        mDoc.Append(mDoc.Root(), copy);
        Index(copy);
      } else if (place < mRecords.size() && mDoc.Name(mRecords[place]) == mDoc.Name(copy)) {
        // The record keeps its node, which the index holds.
        mDoc.SetChildren(mRecords[place], mDoc.Children(copy));
      } else {
        error = "journal '" + JournalPath() + "': record " + std::to_string(place) + " does not match the file";
        return false;
      }
    }
  }
  return true;
}

bool QS_CompanyStore::Commit(std::string& error) {
  std::vector<uint32_t> places;
  for (QS_XmlDoc::NodeId node : mDoc.TakeChanged()) {
    // Up to the record that holds the node; new records follow below.
    while (node != QS_XmlDoc::kNone && mDoc.Parent(node) != mDoc.Root()) node = mDoc.Parent(node);
    auto place = node == QS_XmlDoc::kNone ? mPlaces.end() : mPlaces.find(node);
    if (place != mPlaces.end() && place->second < mCommittedRecords) places.push_back(place->second);
  }
  // With 3 committed records out of 5 and two changes inside record 1, the list is 1, 1, 3, 4 and
  // becomes 1, 3, 4 below. Ascending order matters: Replay appends a record only when its place is
  // the next free one.
  for (uint32_t place = mCommittedRecords; place < mRecords.size(); ++place) places.push_back(place);
  if (places.empty()) return true;
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  std::string entry = "<Commit>\n";
  for (uint32_t place : places) {
    entry += "<Record at=\"" + std::to_string(place) + "\">";
    mDoc.Write(mRecords[place], entry);
    entry += "</Record>\n";
  }
  entry += kEntryEnd;
  QS_FileLock lock(mPath);
  const bool appended = QS_File::Append(JournalPath(), entry, error, true);
  NoteWrite(appended);
  if (!appended) return false;
  mCommittedRecords = static_cast<uint32_t>(mRecords.size());
  return true;
}

bool QS_CompanyStore::Save(std::string& error) {
  std::string text = "<?xml version=\"1.0\"?>\n<" + std::string(kRootName) + ">\n";
  for (QS_XmlDoc::NodeId record = mDoc.FirstChild(mDoc.Root()); record != QS_XmlDoc::kNone;
       record = mDoc.Next(record)) {
    mDoc.Write(record, text);
    text += '\n';
  }
  text += "</" + std::string(kRootName) + ">\n";
  QS_FileLock lock(mPath);
  // The new file is in place before the journal goes; the other way round, a kill in between would
  // lose committed changes.
  if (!QS_File::WriteAtomic(mPath, text, error)) {
    NoteWrite(false);
    return false;
  }
  // Killed before this, the journal is replayed over the new file: each
  // entry sets whole records by their place, so that changes nothing.
  if (QS_File::Exists(JournalPath()) && !DeleteFileA(JournalPath().c_str())) {
    error = "removing '" + JournalPath() + "' failed (error " + std::to_string(GetLastError()) + ")";
    NoteWrite(false);
    return false;
  }
  NoteWrite(true);
  // The file now holds these changes; left in the list, they would be journaled again by the next
  // Commit.
  mDoc.TakeChanged();
  mCommittedRecords = static_cast<uint32_t>(mRecords.size());
  mModified = false;
  return true;
}

// Returns the live list of the kind: adding a record of that kind while iterating over it can
// invalidate the iterators.
const std::vector<QS_XmlDoc::NodeId>& QS_CompanyStore::Records(const std::string& retName) const {
  static const std::vector<QS_XmlDoc::NodeId> kNoRecords;
  auto found = mIndex.find(retName);
  return found == mIndex.end() ? kNoRecords : found->second;
}

// The caller may fill the record afterwards, as Commit writes it out whole from its state at that
// time.
QS_XmlDoc::NodeId QS_CompanyStore::AddRecord(const std::string& retName) {
  QS_XmlDoc::NodeId record = mDoc.Add(mDoc.Root(), retName);
  Index(record);
  mModified = true;
  return record;
}

void QS_CompanyStore::AttachRecord(QS_XmlDoc::NodeId record) {
  mDoc.Append(mDoc.Root(), record);
  Index(record);
  mModified = true;
}

void QS_CompanyStore::ReadCounters() {
  mCountersRead = true;
  for (QS_XmlDoc::NodeId node = 0; node < mDoc.NodeCount(); ++node) {
    const std::string& name = mDoc.Name(node);
    if (name == "ListID" || name == "TxnID" || name == "TxnLineID") {
      // Base 16 parsing stops at the hyphen: 8000002A-1702550000 yields 8000002A, and the next id
      // starts with 8000002B.
      mIdSerial = std::max(mIdSerial, static_cast<uint32_t>(std::strtoul(mDoc.Text(node).c_str(), nullptr, 16)));
    } else if (name == "EditSequence") {
      mEditSequence = std::max(mEditSequence, static_cast<uint32_t>(std::strtoul(mDoc.Text(node).c_str(), nullptr, 10)));
    } else if (name == "TxnNumber") {
      mTxnNumber = std::max(mTxnNumber, static_cast<uint32_t>(std::strtoul(mDoc.Text(node).c_str(), nullptr, 10)));
    }
  }
}

std::string QS_CompanyStore::NewId() {
  if (!mCountersRead) ReadCounters();
  char text[32];
  std::snprintf(text, sizeof text, "%X-%010lu", ++mIdSerial, static_cast<unsigned long>(std::time(nullptr)));
  return text;
}

std::string QS_CompanyStore::NewEditSequence() {
  if (!mCountersRead) ReadCounters();
  // QuickBooks takes the time in seconds; two changes within a second still
  // get different sequences.
  mEditSequence = std::max(mEditSequence + 1, static_cast<uint32_t>(std::time(nullptr)));
  return std::to_string(mEditSequence);
}

std::string QS_CompanyStore::NextTxnNumber() {
  if (!mCountersRead) ReadCounters();
  return std::to_string(++mTxnNumber);
}

std::string QS_CompanyStore::Now() {
  std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", std::localtime(&now));
  return text;
}

// The first 10 characters are the date: 2024-03-05T14:07:09 gives 2024-03-05.
std::string QS_CompanyStore::Today() { return Now().substr(0, 10); }

bool QS_CompanyStore::AppendLog(const std::string& path, std::initializer_list<std::string_view> pieces,
                                std::string& error) {
  // Locks the company's path, not the log's, so log entries and company file accesses take turns.
  QS_FileLock lock(path);
  return QS_File::Append(path + ".log", pieces, error);
}
