#include "AP_DefaultItemAccounts.h"

#include <vector>

#include "AP_DbUtility.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"

namespace {

const int32_t kCompanyRef = 307;
const int32_t kPdaUserName = 316;
const int32_t kAccountTable = 1100;
const int32_t kAccountRecId = 1101;

struct ItemKind {
  const char* name;
  int32_t listIdField;  // of the company row
  int32_t targetField;  // of the user's settings record
  int32_t table;
  int32_t fullName;
  // Inventory: income, cost of goods sold, asset, all needed. Others:
  // income and expense, else the one account.
  std::vector<int32_t> accounts;
  int32_t singleAccount;
};

const ItemKind kKinds[] = {
    {"Item", 715, 412, 2900, 2911, {2922, 2926, 2930}, 0},
    {"ItemNonInventory", 716, 413, 3500, 3511, {3529, 3533}, 3525},
    {"ItemService", 717, 414, 4900, 4911, {4929, 4933}, 4925},
};

// The user database's Account RecId of a company account; 0 (logged) when
// the reference is 0 or the account has no copy there.
int32_t UserAccount(const QX_Path& usrDb, int32_t svrRecId, const QX_String& item) {
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  if (svrRecId != 0) RS_UsrRsForTableSvrRecId(rs, status, usrDb, kAccountTable, svrRecId);
  if (svrRecId != 0 && status.Ok()) return rs->GetFieldById(kAccountRecId)->GetInt32();
  QXU_Log("*** Setting up default items; '%s' account %ld has no copy in the user database ***", item.c_str(),
          static_cast<long>(svrRecId));
  return 0;
}

// The field's text for the item the recordset stands on.
QX_String AccountsText(QX_Recordset& item, const ItemKind& kind, const QX_Path& usrDb) {
  const QX_String name = item.GetFieldById(kind.fullName)->GetString();
  const bool split = !kind.singleAccount || item.GetFieldById(kind.accounts[0])->GetInt32() != 0;
  if (!split) {
    const int32_t only = item.GetFieldById(kind.singleAccount)->GetInt32();
    if (only == 0) {
      QXU_Log("*** Setting up default items; %s '%s' does not have an attached Account ***", kind.name, name.c_str());
      return QX_String();
    }
    const int32_t account = UserAccount(usrDb, only, name);
    return account ? QXU_Format("%ld", static_cast<long>(account)) : QX_String();
  }
  std::vector<long> ids;
  for (int32_t field : kind.accounts) {
    const int32_t account = UserAccount(usrDb, item.GetFieldById(field)->GetInt32(), name);
    if (!account) return QX_String();
    ids.push_back(account);
  }
  return ids.size() == 3 ? QXU_Format("%ld,%ld,%ld", ids[0], ids[1], ids[2]) : QXU_Format("%ld, %ld", ids[0], ids[1]);
}

}  // namespace

void SetupDefaultItemAccounts(QX_Status& status, QX_Record& usrConfig) {
  const QX_FieldValue* companyRef = usrConfig.FieldById(kCompanyRef);
  const QX_FieldValue* userName = usrConfig.FieldById(kPdaUserName);
  const int32_t companyRecId = companyRef ? companyRef->GetInt32() : 0;
  QX_Ref<QX_Recordset> company;
  RS_AdmRsForQBCompany(company, status, companyRecId);
  const QX_Path companyDb = status.Ok() ? PTH_CompanyDbPath(status, companyRecId) : QX_Path();
  const QX_Path usrDb =
      status.Ok() ? PTH_UserDbPath(status, userName ? userName->GetString() : QX_String()) : QX_Path();
  if (!status.Ok()) return;
  for (const ItemKind& kind : kKinds) {
    const QX_SchemaField* targetField = UsrSchema.FindTable(AP_TableId::kUserConfig)->FindField(kind.targetField);
    QX_FieldValue* target = targetField ? usrConfig.FieldBySchemaField(targetField, true) : nullptr;
    if (!target) continue;
    QX_Status found;
    QX_Ref<QX_Recordset> item;
    RS_RsForTableOrderByListID(item, found, companyDb, SvrSchema.FindTable(kind.table),
                               company->GetFieldById(kind.listIdField)->GetString());
    if (!found.Ok()) {
      QXU_Log("*** Setting up default items; %s ***", found.Description().c_str());
      target->SetString("");
      continue;
    }
    target->SetString(item->Bof() || item->Eof() ? QX_String() : AccountsText(*item, kind, usrDb));
  }
}
