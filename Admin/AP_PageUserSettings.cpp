/*
 * Offers the user's company and one print layout per document kind in combo boxes, and ties each
 * box to a field of the user's record. OnInit runs in a fixed order: attach the controls, fill the
 * lists, then bind. One index joins a row of kLayouts with its box in mLayouts, so a command id
 * leads to the box, the layout type and the field. Choosing an entry just marks the page as
 * modified, while an edit button runs the layout editor and then refills the layout lists.
 */
#include "AP_PageUserSettings.h"

#include "AP_App.h"
#include "AP_ControlFieldIds.h"
#include "AP_PrintLayoutEditFrame.h"
#include "AP_PrintLayoutProvider.h"
#include "AP_ResourceIds.h"
#include "QX_BoundRecordset.h"
#include "QX_ComboBoxBoundItem.h"
#include "QX_FieldValue.h"
#include "QX_MessageBox.h"
#include "QX_Recordset.h"
#include "QX_Status.h"

using namespace AP_FieldId;

namespace {

// The layout lists in order, each with its Edit... button and its field.
const struct {
  // Goes both to the provider that fills the list and to the editor the button opens, so the two
  // work on the same layouts.
  const char* type;
  uint16_t comboId, editId;
  int32_t fieldId;
} kLayouts[] = {
    {"CreditMemoPrintLayout", IDC_USERSET_CREDIT_LAYOUT, IDC_USERSET_CREDIT_EDIT, UserConfig::kCreditMemoLayout},
    {"EstimatePrintLayout", IDC_USERSET_ESTIMATE_LAYOUT, IDC_USERSET_ESTIMATE_EDIT, UserConfig::kEstimateLayout},
    {"InvoicePrintLayout", IDC_USERSET_INVOICE_LAYOUT, IDC_USERSET_INVOICE_EDIT, UserConfig::kInvoiceLayout},
    {"PurchaseOrderPrintLayout", IDC_USERSET_PURCHASE_LAYOUT, IDC_USERSET_PURCHASE_EDIT,
     UserConfig::kPurchaseOrderLayout},
};
// The indexed loops over mLayouts run to this count, and the header gives that array four
// elements: a fifth row here needs a fifth box there.
const int32_t kLayoutCount = sizeof kLayouts / sizeof kLayouts[0];

}  // namespace

AP_PageUserSettings::AP_PageUserSettings(QX_Wnd* parent, AP_PageUser* owner)
    : AP_UserSubPage(parent, IDD_PAGE_USER_SETTINGS, owner), mCompany(this) {
  for (std::unique_ptr<QX_ComboBox>& combo : mLayouts) combo.reset(new QX_ComboBox(this));
}

bool AP_PageUserSettings::OnInit() {
  AttachCtrl(mCompany, IDC_USERSET_COMPANY);
  for (int32_t i = 0; i < kLayoutCount; ++i) AttachCtrl(*mLayouts[i], kLayouts[i].comboId);
  QX_Status status;
  LoadCompanyCombo(status);
  if (status.Ok()) LoadLayoutCombos(status);
  if (!status.Ok()) {
    MessageBox(status.Description().c_str(), "Melvar Admin Msg", QXMB_OK);
    return false;
  }
  if (!Users()) return false;
  Bind(QX_NEW QX_ComboBoxBoundItem(UserField(UserConfig::kUserCompanyRecId)), mCompany);
  for (int32_t i = 0; i < kLayoutCount; ++i)
    Bind(QX_NEW QX_ComboBoxBoundItem(UserField(kLayouts[i].fieldId)), *mLayouts[i]);
  return AP_UserSubPage::OnInit();
}

void AP_PageUserSettings::LoadCompanyCombo(QX_Status& status) {
  mCompany.ResetContent();
  QX_Ref<QX_Recordset> companies = AP_App::GetApp()->OpenCompanyRecordset(status);
  if (!status.Ok()) return;
  for (companies->MoveFirst(status); status.Ok() && !companies->Bof() && !companies->Eof();
       companies->MoveNext(status))
    mCompany.AddString(companies->GetFieldById(QBCompany::kCompanyName)->GetString().c_str(),
                       companies->GetFieldById(QBCompany::kRecId)->GetInt32());
}

void AP_PageUserSettings::LoadLayoutCombos(QX_Status& status) {
  // The first list that fails ends the loop, and the lists after it keep the entries they had.
  for (int32_t i = 0; i < kLayoutCount && status.Ok(); ++i) LoadLayoutCombo(status, kLayouts[i].type, *mLayouts[i]);
}

void AP_PageUserSettings::LoadLayoutCombo(QX_Status& status, const char* layoutType, QX_ComboBox& combo) {
  combo.ResetContent();
  AP_PrintLayoutProvider provider(layoutType);
  provider.Load(status);
  for (int32_t i = 0; i < provider.Count(); ++i)
    combo.AddString(provider.GetAt(i)->GetName().c_str(), provider.GetAt(i)->GetRecId());
}

bool AP_PageUserSettings::OnCommand(uint16_t id) {
  if (id == IDC_USERSET_COMPANY) {
    MarkModified();
    return true;
  }
  for (int32_t i = 0; i < kLayoutCount; ++i) {
    if (id == kLayouts[i].comboId) {
      MarkModified();
      return true;
    }
    if (id == kLayouts[i].editId) {
      EditLayouts(kLayouts[i].type);
      return true;
    }
  }
  return AP_UserSubPage::OnCommand(id);
}

void AP_PageUserSettings::EditLayouts(const char* layoutType) {
  {
    // The inner block ends the editor's life before the lists are read again.
    AP_PrintLayoutEditFrame editor(layoutType);
    editor.DoModal(mHandle);
  }
  // The choices shown so far go into the edit record, the lists are
  // refilled, and each shows the edit record's choice again: a layout the
  // editor deleted shows no selection.
  QX_BoundRecordset* users = Users();
  // Has to precede the refill, because emptying a box drops its selection and a choice not yet in
  // the record would be gone.
  if (users) users->SaveAll();
  QX_Status status;
  LoadLayoutCombos(status);
  if (!status.Ok()) MessageBox(status.Description().c_str(), "Melvar Admin Msg", QXMB_OK);
  if (users) users->Refresh(false);
}
