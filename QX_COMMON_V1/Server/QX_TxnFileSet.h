// The files that travel with a transaction, after its last field: a header
// of counts and names, then every file's bytes back to back. Sending streams
// each file slice by slice; receiving stores only the files the owner names
// a local path for, each first into a temporary file of this set, and moves
// them into place only once every byte of the set has arrived - or, when the
// owner asks to place them itself, only when it calls PlaceReceivedFiles.
#pragma once
#include "QX_Path.h"
#include "QX_PtrArrayT.h"
#include "QX_String.h"
#include "QX_Txn.h"
#include "QX_TxnFileEntry.h"

#include <cstdint>

class QX_Status;
class QX_TxnReader;

class QX_TxnFileSet {
 public:
  // More files than any message carries; a peer cannot make us keep more.
  static const int32_t kMaxFiles = 64;

  explicit QX_TxnFileSet(QX_Txn& owner);
  // Removes temporary files that a failed read left.
  ~QX_TxnFileSet();
  QX_TxnFileSet(const QX_TxnFileSet&) = delete;
  QX_TxnFileSet& operator=(const QX_TxnFileSet&) = delete;

  // The file must not change size until the transaction has been sent.
  void AddFile(QX_Status& status, const QX_Path& source_path, const QX_String& name = QX_String());
  int32_t Count() const { return mFiles.Count(); }
  QX_TxnFileEntry* GetAt(int32_t index) const { return mFiles.GetAt(index); }

  int32_t Length();
  // Writes the set's part of the owner's slice; true when the slice is full.
  bool SerializeOut(QX_Status& status, QX_Txn::Writer& writer);
  // Reads the set from the owner's reader, which stands at its first field.
  void SerializeIn(QX_Status& status, QX_TxnReader& reader);

  // Received files stay in their temporary files until PlaceReceivedFiles;
  // a set destroyed before that leaves nothing behind.
  void SetOwnerPlacesFiles(bool owner_places) { mOwnerPlaces = owner_places; }
  // Moves every received file into place, all or nothing: on a failure the
  // files already moved are taken back and what they replaced is restored.
  // Sets of all connections are placed one at a time.
  void PlaceReceivedFiles(QX_Status& status);

  // Temporary files of received files are named after the local file with
  // "~<process>_<serial>" and the extension "part"; a process killed while
  // receiving leaves them behind.
  static const char* TempFilePattern() { return "*~*_*.part"; }
  // The receiving process of a file name of that form; false for any other.
  static bool TempFileProcess(const QX_String& file_name, unsigned long& pid);

  void SetNoContents(bool no_contents) { mNoContents = no_contents; }
  bool NoContents() const { return mNoContents; }

 private:
  bool ReadHeader(QX_Status& status, QX_TxnReader& reader);
  void ReadContents(QX_Status& status, QX_TxnReader& reader);
  void RemoveTempFiles();

  bool mExtendedHeader;
  QX_Txn& mOwner;
  QX_PtrArrayT<QX_TxnFileEntry> mFiles;
  bool mNoContents;
  bool mOwnerPlaces;
};
