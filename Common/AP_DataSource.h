// The data source of a print layout for one sales document (invoice,
// estimate, credit memo or purchase order, by its header table id). With the
// record id -1 it is in design mode: nothing of the document is read, every
// reference is checked against the names a layout of that document type may
// use and answered by its own text, and the document has one line; this is
// the layout check. Otherwise the references are answered from the stored
// document, its lines and the records they name.
#pragma once
#include "AP_DataSourceBase.h"
#include "QX_DbDbTableCreate.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Schema.h"
#include "QX_StringArray.h"

#include <cstdint>

struct AP_DataSourceTable;

class AP_DataSource : public AP_DataSourceBase {
 public:
  // type: 8100, 7700, 7300 or 8500. Tables are opened with empty parameters
  // (a device-schema table always lies in "Melvar.krv" of the current
  // folder).
  AP_DataSource(const QX_Schema* schema, int32_t type, int32_t recId);
  // Tables are opened at the parameters' path with their create flag.
  AP_DataSource(const QX_Schema* schema, int32_t type, int32_t recId, const QX_DbDbTableCreate& tableCreate);
  ~AP_DataSource();
  AP_DataSource(const AP_DataSource&) = delete;
  AP_DataSource& operator=(const AP_DataSource&) = delete;

  void GetLineField(QX_String& out, QX_Status& status, const char* reference, int32_t line) override;
  void GetField(QX_String& out, QX_Status& status, const char* reference) override;
  int32_t GetLineCount(QX_Status& status) override;
  // No signature becomes a bitmap here: the answer is always null.
  HBITMAP GetSignatureImage(QX_Status& status, const char* reference) override;
  // Checks that a printer image of that name (any letter case) is stored and
  // well formed; no bitmap is made, so the answer is null.
  HBITMAP GetImage(QX_Status& status, const char* name) override;
  virtual void Init(QX_Status& status);
  virtual void DeInit(QX_Status& status);

  bool DesignMode() const { return mRecId == -1; }

 private:
  // Each answers the value of a reference of that form; on failure the
  // status says why (the caller answers the reference itself).
  void CustomerField(QX_String& out, QX_Status& status, const QX_String& name);
  void ItemField(QX_String& out, QX_Status& status, const QX_StringArray& parts);
  void SalesTaxField(QX_String& out, QX_Status& status, const QX_StringArray& parts);
  void HeaderLookup(QX_String& out, QX_Status& status, const QX_String& reference, const QX_StringArray& parts);
  void CustomerMessage(QX_String& out, QX_Status& status, const QX_StringArray& parts);
  void PlainField(QX_String& out, QX_Status& status, const QX_String& reference, const QX_String& tableName,
                  const QX_String& fieldName);

  // The table of that name; null, the status failed, when unknown.
  const AP_DataSourceTable* FindTable(QX_Status& status, const QX_String& name) const;
  // Fails when the table belongs to another document type than this one's.
  bool CheckDocumentType(QX_Status& status, const AP_DataSourceTable& table) const;
  // The schema field of the name in the table (checked as above); null, the
  // status failed, when unknown.
  const QX_SchemaField* FindField(QX_Status& status, const AP_DataSourceTable& table, const QX_String& name) const;
  // The recordset that holds the table's record in data mode, or null.
  QX_Recordset* RecordsetOf(int32_t tableId) const;
  // Opens the table of the schema with the filter (owned from here on) in
  // the document's database.
  QX_Ref<QX_Recordset> OpenTable(QX_Status& status, int32_t tableId, int32_t whereField, int32_t value,
                                 int32_t orderField) const;
  // The text of the field of the record whose key equals the value.
  void LookupText(QX_String& out, QX_Status& status, int32_t tableId, int32_t keyField, int32_t value,
                  int32_t fieldId) const;

  QX_Ref<QX_Recordset> mCompanyRs;
  QX_Ref<QX_Recordset> mHeaderRs;
  QX_Ref<QX_Recordset> mLineRs;
  QX_Ref<QX_Recordset> mCustomerRs;
  const QX_Schema* mSchema;
  QX_Ref<QX_DbDbTableCreate> mTableCreate;
  int32_t mType;
  int32_t mRecId;
  bool mInitialized;
};
