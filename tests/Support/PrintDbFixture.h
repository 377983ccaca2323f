// A small database of sales documents for the printing tests: one
// CompanyData record, a customer (whose bill-address lines carry DEX
// parameters), a vendor, terms, a sales rep, a ship method, a customer
// message, a taxable and a non-taxable tax code, items of three kinds, and
// one invoice, estimate, credit memo and purchase order with lines. Written
// through any application schema (a device-schema table always lies in
// "Melvar.krv" of the current folder, whatever the path).
#pragma once
#include "QX_Path.h"
#include "QX_Schema.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace PrintFixture {
// Record ids.
const int32_t kCompany = 1;
// The terms record is found through ParentRef_RecId (kTermsRef); the decoy
// has RecId kTermsRef, so a lookup by RecId prints the wrong name.
const int32_t kTerms = 10;
const int32_t kTermsRef = 3;
const int32_t kDecoyTerms = 3;
const int32_t kRep = 20;
const int32_t kShipMethod = 30;
const int32_t kMessage = 40;
const int32_t kTaxable = 50;
const int32_t kNonTaxable = 51;
const int32_t kVendor = 60;
const int32_t kCustomer = 70;
const int32_t kWidget = 80;  // inventory items (2900)
const int32_t kGadget = 81;
const int32_t kGizmo = 82;
const int32_t kFreight = 83;  // non-inventory (3500)
const int32_t kLabor = 84;    // service (4900)
// Documents; their lines are the next ids (invoice 101-103, estimate
// 201-202, credit memo 301, purchase order 401).
const int32_t kInvoice = 100;
const int32_t kEstimate = 200;
const int32_t kCreditMemo = 300;
const int32_t kPurchaseOrder = 400;
}  // namespace PrintFixture

// Field id and value text (converted to the field's type; dates as
// "YYYY-MM-DD"; an empty text leaves the field without a value).
typedef std::vector<std::pair<int32_t, std::string>> FieldTexts;

// Writes the records into the database at path (made when missing). Fails
// the running test on any error.
void WritePrintDb(const QX_Path& path, const QX_Schema& schema);
void AddPrintRecord(const QX_Path& path, const QX_Schema& schema, int32_t tableId, const FieldTexts& fields);
// Changes fields of the record with that RecId.
void SetPrintFields(const QX_Path& path, const QX_Schema& schema, int32_t tableId, int32_t recId,
                    const FieldTexts& fields);
void DeletePrintRecord(const QX_Path& path, const QX_Schema& schema, int32_t tableId, int32_t recId);
