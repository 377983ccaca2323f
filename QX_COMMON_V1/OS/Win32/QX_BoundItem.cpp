/*
 * Keeps one field of a recordset and one control in step. AttachControl fills the control through
 * Show, the getters call Store first so that they return what the control holds now, and Detach
 * stores a last time before letting go. Load copies the field from another recordset and refreshes
 * the control.
 */
#include "QX_BoundItem.h"

#include "QX_Assert.h"
#include "QX_BoundRecordset.h"
#include "QX_FieldValue.h"
#include "QX_Wnd.h"

QX_BoundItem::QX_BoundItem(const QX_SchemaField* schemaField) : QX_BoundItem(schemaField, 0, 0) {}

QX_BoundItem::QX_BoundItem(const QX_SchemaField* schemaField, int16_t value, uint16_t ctrlId)
    : mValue(value), mCtrlId(ctrlId), mRecordset(nullptr), mSchemaField(schemaField), mCtrl(nullptr) {
  QX_ASSERT(mSchemaField != NULL);
}

QX_FieldValue* QX_BoundItem::GetField() {
  QX_ASSERT(mRecordset != NULL);
  return mRecordset ? mRecordset->GetField(mSchemaField) : nullptr;
}

int32_t QX_BoundItem::GetInt32() {
  Store();
  QX_FieldValue* field = GetField();
  return field ? field->GetInt32() : 0;
}

void QX_BoundItem::GetString(QX_String& text) {
  Store();
  text = "";
  if (QX_FieldValue* field = GetField()) field->GetAsString(text, true);
}

void QX_BoundItem::AttachControl(QX_Wnd* ctrl, const char* className, bool anyWindow) {
  if (!ctrl || (!anyWindow && !ctrl->IsType(className))) {
    const QX_String check = QXU_Format("ctrl != NULL && ctrl->IsType(%s::GetStaticType())", className);
    if (QX_AssertFailed(check.c_str(), __FILE__, __LINE__)) QX_DebugBreakIfAttached();
    return;
  }
  QX_ASSERT(mCtrl == NULL);
  // The first control stays bound; another is refused until Detach.
  if (mCtrl) return;
  mCtrl = ctrl;
  Show();
}

void QX_BoundItem::Detach() {
  QX_ASSERT(mCtrl != NULL);
  if (!mCtrl) return;
  // Must come before mCtrl is cleared: QX_BitBoundItem::Store, for one, does nothing without a
  // control.
  Store();
  mCtrl = nullptr;
}

void QX_BoundItem::Load(QX_Recordset* source) {
  QX_FieldValue* field = GetField();
  // Loading from the item's own recordset skips the copy but still redraws.
  if (source && field && source != static_cast<QX_Recordset*>(mRecordset))
    if (QX_FieldValue* value = source->GetField(mSchemaField)) field->Assign(*value);
  if (mCtrl) Show();
}
