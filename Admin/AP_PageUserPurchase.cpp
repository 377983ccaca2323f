/*
 * Describes the purchase order sub-page as one constant table that AP_PageUserDocument runs.
 */
#include "AP_PageUserPurchase.h"

#include "AP_ControlFieldIds.h"
#include "AP_ResourceIds.h"

using namespace AP_FieldId;

namespace {

// With three zero ids this is the smallest of the layouts: the base neither attaches nor binds
// those controls, and no command matches them.
const AP_PageUserDocument::Layout kPurchaseOrder = {
    IDD_PAGE_USER_PURCHASE,
    UserConfig::kPOPermission, UserConfig::kPOPrefix, UserConfig::kPONo, UserConfig::kPOHistory,
    IDC_PURCHASE_CREATE, IDC_PURCHASE_PREFIX, IDC_PURCHASE_NUMBER, IDC_PURCHASE_HISTORY, IDC_PURCHASE_PREFIX_RADIO,
    IDC_PURCHASE_ALL_RADIO, IDC_PURCHASE_SELLING_PRICE,
    0, 0, 0,                   // no signature, no edit after printing, not pending
    AP_PendingFlags::kInvoice,  // unused
    "Send purchase orders with prefix ",
};

}  // namespace

AP_PageUserPurchase::AP_PageUserPurchase(QX_Wnd* parent, AP_PageUser* userPage)
    : AP_PageUserDocument(parent, userPage, kPurchaseOrder) {}
