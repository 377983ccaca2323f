/*
 * Runs a document sub-page from its Layout: attaches the controls the layout names, binds them to
 * fields and permission bits of the user's edit record, and reacts to their commands. Check boxes,
 * radio buttons and the history choice only mark the user page modified and are stored later by
 * their bound items. The prefix and number edits are stored at each change, and the pending box is
 * not bound but read and written by hand. Bound items live from OnInit to OnDestroy, which stores
 * the input before the controls go.
 */
#include "AP_PageUserDocument.h"

#include "AP_ControlFieldIds.h"
#include "AP_PageUser.h"
#include "AP_SvrToUsrTables.h"
#include "QX_BoundRecordset.h"
#include "QX_CheckBitBoundItem.h"
#include "QX_ChoiceComboBoxBoundItem.h"
#include "QX_EditCtrlBoundItem.h"
#include "QX_FieldValue.h"
#include "QX_RadioBitBoundItem.h"
#include "QX_SchemaTable.h"

using namespace AP_FieldId;

namespace {

// Permission bits of a document kind.
const int32_t kCreateBit = 0x1;
// The bits share one permission field and combine freely: create with selling price is 0x1 + 0x200
// = 0x201.
const int32_t kSellingPriceBit = 0x200;
const int32_t kEditAfterPrintingBit = 0x400;
const int32_t kSignatureBit = 0x10000;

const int32_t kPrefixCharacters = 4;

// The history periods, by the code stored.
const struct {
  // The code is stored, not the position in the list: "All" is the tenth entry but is stored as
  // 100.
  int32_t code;
  const char* text;
} kHistoryPeriods[] = {
    {0, "None"},
    {1, "This week to today"},
    {2, "Last week to today"},
    {3, "This month to today"},
    {4, "Last month to today"},
    {5, "This quarter to today"},
    {6, "Last quarter to today"},
    {7, "This year to today"},
    {8, "Last year to today"},
    {100, "All"},
};

}  // namespace

AP_PageUserDocument::AP_PageUserDocument(QX_Wnd* parent, AP_PageUser* userPage, const Layout& layout)
    : QX_TabCtrlPage(parent, layout.dialogId),
      mUserPage(userPage),
      mLayout(layout),
      mCreate(this),
      mSignature(this),
      mPrefix(this),
      mNumber(this),
      mEditAfterPrinting(this),
      mHistory(this),
      mPrefixRadio(this),
      mAllRadio(this),
      mSellingPrice(this),
      mPending(this),
      mPrefixItem(nullptr),
      mNumberItem(nullptr) {}

// Attaching and detaching both walk this list, so a new control has to be added here to get both.
std::vector<std::pair<QX_Wnd*, uint16_t>> AP_PageUserDocument::Controls() {
  return {{&mCreate, mLayout.createId},
          {&mSignature, mLayout.signatureId},
          {&mPrefix, mLayout.prefixId},
          {&mNumber, mLayout.numberId},
          {&mEditAfterPrinting, mLayout.editAfterPrintingId},
          {&mHistory, mLayout.historyId},
          {&mPrefixRadio, mLayout.prefixRadioId},
          {&mAllRadio, mLayout.allRadioId},
          {&mSellingPrice, mLayout.sellingPriceId},
          {&mPending, mLayout.pendingId}};
}

bool AP_PageUserDocument::OnInit() {
  for (const auto& control : Controls())
    if (control.second) control.first->Attach(GetDlgItem(mHandle, control.second));
  mPrefix.LimitText(kPrefixCharacters);
  // The choices must be in the combo box before its item is bound, since binding shows the stored
  // code and needs an entry to select.
  for (const auto& period : kHistoryPeriods) mHistory.AddString(period.text, period.code);

  if (QX_BoundRecordset* users = mUserPage->GetUserRecordset()) {
    const QX_SchemaTable* table = users->SchemaTable();
    const QX_SchemaField* permission = table->FindField(mLayout.permissionField);
    // The edits' items are known before they show a value: showing one is
    // a change of the edit, which the page hears at once.
    mPrefixItem = QX_NEW QX_EditCtrlBoundItem(table->FindField(mLayout.prefixField));
    mNumberItem = QX_NEW QX_EditCtrlBoundItem(table->FindField(mLayout.numberField));
    Bind(users, mCreate, QX_NEW QX_CheckBitBoundItem(permission, kCreateBit));
    if (mLayout.signatureId) Bind(users, mSignature, QX_NEW QX_CheckBitBoundItem(permission, kSignatureBit));
    Bind(users, mPrefix, mPrefixItem);
    Bind(users, mNumber, mNumberItem);
    if (mLayout.editAfterPrintingId)
      Bind(users, mEditAfterPrinting, QX_NEW QX_CheckBitBoundItem(permission, kEditAfterPrintingBit));
    Bind(users, mHistory, QX_NEW QX_ChoiceComboBoxBoundItem(table->FindField(mLayout.historyField)));
    // Both radio buttons are bound to the same bit from opposite sides: clear means only documents
    // with the user's prefix, set means all documents.
    Bind(users, mPrefixRadio,
         QX_NEW QX_RadioBitBoundItem(permission, AP_DOC_ALL_DOCUMENTS_BIT, QX_BitBoundItem::kClearsBits));
    Bind(users, mAllRadio,
         QX_NEW QX_RadioBitBoundItem(permission, AP_DOC_ALL_DOCUMENTS_BIT, QX_BitBoundItem::kSetsBits));
    Bind(users, mSellingPrice, QX_NEW QX_CheckBitBoundItem(permission, kSellingPriceBit));
  }
  Refresh();
  return QX_TabCtrlPage::OnInit();
}

