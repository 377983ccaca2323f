// The printable texts of one stored sales document, for the layout printers.
// One subclass per document type reads the document; the printers ask a
// getter per layout field (line getters after GoToLine) and place the text
// as it comes: every value is finished text. A getter a document type does
// not fill gives the empty text. Getters that look up a referenced record
// put a failure into the status and give the empty text.
#pragma once
#include "QX_Object.h"
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Schema.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class AP_PrintInfo : public QX_Object {
 public:
  // recId: the document's header record. A null schema reads through the
  // device schema (whose tables always lie in the device database file).
  AP_PrintInfo(int32_t recId, const QX_Schema* schema, const QX_Path& dbPath);
  ~AP_PrintInfo() override;
  AP_PrintInfo(const AP_PrintInfo&) = delete;
  AP_PrintInfo& operator=(const AP_PrintInfo&) = delete;

  virtual QX_String AppliedAmount(QX_Status& status);
  virtual QX_String Amount(QX_Status& status);  // line
  virtual QX_String BalRemaining(QX_Status& status);
  // Address lines 1 to 7: line 1, 2, 3, city, state, postal code, country.
  virtual QX_String BillTo(QX_Status& status, int32_t line);
  virtual QX_String Date(QX_Status& status);
  virtual QX_String Desc(QX_Status& status);  // line
  virtual QX_String FOB(QX_Status& status);
  // Reads the party (customer or vendor) and the company record; the
  // document forms read the document first.
  virtual void Load(QX_Status& status);
  virtual int32_t LineCount(QX_Status& status) = 0;
  virtual QX_String Memo(QX_Status& status);
  // Makes the zero-based line the current one.
  virtual void GoToLine(QX_Status& status, int32_t line);
  virtual QX_String Number(QX_Status& status);
  virtual QX_String PO(QX_Status& status);
  virtual QX_String Price(QX_Status& status);  // line
  virtual QX_String Qty(QX_Status& status);    // line
  virtual QX_String Rep(QX_Status& status);
  virtual QX_String Ship(QX_Status& status);
  virtual QX_String ShipTo(QX_Status& status, int32_t line);
  virtual QX_String SubTotal(QX_Status& status);
  virtual QX_String Tax(QX_Status& status);
  virtual QX_String Term(QX_Status& status);
  virtual QX_String Total(QX_Status& status);
  // The header table: 8100, 7700, 8500 or 7300.
  virtual int32_t TableId() const = 0;
  virtual QX_String Via(QX_Status& status);
  // Whether the header's and the current line's tax codes are both taxable;
  // never fails (a failed lookup is not taxable).
  virtual bool IsLineTaxable();

  // The company's stored texts, one field each.
  QX_String CompanyName(QX_Status& status);
  QX_String CompanyAddr(QX_Status& status, int32_t line);
  QX_String PartyName(QX_Status& status);

  // The value a layout names by its "Source" keyword ("CompanyName",
  // "BillTo3", "TERM", ...; compared exactly); any other keyword gives the
  // empty text.
  QX_String KeywordText(QX_Status& status, const QX_String& keyword);

  const QX_Schema* Schema() const { return mSchema; }

 protected:
  // A recordset on the table of the document's database: only the records
  // whose field equals the value (all for field 0), ordered by the index.
  // The database file is never created here: printing only reads. Null with
  // the status failed when the table cannot be opened.
  QX_Ref<QX_Recordset> OpenTable(QX_Status& status, int32_t tableId, int32_t whereField, int32_t value,
                                 int32_t indexId) const;
  // The text of the field of the first record whose key field equals the
  // value; empty when none matches or the reference is 0.
  QX_String LookupText(QX_Status& status, int32_t tableId, int32_t keyField, int32_t value, int32_t fieldId) const;
  // Whether the sales tax code of that record id is taxable.
  bool IsTaxCodeTaxable(int32_t recId) const;

  // The party's record id (the document's customer or vendor).
  int32_t mRecId;

 private:
  QX_String CompanyField(QX_Status& status, int32_t fieldId);

  QX_Ref<QX_Recordset> mCompanyRs;
  QX_String mPartyName;
  const QX_Schema* mSchema;
  QX_Path mDbPath;
};
