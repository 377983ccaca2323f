// What the company-to-user merge does after each table pass to apply the
// user's settings to the user database: documents follow their customer,
// vendor or header off the device and back, document headers outside the
// user's history period or numbering prefix leave it, customers outside the
// customer filter and lists the user may no longer receive leave it, and
// fields a permission withholds are cleared or restored when the permission
// changed. Removal is TakeOffDevice's: deleted when never sent, else marked
// for the device to delete. A document the device made stays on it until
// it has reached QuickBooks, whatever its customer or its date.
//
// The administration row holds the current settings, the user row the ones
// the user database reflected after the previous run; a permission changed
// when its bit differs. The steps update the user row's bits as they apply
// them; the caller writes the row.
#pragma once
#include "AP_CustomerFilter.h"
#include "QX_DateTime.h"
#include "QX_Path.h"
#include "QX_Schema.h"
#include "QX_Status.h"

#include <cstdint>

class QX_Record;
class QX_Recordset;
struct AP_SvrToUsrDocTable;
struct AP_SvrToUsrListTable;

class AP_SvrToUsrFollowUp {
 public:
  AP_SvrToUsrFollowUp(const QX_Schema& usrSchema, const QX_Path& usrDbPath, QX_Record& adminRow, QX_Record& usrRow,
                      const QX_DateTime& today);

  // company: the table in the company database ordered by RecId; usr: the
  // same table in the user database ordered by Svr_RecId.
  void FollowUpTable(QX_Status& status, int32_t tableId, QX_Recordset& company, QX_Recordset& usr);

 private:
  void CascadeFromParent(QX_Status& status, const AP_SvrToUsrDocTable& doc, QX_Recordset& company);
  void ApplyTxnHistory(QX_Status& status, const AP_SvrToUsrDocTable& doc, QX_Recordset& company, QX_Recordset& usr);
  // A document the device made that has not reached QuickBooks: its device
  // flag is still on the user's copy (the user-to-company merge has not
  // taken it yet) or on the company's (the push has not sent it, or holds
  // it back). The user-to-company merge moved the flag off the user's copy,
  // so only the company's tells; taken off the device, the document would
  // leave the user database with the device's copy while QuickBooks may
  // never receive it. company: the document's table, ordered by RecId.
  bool AwaitsQuickBooks(QX_Status& status, QX_Recordset& company, QX_Record& record);
  void ApplyCustomerFilter(QX_Status& status, QX_Recordset& usr);
  void ApplyVendorPermission(QX_Status& status, QX_Recordset& usr);
  void RemoveItems(QX_Status& status, QX_Recordset& usr);
  void ApplyFieldVisibility(QX_Status& status, bool visible, const int32_t* fields, QX_Recordset& company,
                            QX_Recordset& usr);
  void FollowUpList(QX_Status& status, const AP_SvrToUsrListTable& list, QX_Recordset& company, QX_Recordset& usr);

  bool AdminBit(int32_t field, int32_t bit);
  bool UsrBit(int32_t field, int32_t bit);
  void SetUsrBit(int32_t field, int32_t bit, bool on);

  const QX_Schema& mUsrSchema;
  QX_Path mUsrDbPath;
  QX_Record& mAdminRow;
  QX_Record& mUsrRow;
  QX_DateTime mToday;
  AP_CustomerFilter mFilter;
};
