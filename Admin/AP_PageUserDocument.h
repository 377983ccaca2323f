// What the User page's four document sub-pages share: how a device user may
// work with one kind of sales document (invoices, credit memos, estimates,
// purchase orders). Each edits, in the shown user's edit record, the kind's
// permission bits, the number prefix and next number the device uses, the
// history period sent to the device and whether all of the period's
// documents go or only those with the user's prefix; invoices and credit
// memos also whether the device's documents are committed as pending. The
// pages differ only in their layout: controls a page lacks have id 0.
#pragma once
#include "AP_PendingFlags.h"
#include "QX_CheckBox.h"
#include "QX_ComboBox.h"
#include "QX_EditCtrl.h"
#include "QX_TabCtrlPage.h"

#include <cstdint>
#include <vector>

class AP_PageUser;
class QX_BoundItem;
class QX_BoundRecordset;

class AP_PageUserDocument : public QX_TabCtrlPage {
  QX_DECLARE_TYPE(AP_PageUserDocument, QX_TabCtrlPage)
 public:
  struct Layout {
    uint16_t dialogId;
    // UserConfig fields.
    int32_t permissionField, prefixField, numberField, historyField;
    // Controls.
    uint16_t createId, prefixId, numberId, historyId, prefixRadioId, allRadioId, sellingPriceId;
    uint16_t signatureId, editAfterPrintingId, pendingId;
    AP_PendingFlags::Kind pendingKind;
    // The prefix radio's caption starts so.
    const char* prefixLead;
  };

  // The page edits the edit record of the user page's users and marks that
  // page modified, whose Apply and Cancel buttons save and discard.
  AP_PageUserDocument(QX_Wnd* parent, AP_PageUser* userPage, const Layout& layout);

  bool OnCommand(uint16_t id) override;
  bool OnInit() override;
  void Refresh() override;
  void OnDestroy() override;

 private:
  // The create check box enables what numbering new documents needs.
  void EnableNumbering();
  void UpdatePrefixCaption();
  // The control wrappers with their ids, in attaching order; id 0 for
  // those the page lacks.
  std::vector<std::pair<QX_Wnd*, uint16_t>> Controls();
  // Hands the item to the users, which own it, and shows its value.
  void Bind(QX_BoundRecordset* users, QX_Wnd& ctrl, QX_BoundItem* item);
  // Stores the edit's item; true when its field now differs from the
  // stored record, which makes the user page modified.
  bool StoreEdit(QX_BoundItem* item, int32_t field);
  void StorePendingFlag();

  AP_PageUser* mUserPage;
  const Layout& mLayout;
  QX_CheckBox mCreate;
  QX_CheckBox mSignature;
  QX_EditCtrl mPrefix;
  QX_EditCtrl mNumber;
  QX_CheckBox mEditAfterPrinting;
  QX_ComboBox mHistory;
  QX_CheckBox mPrefixRadio;
  QX_CheckBox mAllRadio;
  QX_CheckBox mSellingPrice;
  QX_CheckBox mPending;
  // Owned by the users; attached while the page window lives.
  std::vector<QX_BoundItem*> mItems;
  QX_BoundItem* mPrefixItem;
  QX_BoundItem* mNumberItem;
};