void AP_PageUserDocument::Bind(QX_BoundRecordset* users, QX_Wnd& ctrl, QX_BoundItem* item) {
  // Attaching comes last because it shows the value, and the resulting change notification can
  // reach OnCommand while this call is still running.
  mItems.push_back(item);
  users->AddBoundItem(item);
  item->Attach(&ctrl);
}

void AP_PageUserDocument::Refresh() {
  QX_BoundRecordset* users = mUserPage->GetUserRecordset();
  if (!users) return;
  users->Refresh(false);
  // Enabling and caption are worked out from what the controls show, so they have to follow the
  // refresh of the users.
  EnableNumbering();
  UpdatePrefixCaption();
  if (mLayout.pendingId)
    mPending.SetCheck(AP_PendingFlags::FromString(users->GetFieldById(UserConfig::kPendingFlags)->GetString())
                          .IsSet(mLayout.pendingKind));
}

void AP_PageUserDocument::EnableNumbering() {
  const bool creates = mCreate.GetCheck();
  mPrefix.Enable(creates);
  mNumber.Enable(creates);
  if (mLayout.editAfterPrintingId) mEditAfterPrinting.Enable(creates);
}

// With prefix AB the invoice page's radio button reads: Send invoices with prefix "AB" to PDA. An
// empty prefix is shown as one blank between the quotes.
void AP_PageUserDocument::UpdatePrefixCaption() {
  QX_String prefix;
  mPrefix.GetText(prefix);
  if (prefix.IsEmpty()) prefix = " ";
  mPrefixRadio.SetText((QX_String(mLayout.prefixLead) + "\"" + prefix + "\" to PDA").c_str());
}

bool AP_PageUserDocument::StoreEdit(QX_BoundItem* item, int32_t field) {
  QX_BoundRecordset* users = mUserPage->GetUserRecordset();
  // Without a window or a bound item there is nothing typed to keep.
  if (!users || !item || !item->GetCtrl()) return false;
  item->Store();
  // Showing a record's value also arrives here as a change. The field then equals the stored
  // record, so merely displaying a user does not mark the page modified.
  if (!users->IsFieldModifiedById(field)) return false;
  mUserPage->SetModified(true);
  return true;
}

void AP_PageUserDocument::StorePendingFlag() {
  QX_BoundRecordset* users = mUserPage->GetUserRecordset();
  if (!users) return;
  QX_FieldValue* field = users->GetFieldById(UserConfig::kPendingFlags);
  // One string field holds the flags of several document kinds, so it is read, changed for this
  // kind and written back whole; writing this flag alone would lose the others.
  AP_PendingFlags flags = AP_PendingFlags::FromString(field->GetString());
  flags.Set(mLayout.pendingKind, mPending.GetCheck());
  field->SetString(flags.ToString());
  mUserPage->SetModified(true);
}

bool AP_PageUserDocument::OnCommand(uint16_t id) {
  // Ids of controls the page lacks are 0, which no command carries.
  const auto is = [id](uint16_t ctrlId) { return ctrlId != 0 && id == ctrlId; };
  // The bound items store these boxes later, so here the page is only marked modified and the
  // numbering controls follow the create box.
  if (is(mLayout.createId) || is(mLayout.editAfterPrintingId) || is(mLayout.signatureId)) {
    mUserPage->SetModified(true);
    EnableNumbering();
  } else if (is(mLayout.prefixId)) {
    if (StoreEdit(mPrefixItem, mLayout.prefixField)) UpdatePrefixCaption();
  } else if (is(mLayout.numberId)) {
    StoreEdit(mNumberItem, mLayout.numberField);
  } else if (is(mLayout.pendingId)) {
    StorePendingFlag();
  } else if (is(mLayout.historyId) || is(mLayout.prefixRadioId) || is(mLayout.allRadioId) ||
             is(mLayout.sellingPriceId)) {
    mUserPage->SetModified(true);
  }
  return QX_TabCtrlPage::OnCommand(id);
}

void AP_PageUserDocument::OnDestroy() {
  // Detaching stores each control into the edit record, which keeps the
  // input for the user page's Apply while another sub-page is shown.
  for (QX_BoundItem* item : mItems) item->Detach();
  // Only the pointers are dropped, since the users own the items. With the two edit items null, a
  // late change notification ends in StoreEdit without effect.
  mItems.clear();
  mPrefixItem = mNumberItem = nullptr;
  for (const auto& control : Controls())
    if (control.second) control.first->Detach();
  QX_TabCtrlPage::OnDestroy();
}
