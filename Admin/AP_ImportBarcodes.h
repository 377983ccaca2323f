// The barcode import: reads QuickBooks' item list exported as an IIF file
// and writes each item's barcode, taken from the column the company's
// barcode setting names, into the item tables of the company database.
#pragma once
#include "QX_Db.h"
#include "QX_Import.h"
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Status.h"
#include "QX_String.h"
#include "QX_StringArray.h"

#include <cstdint>
#include <map>

class AP_ImportBarcodes : public QX_Import {
 public:
  // The barcode setting's values besides the custom fields 1 to 5.
  static const int32_t kItemName = 0;
  static const int32_t kBarcodeColumn = 100;

  AP_ImportBarcodes();

  void SetBarcodeSetting(int32_t value) { mBarcodeSetting = value; }
  void SetCompanyDbPath(const QX_Path& path) { mCompanyDbPath = path; }
  int32_t FoundCount() const { return mFoundCount; }
  int32_t UpdatedCount() const { return mUpdatedCount; }

  // The open file to its end under the database lock, taken as the barcode
  // import with the retry box, and with DbLock naming the program, so that
  // no batch starts meanwhile; both are given back and the file closed
  // however the import ends. The company database's writes are collected
  // and written when the import ends.
  // False when the lock was not had (the user gave up waiting, or the status
  // says why), and when the file is refused, unchanged, for a NUL byte.
  bool ImportOpenFile(QX_Status& status);

  void ProcessLine(QX_Status& status, QX_StringArray& fields) override { Record(status, fields); }
  // IIF fields are not quoted by the CSV rules: a name such as 1/2" pipe
  // holds a bare quote. Only one pair of quotes enclosing a whole field is
  // taken off.
  void SplitLine(QX_Status& status, const char* text, int32_t length, QX_StringArray& fields) override;

  void Record(QX_Status& status, QX_StringArray& fields);
  // The item table of an IIF item type; 0 for the types without barcodes.
  static int32_t ItemTableForType(const QX_String& type);

 private:
  void OnHeader(const QX_StringArray& fields);
  void OnItem(QX_Status& status, const QX_StringArray& fields);
  // Empty, and false, when the row does not hold the field the setting
  // names.
  bool BarcodeOfRow(const QX_StringArray& fields, QX_String& barcode) const;
  // True when the item was found, whether or not its barcode changed; a
  // barcode longer than the item's field leaves the item as it was.
  bool UpdateItemBarcode(QX_Status& status, int32_t tableId, const QX_String& fullName, const QX_String& barcode);
  // The table in its full-name order, opened once per import.
  QX_Recordset* ItemTable(QX_Status& status, int32_t tableId);

  int32_t mLineCount;
  int32_t mCustomField1;  // column of "CUSTFLD1", -1 for none
  int32_t mBarcodeField;  // column of "BARCODE", -1 for none
  int32_t mBarcodeSetting;  // -1 until set
  QX_Path mCompanyDbPath;
  int32_t mFoundCount;
  int32_t mUpdatedCount;
  QX_Ref<QX_Db> mCompanyDb;
  std::map<int32_t, QX_Ref<QX_Recordset>> mItemTables;
};
