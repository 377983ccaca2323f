/*
 * Binds three radio buttons to a single field of the company record and shows a picture and an
 * explanation for the checked one. OnInit attaches the controls first, then hands one bound item
 * per button to the base page, then refreshes. From there on, both a refresh and a click end in
 * UpdateDescription, which reads the buttons themselves.
 */
#include "AP_PageCompanySyncRes.h"

#include "AP_ControlFieldIds.h"
#include "AP_PageCompany.h"
#include "AP_ResourceIds.h"
#include "QX_CheckBox.h"
#include "QX_RadioCtrlBoundItem.h"

#include <initializer_list>

using namespace AP_FieldId;

namespace {

// Each number is given to a bound item as the field value its button stands for, so a changed
// number would no longer match values already stored for companies.
enum Resolution { kPdaWins = 1, kQuickBooksWins = 2, kManual = 4 };

// A macro because the compiler joins adjacent string literals: what follows it must be a literal
// too, and the space at its end separates the two parts.
#define CONFLICTS_OCCUR                                                                                             \
  "During a sync, conflicts can occur if the same information has been updated in QuickBooks and on the PDA. With " \
  "this setting "

}  // namespace

AP_PageCompanySyncRes::AP_PageCompanySyncRes(QX_Wnd* parent, AP_PageCompany* owner)
    : AP_PageCompanyTab(parent, IDD_PAGE_COMPANY_SYNC_RES, owner),
      mQuickBooksWins(this),
      mPdaWins(this),
      mManual(this),
      mPicture(this),
      mDescription(this) {}

bool AP_PageCompanySyncRes::OnInit() {
  mQuickBooksWins.Attach(GetDlgItem(mHandle, IDC_RES_QUICKBOOKS_WINS));
  mPdaWins.Attach(GetDlgItem(mHandle, IDC_RES_PDA_WINS));
  mManual.Attach(GetDlgItem(mHandle, IDC_RES_MANUAL));
  mPicture.Attach(GetDlgItem(mHandle, IDC_RES_PICTURE));
  mDescription.Attach(GetDlgItem(mHandle, IDC_RES_DESCRIPTION));
  QX_CheckBox::Check(mQuickBooksWins.GetHandle(), false);
  // Without a company recordset Bind attaches nothing, and this choice is what the page goes on
  // showing.
  QX_CheckBox::Check(mPdaWins.GetHandle(), true);
  QX_CheckBox::Check(mManual.GetHandle(), false);
  const QX_SchemaField* resolution = CompanyField(QBCompany::kSyncResolution);
  Bind(new QX_RadioCtrlBoundItem(resolution, kQuickBooksWins), mQuickBooksWins);
  Bind(new QX_RadioCtrlBoundItem(resolution, kPdaWins), mPdaWins);
  Bind(new QX_RadioCtrlBoundItem(resolution, kManual), mManual);
  Refresh();
  return AP_PageCompanyTab::OnInit();
}

void AP_PageCompanySyncRes::Refresh() {
  AP_PageCompanyTab::Refresh();
  UpdateDescription();
}

bool AP_PageCompanySyncRes::OnCommand(uint16_t id) {
  if (id == IDC_RES_QUICKBOOKS_WINS || id == IDC_RES_PDA_WINS || id == IDC_RES_MANUAL) {
    MarkModified();
    UpdateDescription();
  }
  return AP_PageCompanyTab::OnCommand(id);
}

void AP_PageCompanySyncRes::UpdateDescription() {
  // With no button checked, picture and text stay as they were.
  if (QX_CheckBox::IsChecked(mQuickBooksWins.GetHandle())) {
    ShowPicture(mPicture, IDB_RES_QUICKBOOKS_WINS);
    mDescription.SetText(CONFLICTS_OCCUR "the information within QuickBooks will be chosen as the correct entry.");
  } else if (QX_CheckBox::IsChecked(mPdaWins.GetHandle())) {
    ShowPicture(mPicture, IDB_RES_PDA_WINS);
    mDescription.SetText(CONFLICTS_OCCUR "the information from the PDA will be chosen as the correct entry.");
  } else if (QX_CheckBox::IsChecked(mManual.GetHandle())) {
    ShowPicture(mPicture, IDB_RES_MANUAL);
    mDescription.SetText(CONFLICTS_OCCUR "an entries are made in the conflicts list which are resolved manually.");
  }
}

void AP_PageCompanySyncRes::OnDestroy() {
  // The base goes first: its bound items read the buttons when they detach, which needs the
  // buttons still attached.
  AP_PageCompanyTab::OnDestroy();
  for (QX_Wnd* control : std::initializer_list<QX_Wnd*>{&mQuickBooksWins, &mPdaWins, &mManual, &mPicture, &mDescription})
    control->Detach();
}
