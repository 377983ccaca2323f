// The database check the administrator starts from the company page: the
// consistency check of the administration database, of every company
// database and of every user database named in it, written to one report,
// "MelvarDbCheckReport.txt" in the program folder, with a readable dump of
// every conflict record and its competing record versions.
//
// Card numbers never reach the report in full: wherever a payment record is
// shown (conflict dumps, record details, raw record bytes) its card number
// keeps its last four digits only.
#pragma once
#include "QX_DbCheck.h"
#include "QX_String.h"

#include <cstdint>

class QX_Record;
class QX_Recordset;
class QX_TableCreate;

class AP_DbCheck : public QX_DbCheck {
 public:
  AP_DbCheck() : mAdminErrorCount(0), mTable(nullptr) {}

  void OnStart(QX_Status& status) override { Run(status); }
  // Writes the whole report. The status fails when the report file cannot
  // be opened (nothing is written) or a check step fails (the report ends
  // there, its completion lines missing).
  void Run(QX_Status& status);
  // Conflict records are dumped with their decoded record versions.
  void OnTable(QX_Status& status, QX_SchemaTable* schema_table, QX_DbDbTable* table) override;
  QX_String RecordText(QX_Status& status, QX_DbDbTable* table, uint32_t unique_id) override;
  void WriteRaw(const uint8_t* bytes, int32_t length) override;

  // The errors found in the administration database itself, a failed check
  // of it included; the errors of company and user databases are not.
  int32_t AdminErrorCount() const { return mAdminErrorCount; }

  // "************1234": the last four digits kept, everything else starred.
  // A value of fewer than twelve digits is no card number worth a hint and
  // is starred whole.
  static QX_String MaskCardNumber(const QX_String& value);

 private:
  struct DbRows;
  // The check of the database of every row of one administration table.
  void CheckRowDatabases(QX_Status& status, QX_Recordset* rows, QX_TableCreate* admin, const DbRows& kind);
  void DumpConflict(QX_SchemaTable* schema_table, QX_Record* record);
  // The record as a comma-separated line, its card number masked.
  static QX_String RecordCsv(const QX_SchemaTable* schema_table, QX_Record* record);
  static void MaskCard(const QX_SchemaTable* schema_table, QX_Record* record);

  int32_t mAdminErrorCount;
  // The table being checked, whose record bytes WriteRaw may be handed.
  QX_SchemaTable* mTable;
};
