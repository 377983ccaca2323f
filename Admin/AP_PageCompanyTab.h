// What the Company page's setting pages share: their controls are bound to
// fields of the Company page's company recordset, a change in a control
// marks the Company page modified, and the Company page's Apply saves the
// fields of all pages at once. The bound items live as long as the page's
// window; what they hold stays in the recordset's edit copy.
#pragma once
#include "QX_Static.h"
#include "QX_TabCtrlPage.h"

#include <windows.h>

#include <cstdint>
#include <vector>

class AP_PageCompany;
class QX_BoundItem;
class QX_BoundRecordset;
class QX_SchemaField;

class AP_PageCompanyTab : public QX_TabCtrlPage {
  QX_DECLARE_TYPE(AP_PageCompanyTab, QX_TabCtrlPage)
 public:
  AP_PageCompanyTab(QX_Wnd* parent, uint16_t dialogId, AP_PageCompany* owner);
  ~AP_PageCompanyTab() override;

  // Shows the company record's fields (with the pending edits) again.
  void Refresh() override;
  // Lets the bound items and the picture go.
  void OnDestroy() override;

 protected:
  AP_PageCompany* Owner() const { return mOwner; }
  // Null while the Company page has no window.
  QX_BoundRecordset* Companies() const;
  // Registers the item for the company field and attaches it to the control.
  void Bind(QX_BoundItem* item, QX_Wnd& control);
  const QX_SchemaField* CompanyField(int32_t fieldId) const;
  void MarkModified();
  // Shows the bitmap resource in the picture control, freeing the one shown.
  void ShowPicture(QX_Static& picture, uint16_t bitmapId);

 private:
  AP_PageCompany* mOwner;
  std::vector<QX_BoundItem*> mItems;
  QX_Static* mPicture;
  HBITMAP mBitmap;
};
