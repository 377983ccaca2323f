// What QB Wins and PDA Wins write for the current conflict. Settling
// never talks to QuickBooks or a device: it changes the flags or the edit
// sequence of the stored record so that the next synchronisation carries
// the winning side, and then the conflict row may go.
#pragma once
#include "QX_Recordset.h"
#include "QX_Status.h"

// QuickBooks against company: the company record no longer counts as
// changed on the device side. User against device: nothing is written.
// Company against user cannot be settled this way.
// True when the row may go: a record, company, user or table that is not
// found changes nothing and still settles; a failing database step, in the
// status, does not.
bool AP_SettleQbWins(QX_Status& status, QX_Recordset& conflicts, QX_Recordset& companies);
// QuickBooks against company: the company record takes QuickBooks' edit
// sequence. User against device: the user record no longer counts as
// changed on the desktop. True as for QB Wins.
bool AP_SettlePdaWins(QX_Status& status, QX_Recordset& conflicts, QX_Recordset& companies, QX_Recordset& users);
