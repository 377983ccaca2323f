// Walks every table of one database file and writes a text report of what
// does not add up: record lists out of order, record slots that cannot be
// read, carry the wrong id or overlap free space, and index rows that
// disagree with the records. It never changes the file. Damage in the data
// only adds error lines; a failed file or table operation ends the check
// with the failed status. It reads the file's bytes, so a thread whose own
// cache-use scope holds changes of the file not stored yet is refused the
// file, which it would take for damage. The derived class opens the report
// file and supplies the hooks.
#pragma once
#include "QX_File.h"
#include "QX_FormatArgs.h"
#include "QX_Ref.h"
#include "QX_String.h"

#include <cstdint>
#include <unordered_map>

class QX_Db;
class QX_DbDbTable;
class QX_DbIndex;
class QX_DbMemRecord;
class QX_Record;
class QX_Schema;
class QX_SchemaTable;
class QX_Status;
class QX_TableCreate;

class QX_DbCheck {
 public:
  QX_DbCheck();
  QX_DbCheck(const QX_DbCheck&) = delete;
  QX_DbCheck& operator=(const QX_DbCheck&) = delete;
  virtual ~QX_DbCheck();

  virtual void OnStart(QX_Status&) {}
  virtual int32_t ErrorCount() { return mErrorCount; }
  virtual QX_Path ReportPath() { return mReportFile.GetPath(); }
  virtual void Check(QX_Status& status, const QX_Schema& schema, QX_TableCreate* table_create);
  virtual void CheckTable(QX_Status& status, QX_SchemaTable* schema_table, QX_TableCreate* table_create);
  virtual void OnTable(QX_Status&, QX_SchemaTable*, QX_DbDbTable*) {}
  virtual void OnTableEnd(QX_Status&, QX_SchemaTable*, QX_DbDbTable*) {}
  virtual void CheckIndexes(QX_Status& status, QX_SchemaTable* schema_table, QX_DbDbTable* table);
  virtual void CheckCompleteIndex(QX_Status& status, QX_SchemaTable* schema_table, QX_DbDbTable* table,
                                  QX_DbIndex* index);
  virtual void CheckInt32Index(QX_Status& status, QX_SchemaTable* schema_table, QX_DbDbTable* table,
                               QX_DbIndex* index);
  virtual void CheckOffsetIndex(QX_Status& status, QX_SchemaTable* schema_table, QX_DbDbTable* table,
                                QX_DbIndex* index);
  // The number of records the index leaves out by its own choice.
  virtual int32_t CheckIndexInOffsetColl(QX_Status& status, QX_DbDbTable* table, QX_DbIndex* index,
                                         const uint8_t* row);
  virtual void CheckIndexDuplicates(QX_Status& status, QX_DbDbTable* table, QX_DbIndex* index, const uint8_t* row);
  virtual void CheckOffsetColl(QX_Status& status, QX_DbDbTable* table);
  virtual void CheckSlots(QX_Status& status, QX_DbDbTable* table);
  virtual QX_String IndexText(QX_DbIndex* index);
  // The record as comma-separated text; empty with the status failed when
  // it cannot be read.
  virtual QX_String RecordText(QX_Status& status, QX_DbDbTable* table, uint32_t unique_id);
  virtual void WriteRaw(const uint8_t* bytes, int32_t length) { WriteLine(bytes, length); }
  virtual void ReportErrorRaw(const char* format, ...);
  virtual void WriteLine(const uint8_t* bytes, int32_t length);
  virtual void ReportRaw(const char* format, ...);
  virtual bool CheckStatus(QX_Status& status);

  template <class... A>
  void ReportError(const char* format, A... args) {
    QX_CHECK_FORMAT_ARGS(A);
    ReportErrorRaw(format, args...);
  }
  template <class... A>
  void Report(const char* format, A... args) {
    QX_CHECK_FORMAT_ARGS(A);
    ReportRaw(format, args...);
  }

 protected:
  // Reads the record of the table being checked by its place in the record
  // list, found without the list's binary search; fails the status when the
  // list lacks the id.
  void ReadRecord(QX_Status& status, QX_DbDbTable* table, uint32_t unique_id, QX_Record* record);

  int32_t mErrorCount;
  QX_File mReportFile;

 private:
  // An index row read whole; unset when it cannot be read (the status
  // failed) or is not a row that this index wrote (an error line, the
  // status good).
  QX_Ref<QX_DbMemRecord> ReadRow(QX_Status& status, QX_DbDbTable* table, QX_DbIndex* index, int32_t position);
  // The detail line of a record after its error line; false (the status
  // failed) when the record cannot be read.
  bool ReportRecordDetail(QX_Status& status, QX_DbDbTable* table, uint32_t unique_id);
  // The unreadable-slot error with the status text; the status is cleared.
  void ReportSlotFailure(QX_Status& status, int32_t slot_id, int32_t position);
  // Free space that the structure still uses, by the engine's own rule
  // (QX_DbHeaderSlot::FreeRegionOverSlot); once per file.
  void CheckFreeList(QX_Db* db);
  // The first damage found in the file of the table being checked; at the
  // end of the run the file refuses every write with it.
  void KeepFinding(const QX_String& finding);
  // Without the create flag nothing may change: a journal left over or a
  // table the file lacks is reported instead of being recovered or made.
  // False when the table is to be skipped or the status failed.
  // The rows of a distinct index against the groups its source holds: one
  // entry at the start of every run of records the index compares equal.
  void CheckGroupStarts(QX_Status& status, QX_DbDbTable* table, QX_DbIndex* index, const uint8_t* row,
                        const uint8_t* source_row);
  // A record for the checks that hold rows against records; false (the
  // status good) when the record list lacks it or it cannot be read, which
  // the id and slot checks report. Unlike a table read, a failure here does
  // not detach the table from its file.
  bool ReadRecordQuietly(QX_Status& status, QX_DbDbTable* table, int32_t unique_id, QX_Record* record);
  bool ReadOnlyTableExists(QX_Status& status, QX_SchemaTable* schema_table, QX_TableCreate* table_create);

  // The record list's positions by slot id, found by walking the list, as
  // a list out of order misleads the binary search of the table's reads.
  void MapPositions(QX_DbDbTable* table);
  int32_t PositionOf(int32_t unique_id) const;

  QX_String mTableName;
  std::unordered_map<int32_t, int32_t> mPositions;
  // Without the create flag: the file opened for reading only, held while
  // the check runs so that every table of the check shares it.
  QX_Ref<QX_Db> mReadOnlyDb;
  // The file of the table being checked. The first error found in it makes
  // the file refuse every write once the check ends (QX_Db::RefuseWrites),
  // as a change would build on the damage.
  QX_Ref<QX_Db> mTableDb;
  QX_Ref<QX_Db> mFindingDb;
  QX_String mFinding;
  // The file whose free list was held against its slots in this run.
  QX_Ref<QX_Db> mFreeListDb;
};
