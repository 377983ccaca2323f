/*
 * Shows a company's address and the path of its QuickBooks file. The path is bound to a field of
 * the company record, whereas the address is read from the company's own database at each refresh
 * and is never written back. OnInit() attaches the controls before it binds and fills them, and
 * OnDestroy() detaches them after the base class has finished.
 */
#include "AP_PageCompanyDetails.h"

#include "AP_App.h"
#include "AP_ControlFieldIds.h"
#include "AP_ListFieldIds.h"
#include "AP_PageCompany.h"
#include "AP_ResourceIds.h"
#include "QX_BoundRecordset.h"
#include "QX_EditCtrlBoundItem.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Status.h"

using namespace AP_FieldId;

AP_PageCompanyDetails::AP_PageCompanyDetails(QX_Wnd* parent, AP_PageCompany* owner)
    : AP_PageCompanyTab(parent, IDD_PAGE_COMPANY_DETAILS, owner), mAddress(this), mQuickBooksPath(this) {}

bool AP_PageCompanyDetails::OnInit() {
  mAddress.Attach(GetDlgItem(mHandle, IDC_DETAILS_ADDRESS));
  mQuickBooksPath.Attach(GetDlgItem(mHandle, IDC_DETAILS_PATH));
  Bind(new QX_EditCtrlBoundItem(CompanyField(QBCompany::kQuickbooksFilePath)), mQuickBooksPath);
  Refresh();
  return AP_PageCompanyTab::OnInit();
}

void AP_PageCompanyDetails::Refresh() {
  AP_PageCompanyTab::Refresh();
  ShowAddress();
}

bool AP_PageCompanyDetails::OnCommand(uint16_t id) { return AP_PageCompanyTab::OnCommand(id); }

void AP_PageCompanyDetails::OnDestroy() {
  AP_PageCompanyTab::OnDestroy();
  mAddress.Detach();
  mQuickBooksPath.Detach();
}

QX_String AP_PageCompanyDetails::AddressText(const QX_String& street, const QX_String& city, const QX_String& state,
                                             const QX_String& postal, const QX_String& country) {
  // With street "1 Elm St", city "Dover", no state, postal "19901" and country "USA", trimming
  // drops the empty state line and the result is "1 Elm St", "Dover, 19901", "USA" on three lines.
  QX_String text = street + "\r\n" + city + "\r\n" + state;
  // The postal code follows the last filled line: the state's, or the
  // city's when there is no state.
  text.TrimRight();
  // When street, city and state are all empty the text starts with the postal code, without a
  // leading comma.
  if (!text.IsEmpty()) text += ", ";
  return text + postal + "\r\n" + country;
}

void AP_PageCompanyDetails::ShowAddress() {
  // Cleared first, so that each early return below leaves an empty box and not the address of the
  // company shown before.
  mAddress.SetText("");
  QX_BoundRecordset* companies = Companies();
  if (!companies || companies->IsNew()) return;
  const QX_String serverPath = companies->GetFieldById(QBCompany::kServerFilePath)->GetString();
  if (serverPath.IsEmpty()) return;
  // Tested before opening, so that a missing file gets its own explanation in the box.
  if (!QXU_FileExists(QX_Path(serverPath))) {
    mAddress.SetText("\r\nNo address details are available as the\r\nMelvar database server file does not exist.");
    return;
  }
  QX_Status status;
  const int32_t recId = companies->GetFieldById(QBCompany::kRecId)->GetInt32();
  QX_Ref<QX_Recordset> data = AP_App::GetApp()->OpenCompanyDataRecordset(status, QX_Path(serverPath), recId);
  // A failed read leaves the box empty without a message.
  if (!status.Ok() || !data.Get()) return;
  auto text = [&](int32_t field) { return data->GetFieldById(field)->GetString(); };
  mAddress.SetText(AddressText(text(CompanyData::kAddr1), text(CompanyData::kCity), text(CompanyData::kState),
                               text(CompanyData::kPostal), text(CompanyData::kCountry))
                       .c_str());
}
