/*
 * Gives a user's settings record three texts, one for each kind of default item, listing the
 * item's accounts by their ids in that user's own database. SetupDefaultItemAccounts finds the
 * company record and both database paths, then runs the same steps over three constant
 * descriptions of item kinds. KindText settles on one item, AccountsText collects its company-side
 * account ids, and UserAccounts turns them into user-side ids through one recordset shared by the
 * three kinds. Missing data gives an empty text and lets the next kind go on, while a failed
 * status ends the whole run.
 */
#include "AP_DefaultItemAccounts.h"

#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_FieldNames.h"
#include "AP_ItemFieldIds.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AP_SyncUtility.h"
#include "AP_TableIds.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"

#include <cstdint>
#include <vector>

using namespace AP_FieldId;

namespace {

// One kind of default item: where its ListID is kept, its table, its
// accounts and the UserConfig field that receives their user record ids.
struct DefaultItemKind {
  int32_t companyField;  // QBCompany
  int32_t tableId;
  int32_t fullNameField;
  int32_t incomeField;
  int32_t secondField;   // cost of goods sold, or expense
  int32_t assetField;    // inventory only
  int32_t accountField;  // the one account of an item without income account
  int32_t userField;
};

// The asset field sends this kind into the three-account branch of AccountsText, which is tested
// first, so the 0 given for the single account field is not read.
const DefaultItemKind kInventory = {QBCompany::kDefaultInventoryItem,
                                     AP_TableId::kItem,
                                     Item::kFullName,
                                     Item::kIncomeAccountRecId,
                                     Item::kCOGSAccountRecId,
                                     Item::kAssetAccountRecId,
                                     0,
                                     UserConfig::kDefaultInventoryItemAccounts};
// An asset field of 0 marks a kind whose items have either an income and an expense account or one
// single account; AccountsText decides which for each item.
const DefaultItemKind kNonInventory = {QBCompany::kDefaultNonInventoryItem,
                                       AP_TableId::kItemNonInventory,
                                       ItemNonInventory::kFullName,
                                       ItemNonInventory::kIncomeAccountRecId,
                                       ItemNonInventory::kExpenseAccountRecId,
                                       0,
                                       ItemNonInventory::kAccountRecId,
                                       UserConfig::kDefaultNonInventoryItemAccounts};
const DefaultItemKind kService = {QBCompany::kDefaultServiceItem,
                                  AP_TableId::kItemService,
                                  ItemService::kFullName,
                                  ItemService::kIncomeAccountRecId,
                                  ItemService::kExpenseAccountRecId,
                                  0,
                                  ItemService::kAccountRecId,
                                  UserConfig::kDefaultServiceItemAccounts};

// The user database's Account records found by their company record ids.
class UserAccounts {
 public:
  // Must run before Find, which uses the recordset without testing that it was opened.
  void Open(QX_Status& status, const QX_Path& usrDbPath) {
    RS_UsrRsForTableSvrRecId(mAccounts, status, usrDbPath, AP_TableId::kAccount, -1);
  }
  // The user RecIds of the company accounts in order; false when one is 0
  // or has no copy in the user database.
  bool Find(QX_Status& status, const std::vector<int32_t>& svrRecIds, std::vector<int32_t>& usrRecIds) {
    const QX_SchemaField* field = mAccounts->SchemaTable()->FindFieldByName(FLD_Svr_RecId);
    for (int32_t svrRecId : svrRecIds) {
      // A 0 reference ends the search with the status still good, so the caller can log it as
      // missing data. usrRecIds may then hold the ids found so far and must not be used.
      if (svrRecId == 0) return false;
      QX_Ref<QX_FieldValue> key(QX_NEW QX_FieldValue(field, svrRecId));
      // Both a missing copy and a failed search return false; the caller tells them apart by
      // looking at the status.
      if (!mAccounts->Find(status, key.Get()) || !status.Ok()) return false;
      // The id is read from the first field of the Account schema, so this relies on the record id
      // being that table's first field.
      usrRecIds.push_back(GetInt32Field(*mAccounts->GetRecord(), mAccounts->SchemaTable()->FieldIter().Current()->Id()));
    }
    return true;
  }

