/*
 * Describes the invoice sub-page as one constant table that AP_PageUserDocument runs.
 */
#include "AP_PageUserInvoice.h"

#include "AP_ControlFieldIds.h"
#include "AP_ResourceIds.h"

using namespace AP_FieldId;

namespace {

// The only one of the four layouts without a zero id, so signature, editing after printing and
// pending are all bound or handled.
const AP_PageUserDocument::Layout kInvoice = {
    IDD_PAGE_USER_INVOICE,
    UserConfig::kInvoicePermission, UserConfig::kInvoicePrefix, UserConfig::kInvoiceNo, UserConfig::kInvoiceHistory,
    IDC_INVOICE_CREATE, IDC_INVOICE_PREFIX, IDC_INVOICE_NUMBER, IDC_INVOICE_HISTORY, IDC_INVOICE_PREFIX_RADIO,
    IDC_INVOICE_ALL_RADIO, IDC_INVOICE_SELLING_PRICE,
    IDC_INVOICE_SIGNATURE, IDC_INVOICE_EDIT_AFTER_PRINTING, IDC_INVOICE_PENDING,
    AP_PendingFlags::kInvoice,
    "Send invoices with prefix ",
};

}  // namespace

AP_PageUserInvoice::AP_PageUserInvoice(QX_Wnd* parent, AP_PageUser* userPage)
    : AP_PageUserDocument(parent, userPage, kInvoice) {}
