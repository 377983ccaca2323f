// The database access the device syncs share, asked for from a page until
// granted or the administrator gives up.
#pragma once
#include "AP_DbAccessGuard.h"

#include <memory>

class QX_Wnd;

// Null when the administrator answered No to the retry question.
std::unique_ptr<AP_DbAccessGuard> AP_ClaimDbAccess(QX_Wnd& owner);
