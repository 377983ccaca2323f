/*
 * Describes the credit memo sub-page as one constant table of fields, control ids and caption
 * text, which AP_PageUserDocument turns into a working page.
 */
#include "AP_PageUserCredit.h"

#include "AP_ControlFieldIds.h"
#include "AP_ResourceIds.h"

using namespace AP_FieldId;

namespace {

const AP_PageUserDocument::Layout kCreditMemo = {
    IDD_PAGE_USER_CREDIT,
    UserConfig::kCreditMemoPermission, UserConfig::kCreditMemoPrefix, UserConfig::kCreditMemoNo,
    UserConfig::kCreditMemoHistory,
    IDC_CREDIT_CREATE, IDC_CREDIT_PREFIX, IDC_CREDIT_NUMBER, IDC_CREDIT_HISTORY, IDC_CREDIT_PREFIX_RADIO,
    IDC_CREDIT_ALL_RADIO, IDC_CREDIT_SELLING_PRICE,
    0, 0, IDC_CREDIT_PENDING,  // no signature, no edit after printing
    AP_PendingFlags::kCreditMemo,
    "Send credit memos with prefix ",
};

}  // namespace

// The base keeps only a reference to the layout, so it has to outlive the page, as this constant
// does.
AP_PageUserCredit::AP_PageUserCredit(QX_Wnd* parent, AP_PageUser* userPage)
    : AP_PageUserDocument(parent, userPage, kCreditMemo) {}
