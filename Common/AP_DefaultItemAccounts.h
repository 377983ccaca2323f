// The accounts of the company's default items as the device needs them:
// record ids of the user database, written as short texts into the user's
// settings record, so that items made on the device get sensible accounts.
#pragma once

class QX_Record;
class QX_Status;

// Fills DefaultInventoryItemAccounts ("income,cogs,asset"),
// DefaultNonInventoryItemAccounts and DefaultServiceItemAccounts ("income,
// expense", or the one account) of the user database's UserConfig record
// from the default items named in the user's company row; a company without
// a default of a kind gives the first item of that kind in ListID order.
// A default item that no longer exists, or an account that is missing, zero
// or not copied into the user database, gives an empty text and a log line:
// one stale setting must not stop every user's merge. Failures to reach the
// company, the company database or the user database stay in the status.
// The caller stores the record.
void SetupDefaultItemAccounts(QX_Status& status, QX_Record& usrConfig);
