/*
 * Edits the XML of print layouts in a text box, with mCurrent as the layout the box belongs to.
 * OnCommand hands each command to RunCommand and reports a failed status in one place. Cancelling,
 * cloning, making a new layout and picking another call AskToSave first and go on only while the
 * status is Ok, so a failed save keeps the text on screen. Save runs Check, which parses the text,
 * tries it in a report and puts the normalised form in the box, and then stores what the box
 * holds.
 */
#include "AP_PrintLayoutEditFrame.h"

#include "AP_DataSource.h"
#include "AP_NamePromptFrame.h"
#include "AP_OwnerCorner.h"
#include "AP_PrintLayoutImageFrame.h"
#include "AP_Report.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "QXXML_Document.h"
#include "QX_Buffer.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"

namespace {

const char* const kMsgTitle = "Melvar Print Layout Msg";

// Drops each CR wherever it stands, so "a, CR, LF, b" and "a, LF, b" compare as equal.
QX_String WithoutCarriageReturns(const QX_String& text) {
  QX_String out;
  for (int i = 0; i < text.Length(); ++i)
    if (text.c_str()[i] != '\r') out += text.c_str()[i];
  return out;
}

}  // namespace

AP_PrintLayoutEditFrame::AP_PrintLayoutEditFrame(const QX_String& typeName)
    : QX_Frame(IDD_PRINT_LAYOUT_EDIT, false, false),
      mList(this),
      mText(this),
      mProvider(typeName),
      mCurrent(nullptr),
      mTypeName(typeName) {}

bool AP_PrintLayoutEditFrame::SameLayoutText(const QX_String& shown, const QX_String& stored) {
  return WithoutCarriageReturns(shown) == WithoutCarriageReturns(stored);
}

bool AP_PrintLayoutEditFrame::OnInit() {
  AP_MoveToOwnerCorner(mHandle);
  mList.Attach(GetItemHandle(IDC_LAYOUT_LIST));
  mText.Attach(GetItemHandle(IDC_LAYOUT_TEXT));
  // The edit control's default of 32K characters would stop typing in a
  // long layout; 0 gives it all it can hold.
  mText.LimitText(0);
  SetText(("Printer Layout Edit - " + mTypeName).c_str());
  QX_Status status;
  mProvider.Load(status);
  if (status.Ok() && mProvider.Count() > 0) mCurrent = mProvider.GetAt(0);
  if (status.Ok()) FillList(status);
  if (status.Ok()) return QX_Frame::OnInit();
  QXU_Log("%s", status.Description().c_str());
  MessageBox(status.Description().c_str(), kMsgTitle, QXMB_OK);
  return true;
}

void AP_PrintLayoutEditFrame::FillList(QX_Status& status) {
  mList.ResetContent();
  int32_t selected = -1;
  for (int32_t i = 0; i < mProvider.Count(); ++i) {
    AP_PrintLayoutEntry* entry = mProvider.GetAt(i);
    // The entry's address is its item data and is how SelectionChanged finds it again. The index
    // is the one the box returns, since a box that sorts may not keep the provider's order.
    const int32_t index = mList.AddString(entry->GetName().c_str(), reinterpret_cast<intptr_t>(entry));
    if (entry == mCurrent) selected = index;
  }
  mList.SetCurSel(selected);
  if (!mCurrent) {
    mText.SetText("");
    return;
  }
  const QX_String xml = mCurrent->GetXml(status);
  if (status.Ok()) mText.SetText(xml.c_str());
}

bool AP_PrintLayoutEditFrame::IsModified(QX_Status& status) {
  if (!mCurrent) return false;
  QX_String shown;
  mText.GetText(shown);
  // There is no modified flag: the box is compared with the stored text, so an edit that was
  // undone by hand does not count. A failed read answers false, with the error in the status.
  const QX_String stored = mCurrent->GetXml(status);
  return status.Ok() && !SameLayoutText(shown, stored);
}

void AP_PrintLayoutEditFrame::AskToSave(QX_Status& status) {
  if (!IsModified(status)) return;
  // No leaves the edited text in the box, and it is up to the caller to replace it or close.
  if (MessageBox("Save Changes?", kMsgTitle, QXMB_YESNO) == QXMB_RESULT_YES) Save(status);
}

bool AP_PrintLayoutEditFrame::OnCommand(uint16_t id) {
  QX_Status status;
  RunCommand(status, id);
  if (!status.Ok()) {
    QXU_Log("%s", status.Description().c_str());
    MessageBox(status.Description().c_str(), kMsgTitle, QXMB_OK);
    return true;
  }
  return QX_Frame::OnCommand(id);
}

