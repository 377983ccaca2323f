// One company file of the stand-in: an XML document whose root holds the
// company's list and transaction records as qbXML "...Ret" elements, in the
// order QuickBooks would return them. The control file, the request log and
// the journal lie beside it (docs/quickbooks-stand-in.md).
//
// QuickBooks commits each request in its own process, so a client that dies
// loses nothing it was answered. The stand-in runs inside its client: it
// appends each request's changed records to the journal before answering
// and writes the whole file only when the session ends; a load replays what
// a dead client left in the journal and folds it into the file.
#pragma once
#include "QS_FileStamp.h"
#include "QS_XmlDoc.h"

#include <cstdint>
#include <map>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QS_CompanyStore {
 public:
  explicit QS_CompanyStore(const std::string& path);

  const std::string& Path() const { return mPath; }
  std::string ControlPath() const { return mPath + ".control"; }
  std::string LogPath() const { return mPath + ".log"; }
  std::string JournalPath() const { return mPath + ".journal"; }

  // All three take the company's cross-process lock for the file access.
  bool Load(std::string& error);
  // Writes the whole file; the journal, folded in, goes.
  bool Save(std::string& error);
  // Makes the changes since the last Load, Save or Commit durable in the
  // journal; nothing to do when there are none.
  bool Commit(std::string& error);
  bool IsModified() const { return mModified; }
  // Whether the memory holds what the file and its journal hold: nothing
  // changed since the last Load, Save or Commit, no other store of this
  // process wrote them since, and neither changed on disk (QS_FileStamp).
  bool IsCurrent() const;

  const QS_XmlDoc& Doc() const { return mDoc; }
  QS_XmlDoc& Doc() { return mDoc; }
  // The records of one kind ("CustomerRet") in store order.
  const std::vector<QS_XmlDoc::NodeId>& Records(const std::string& retName) const;
  // Appends an empty record of the kind and returns it for filling.
  QS_XmlDoc::NodeId AddRecord(const std::string& retName);
  // Appends a record built detached (QS_XmlDoc::AddDetached).
  void AttachRecord(QS_XmlDoc::NodeId record);
  // Records changed in place are saved too.
  void MarkModified() { mModified = true; }

  // What QuickBooks stamps on a new or changed object: a ListID, TxnID or
  // TxnLineID unique in the company ("8000002A-1702550000": a serial in
  // upper-case hex and the creation time), an EditSequence that differs
  // from every earlier one, the next transaction number, and the time.
  std::string NewId();
  std::string NewEditSequence();
  std::string NextTxnNumber();
  static std::string Now();
  static std::string Today();

  // Appends an entry to the request log of a company, under its lock.
  static bool AppendLog(const std::string& path, std::initializer_list<std::string_view> pieces, std::string& error);

 private:
  std::string mPath;
  QS_XmlDoc mDoc;
  std::map<std::string, std::vector<QS_XmlDoc::NodeId>> mIndex;
  // Records in file order; a journal entry names a record by its place.
  std::vector<QS_XmlDoc::NodeId> mRecords;
  std::unordered_map<QS_XmlDoc::NodeId, uint32_t> mPlaces;
  uint32_t mCommittedRecords = 0;  // records the file and journal hold
  bool mModified;
  // The file and the journal as this store last read or wrote them, and
  // the company's write count then; unknown after a failed read or write.
  bool mStampsKnown = false;
  QS_FileStamp mFileStamp;
  QS_FileStamp mJournalStamp;
  uint64_t mWritesSeen = 0;
  // Counts a write by any store of this process to the company's files
  // (taken under the company's lock): a same-size change within the file
  // system's time resolution still tells the other stores.
  void NoteWrite(bool written);
  // Highest id serial, EditSequence and transaction number in use; read
  // from the records on first use.
  bool mCountersRead = false;
  uint32_t mIdSerial = 0;
  uint32_t mEditSequence = 0;
  uint32_t mTxnNumber = 0;
  void ReadCounters();
  void Index(QS_XmlDoc::NodeId record);
  // Applies the journal's complete entries; a torn last entry belongs to a
  // request that was never answered and is dropped. Sets found when there
  // was a journal, which the file must then take in.
  bool Replay(bool& found, std::string& error);
};
