/*
 * Describes the estimate sub-page as one constant table that AP_PageUserDocument runs.
 */
#include "AP_PageUserEstimate.h"

#include "AP_ControlFieldIds.h"
#include "AP_ResourceIds.h"

using namespace AP_FieldId;

namespace {

// The entries are matched to the Layout members by position alone. An id of 0 makes the base skip
// that control, so the pending kind is not read here.
const AP_PageUserDocument::Layout kEstimate = {
    IDD_PAGE_USER_ESTIMATE,
    UserConfig::kEstimatePermission, UserConfig::kEstimatePrefix, UserConfig::kEstimateNo, UserConfig::kEstimateHistory,
    IDC_ESTIMATE_CREATE, IDC_ESTIMATE_PREFIX, IDC_ESTIMATE_NUMBER, IDC_ESTIMATE_HISTORY, IDC_ESTIMATE_PREFIX_RADIO,
    IDC_ESTIMATE_ALL_RADIO, IDC_ESTIMATE_SELLING_PRICE,
    IDC_ESTIMATE_SIGNATURE, 0, 0,  // no edit after printing, not pending
    AP_PendingFlags::kInvoice,     // unused
    "Send estimates with prefix ",
};

}  // namespace

AP_PageUserEstimate::AP_PageUserEstimate(QX_Wnd* parent, AP_PageUser* userPage)
    : AP_PageUserDocument(parent, userPage, kEstimate) {}
