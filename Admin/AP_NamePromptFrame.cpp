/*
 * Binds the edit control when the dialog starts and copies its text out only on OK, so a cancelled
 * prompt leaves mName as it was.
 */
#include "AP_NamePromptFrame.h"

#include "AP_ResourceIds.h"

AP_NamePromptFrame::AP_NamePromptFrame(const QX_String& caption)
    : QX_Frame(IDD_NAME_PROMPT, false, false), mEdit(this), mCaption(caption) {}

bool AP_NamePromptFrame::OnInit() {
  mEdit.Attach(GetItemHandle(IDC_NAME_PROMPT_EDIT));
  SetText(mCaption.c_str());
  return QX_Frame::OnInit();
}

bool AP_NamePromptFrame::OnCommand(uint16_t id) {
  switch (id) {
    case IDOK:
      // Copied now, since the control is gone once DoModal returns.
      mEdit.GetText(mName);
      EndDialog(kAccepted);
      return true;
    case IDCANCEL:
      EndDialog(kCancelled);
      return true;
  }
  return QX_Frame::OnCommand(id);
}