 private:
  QX_Ref<QX_Recordset> mAccounts;
};

// The accounts text of the kind's item at the recordset's position.
QX_String AccountsText(QX_Status& status, const DefaultItemKind& kind, QX_Record& item, UserAccounts& accounts) {
  const QX_String tableName = SvrSchema.FindTable(kind.tableId)->Name();
  const QX_String fullName = GetTextField(item, kind.fullNameField);
  std::vector<int32_t> svr, usr;
  const char* format = nullptr;
  // The order of the tests matters: inventory first, then an income account, then the single
  // account. A non-inventory item with both an income and a single account is written with its
  // income and expense pair.
  if (kind.assetField) {
    svr = {GetInt32Field(item, kind.incomeField), GetInt32Field(item, kind.secondField), GetInt32Field(item, kind.assetField)};
    // The separators differ by kind: user ids 12, 15 and 20 give "12,15,20" here, while the pair
    // below is written "12, 15" with a blank.
    format = "%ld,%ld,%ld";
  } else if (GetInt32Field(item, kind.incomeField) != 0) {
    // With an income account set, the second one is required too: income 5 and expense 0 makes
    // Find return false, and the item gets an empty text.
    svr = {GetInt32Field(item, kind.incomeField), GetInt32Field(item, kind.secondField)};
    format = "%ld, %ld";
  } else if (GetInt32Field(item, kind.accountField) != 0) {
    svr = {GetInt32Field(item, kind.accountField)};
    format = "%ld";
  } else {
    QXU_Log("*** Setting up default items; %s '%s' does not have an attached Account ***", tableName.c_str(),
            fullName.c_str());
    // The status stays good, so an item without accounts empties only its own kind's text.
    return QX_String();
  }
  if (!accounts.Find(status, svr, usr)) {
    // Only missing accounts are logged here; a database failure is already in the status for the
    // caller.
    if (status.Ok())
      QXU_Log("*** Setting up default items; %s '%s' refers to an Account that the user database lacks ***",
              tableName.c_str(), fullName.c_str());
    return QX_String();
  }
  // After success Find has added one id for each id asked, so the size matches the number of
  // conversions in the format chosen above. The casts to long are what %ld requires.
  if (usr.size() == 3) return QXU_Format(format, (long)usr[0], (long)usr[1], (long)usr[2]);
  if (usr.size() == 2) return QXU_Format(format, (long)usr[0], (long)usr[1]);
  return QXU_Format(format, (long)usr[0]);
}

// The kind's text: from its default item, else from the first item in
// ListID order; empty when there is no such item.
QX_String KindText(QX_Status& status, const DefaultItemKind& kind, const QX_String& listId, const QX_Path& svrDbPath,
                   UserAccounts& accounts) {
  QX_SchemaTable* table = SvrSchema.FindTable(kind.tableId);
  QX_Ref<QX_Recordset> items;
  RS_RsForTableOrderByListID(items, status, svrDbPath, table, QX_String());
  if (!status.Ok()) return QX_String();
  if (listId.IsEmpty()) {
    // An empty table is not an error here; the Bof and Eof test below turns it into an empty text.
    items->MoveFirst(status);
  } else {
    QX_Ref<QX_FieldValue> key(QX_NEW QX_FieldValue(table->FindFieldByName(FLD_ListID), listId.c_str()));
    const bool found = items->Find(status, key.Get());
    if (!status.Ok()) return QX_String();
    if (!found) {
      QXU_Log("*** Setting up default items; the default %s ListID(%s) is not in the company database ***",
              table->Name().c_str(), listId.c_str());
      // A default that is set but gone does not fall back to the first item; only an unset default
      // does.
      return QX_String();
    }
  }
  if (!status.Ok() || items->Bof() || items->Eof()) return QX_String();
  return AccountsText(status, kind, *items->GetRecord(), accounts);
}

}  // namespace

void SetupDefaultItemAccounts(QX_Status& status, const QX_Path& adminDbPath, QX_Record& usrUserConfig) {
  const int32_t companyRecId = GetInt32Field(usrUserConfig, UserConfig::kUserCompanyRecId);
  QX_Ref<QX_Recordset> company;
  QX_SchemaTable* companyTable = RS_SchemaTableForId(status, SvrSchema, AP_TableId::kQBCompany);
  if (companyTable) RS_RsForTableOrderByRecId(company, status, adminDbPath, companyTable, companyRecId);
  if (!status.Ok()) return;
  const QX_Path svrDbPath = PTH_CompanyDbPath(status, adminDbPath, companyRecId);
  if (!status.Ok()) return;
  const QX_Path usrDbPath = PTH_UserDbPath(status, adminDbPath, GetTextField(usrUserConfig, UserConfig::kPdaUserName));
  if (!status.Ok()) return;
  UserAccounts accounts;
  accounts.Open(status, usrDbPath);
  for (const DefaultItemKind* kind : {&kInventory, &kNonInventory, &kService}) {
    // The first pass also catches a failure of accounts.Open above, before the recordset is used.
    if (!status.Ok()) return;
    const QX_String listId = GetTextField(*company->GetRecord(), kind->companyField);
    const QX_String text = KindText(status, *kind, listId, svrDbPath, accounts);
    // Tested before the field is set, so a failing kind leaves its field as it was; kinds already
    // handled keep their new text in the record.
    if (!status.Ok()) return;
    // An empty text is written as well, which clears accounts left from an earlier setup.
    if (QX_FieldValue* field = usrUserConfig.FieldById(kind->userField, true)) field->SetString(text);
  }
}
