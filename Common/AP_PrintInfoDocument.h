// The print information of one document type, read from its header, its
// lines and the records they reference. Each document type describes where
// its getters' texts lie (AP_PrintInfoFields); a field id of 0 leaves that
// getter empty. Texts the document computes are overridden by its form.
#pragma once
#include "AP_PrintInfo.h"

#include <cstdint>

struct AP_PrintInfoFields {
  int32_t headerTable;
  int32_t lineTable;
  int32_t partyRef;
  // Header fields.
  int32_t appliedAmount, balRemaining;
  int32_t billTo, shipTo;  // the first of seven address fields
  int32_t date, ship;
  const char* dateFormat;
  int32_t fob, number, po;
  int32_t memoText;  // printed as stored
  int32_t memoRef;   // the customer message's name
  int32_t repRef, termsRef, viaRef;
  int32_t subTotal, tax, total;
  int32_t taxCodeRef;
  // Line fields.
  int32_t desc, qty, rate, amount, lineTaxCodeRef;
};

class AP_PrintInfoDocument : public AP_PrintInfo {
 public:
  AP_PrintInfoDocument(const AP_PrintInfoFields& fields, int32_t recId, const QX_Schema* schema,
                       const QX_Path& dbPath);
  ~AP_PrintInfoDocument() override;

  QX_String AppliedAmount(QX_Status& status) override;
  QX_String Amount(QX_Status& status) override;
  QX_String BalRemaining(QX_Status& status) override;
  QX_String BillTo(QX_Status& status, int32_t line) override;
  QX_String Date(QX_Status& status) override;
  QX_String Desc(QX_Status& status) override;
  QX_String FOB(QX_Status& status) override;
  // Reads the header (which must exist) and its lines in line-number order,
  // then the party and the company.
  void Load(QX_Status& status) override;
  int32_t LineCount(QX_Status& status) override;
  QX_String Memo(QX_Status& status) override;
  void GoToLine(QX_Status& status, int32_t line) override;
  QX_String Number(QX_Status& status) override;
  QX_String PO(QX_Status& status) override;
  QX_String Price(QX_Status& status) override;
  // An empty quantity prints "1".
  QX_String Qty(QX_Status& status) override;
  QX_String Rep(QX_Status& status) override;
  QX_String Ship(QX_Status& status) override;
  QX_String ShipTo(QX_Status& status, int32_t line) override;
  QX_String SubTotal(QX_Status& status) override;
  QX_String Tax(QX_Status& status) override;
  // The terms are found by the combined terms' parent reference, not by
  // their own record id.
  QX_String Term(QX_Status& status) override;
  QX_String Total(QX_Status& status) override;
  int32_t TableId() const override { return mFields.headerTable; }
  QX_String Via(QX_Status& status) override;
  bool IsLineTaxable() override;

 protected:
  // The stored field of the header or the current line; null when there is
  // none (field id 0, before Load, no current line).
  const QX_FieldValue* HeaderField(int32_t fieldId) const;
  const QX_FieldValue* LineField(int32_t fieldId) const;
  // A field's display text; dates in the document's pattern, an empty date
  // as the empty text.
  QX_String FieldText(const QX_FieldValue* value) const;
  int32_t HeaderReference(int32_t fieldId) const;

  // A fixed-point value, 0 when the field holds none.
  static double ValueOrZero(const QX_FieldValue* value);
  // A computed amount: exactly two decimals, rounded half away from zero.
  static QX_String AmountText(double value);

 private:
  const AP_PrintInfoFields& mFields;
  int32_t mDocRecId;
  QX_Ref<QX_Recordset> mHeaderRs;
  QX_Ref<QX_Recordset> mLineRs;
};
