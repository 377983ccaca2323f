/*
 * Connects a page's controls to the company recordset that the owning page holds, and manages the
 * one bitmap on show. Bind collects the bound items while the window is being set up, and
 * OnDestroy detaches and unregisters them again. The recordset can be absent, so the methods that
 * use it test for null.
 */
#include "AP_PageCompanyTab.h"

#include "AP_PageCompany.h"
#include "QX_BoundItem.h"
#include "QX_BoundRecordset.h"
#include "QX_SchemaTable.h"

AP_PageCompanyTab::AP_PageCompanyTab(QX_Wnd* parent, uint16_t dialogId, AP_PageCompany* owner)
    : QX_TabCtrlPage(parent, dialogId), mOwner(owner), mPicture(nullptr), mBitmap(nullptr) {}

AP_PageCompanyTab::~AP_PageCompanyTab() {
  if (mBitmap) DeleteObject(mBitmap);
}

QX_BoundRecordset* AP_PageCompanyTab::Companies() const { return mOwner->GetCompanyRecordset(); }

const QX_SchemaField* AP_PageCompanyTab::CompanyField(int32_t fieldId) const {
  QX_BoundRecordset* companies = Companies();
  QX_SchemaTable* table = companies ? companies->SchemaTable() : nullptr;
  return table ? table->FindField(fieldId) : nullptr;
}

// The caller hands the item over: without a recordset it is deleted here, so the caller must not
// use the pointer afterwards.
void AP_PageCompanyTab::Bind(QX_BoundItem* item, QX_Wnd& control) {
  QX_BoundRecordset* companies = Companies();
  if (!companies) {
    delete item;
    return;
  }
  companies->AddBoundItem(item);
  mItems.push_back(item);
  item->Attach(&control);
}

void AP_PageCompanyTab::MarkModified() { mOwner->SetModified(true); }

void AP_PageCompanyTab::Refresh() {
  if (QX_BoundRecordset* companies = Companies()) companies->Refresh(false);
}

void AP_PageCompanyTab::ShowPicture(QX_Static& picture, uint16_t bitmapId) {
  HBITMAP bitmap = LoadBitmapA(sAppInstanceHandle, MAKEINTRESOURCEA(bitmapId));
  // The control gets the new bitmap before the old one is deleted, so it is not left holding a
  // deleted handle.
  picture.SetBitmap(bitmap);
  if (mBitmap) DeleteObject(mBitmap);
  mBitmap = bitmap;
  mPicture = &picture;
}

void AP_PageCompanyTab::OnDestroy() {
  // Detaching stores each control's state into the edit copy, so the edits
  // of this page survive the move to another tab page.
  QX_BoundRecordset* companies = Companies();
  for (QX_BoundItem* item : mItems) {
    if (item->GetCtrl()) item->Detach();
    if (companies) companies->RemoveBoundItem(item);
  }
  mItems.clear();
  if (mPicture) {
    mPicture->SetBitmap(nullptr);
    mPicture = nullptr;
  }
  if (mBitmap) DeleteObject(mBitmap);
  mBitmap = nullptr;
  QX_TabCtrlPage::OnDestroy();
}