void AP_PrintLayoutEditFrame::RunCommand(QX_Status& status, uint16_t id) {
  switch (id) {
    case IDC_LAYOUT_CANCEL:
      AskToSave(status);
      if (status.Ok()) EndDialog(0);
      break;
    case IDC_LAYOUT_DELETE:
      Delete(status);
      break;
    case IDC_LAYOUT_RESET:
      mText.SetText(mProvider.GetDefaultXml().c_str());
      break;
    case IDC_LAYOUT_CLONE: {
      AskToSave(status);
      QX_String text;
      // Read after AskToSave: a Yes has put the normalised text in the box, and a No leaves the
      // edits there, which the copy then takes along.
      mText.GetText(text);
      if (status.Ok()) NewLayout(status, text);
      break;
    }
    case IDC_LAYOUT_LIST:
      SelectionChanged(status);
      break;
    case IDC_LAYOUT_NEW:
      AskToSave(status);
      if (status.Ok()) NewLayout(status, "");
      break;
    case IDC_LAYOUT_CHECK:
      if (!mCurrent) break;
      Check(status);
      if (status.Ok()) MessageBox("Print layout validated ok.", kMsgTitle, QXMB_OK);
      break;
    case IDC_LAYOUT_IMAGES:
      RunImageEditor();
      break;
    case IDC_LAYOUT_SAVE:
      if (!mCurrent) break;
      Save(status);
      if (status.Ok()) EndDialog(0);
      break;
  }
}

void AP_PrintLayoutEditFrame::RunImageEditor() {
  AP_PrintLayoutImageFrame images("");
  images.DoModal(mHandle);
}

void AP_PrintLayoutEditFrame::Check(QX_Status& status) {
  if (!mCurrent) return;
  QX_String text;
  mText.GetText(text);
  // Layouts typed in a word processor carry its curved quotes.
  text.Replace('\x93', '"');
  text.Replace('\x94', '"');
  mText.SetText(text.c_str());
  QXXML::Document doc;
  // Parse errors arrive in the thread's status, so an older error left there would be taken for
  // this one.
  QXU_ThreadStatus().Reset();
  doc.Parse(text.c_str(), text.Length());
  if (QXU_TakeThreadStatus(status)) return;
  AP_DataSource source(&PdaSchema, mCurrent->TableId(), -1);
  QX_Status run;
  // Well-formed XML can still be a bad layout: building a report from it brings such errors out,
  // and the report itself is not used.
  AP_Report report(run, doc.Root(), &source, 1);
  if (!run.Ok()) return status.SetDesc("Error in Print Layout definition\n\n" + run.Description());
  QX_Buffer normalised;
  QXU_ThreadStatus().Reset();
  doc.WriteText(normalised, true);
  if (QXU_TakeThreadStatus(status)) return;
  mText.SetText(reinterpret_cast<const char*>(normalised.Data()));
}

void AP_PrintLayoutEditFrame::Save(QX_Status& status) {
  if (!mCurrent) return;
  Check(status);
  if (!status.Ok()) return;
  // Read again, because Check has just rewritten the box.
  QX_String text;
  mText.GetText(text);
  mCurrent->SetXml(status, text.c_str(), text.Length());
}

void AP_PrintLayoutEditFrame::NewLayout(QX_Status& status, const QX_String& text) {
  QX_String name;
  for (;;) {
    AP_NamePromptFrame prompt("New Print Layout Name");
    if (prompt.DoModal(mHandle) != AP_NamePromptFrame::kAccepted) return;
    name = prompt.GetName();
    if (name.IsEmpty()) {
      MessageBox("You need to provide a name for the new layout!", kMsgTitle, QXMB_OK);
      continue;
    }
    bool taken = false;
    // Case does not count: with "Plain" in the list, "PLAIN" is taken.
    for (int32_t i = 0; i < mProvider.Count() && !taken; ++i)
      taken = mProvider.GetAt(i)->GetName().CompareNoCase(name) == 0;
    if (!taken) break;
    MessageBox("That name already exists.", kMsgTitle, QXMB_OK);
  }
  mCurrent = new AP_PrintLayoutEntry(0, mTypeName, name);
  mProvider.Add(mCurrent);
  FillList(status);
  // Has to follow FillList, which puts the new entry's own text in the box.
  mText.SetText(text.c_str());
}

void AP_PrintLayoutEditFrame::Delete(QX_Status& status) {
  const QX_String name = mList.GetSelectedText();
  if (MessageBox(QXU_Format("Are you sure you want to delete\n'%s' print layout?", name.c_str()).c_str(),
                 "Delete Layout", QXMB_YESNO) != QXMB_RESULT_YES)
    return;
  // A status of its own: the failure is shown here, and OnCommand does not report it a second
  // time.
  QX_Status deleted;
  mProvider.DeleteLayout(deleted, name.c_str());
  if (!deleted.Ok()) {
    MessageBox(deleted.Description().c_str(), "Delete Layout", QXMB_OK);
    return;
  }
  // The current entry may be the one just deleted, so it is replaced before FillList reads it.
  mCurrent = mProvider.Count() > 0 ? mProvider.GetAt(0) : nullptr;
  FillList(status);
}

void AP_PrintLayoutEditFrame::SelectionChanged(QX_Status& status) {
  static bool sBusy = false;
  // A list command that arrives while the question is open or the list is being refilled is
  // dropped, so it cannot start a second change.
  if (sBusy) return;
  sBusy = true;
  const intptr_t data = mList.GetSelectedData();
  AP_PrintLayoutEntry* chosen = data == CB_ERR ? nullptr : reinterpret_cast<AP_PrintLayoutEntry*>(data);
  if (mCurrent && mCurrent != chosen) AskToSave(status);
  if (status.Ok() && chosen && chosen != mCurrent) {
    mCurrent = chosen;
    FillList(status);
  }
  sBusy = false;
}
