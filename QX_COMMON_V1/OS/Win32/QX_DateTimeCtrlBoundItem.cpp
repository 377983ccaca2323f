/*
 * Show copies the field's seconds into the picker and Store copies the picker's choice back, both
 * treating 0 as no date.
 */
#include "QX_DateTimeCtrlBoundItem.h"

#include "QX_DateTime.h"
#include "QX_DateTimeCtrl.h"
#include "QX_FieldValue.h"

#include <commctrl.h>

void QX_DateTimeCtrlBoundItem::Attach(QX_Wnd* ctrl) {
  AttachControl(ctrl, QX_DateTimeCtrl::GetStaticType(), false);
}

void QX_DateTimeCtrlBoundItem::Show() {
  QX_FieldValue* field = GetField();
  if (!field) return;
  const int32_t seconds = field->GetInt32();
  SYSTEMTIME when = {};
  if (seconds != 0) QX_DateTime(seconds).GetSystemTime(when);
  // With GDT_NONE the picker ignores the structure, so the zeroed time is not read as a date.
  SendMessageA(mCtrl->GetHandle(), DTM_SETSYSTEMTIME, seconds == 0 ? GDT_NONE : GDT_VALID,
               reinterpret_cast<LPARAM>(&when));
}

void QX_DateTimeCtrlBoundItem::Store() {
  if (!mCtrl) return;
  QX_FieldValue* field = GetField();
  if (!field) return;
  SYSTEMTIME when = {};
  // An unticked picker answers GDT_NONE, which becomes 0.
  if (SendMessageA(mCtrl->GetHandle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&when)) != GDT_VALID) {
    field->SetInt32(0);
    return;
  }
  QX_DateTime value(0);
  value.SetSystemTime(when);
  field->SetInt32(value.GetTime());
}
