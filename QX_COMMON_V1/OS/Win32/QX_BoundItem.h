// Ties one field of a bound recordset's edit record to one control of a
// page: attaching shows the field's value in the control, Store writes the
// control's state back into the edit record, Load shows the recordset's
// current value again. The base attaches no control; each kind binds one
// sort of control and shares the base's Detach (which stores first) and
// Load. The bound recordset owns its items.
#pragma once
#include "QX_Object.h"
#include "QX_String.h"

#include <cstdint>

class QX_BoundRecordset;
class QX_FieldValue;
class QX_Recordset;
class QX_SchemaField;
class QX_Wnd;

class QX_BoundItem : public QX_Object {
 public:
  explicit QX_BoundItem(const QX_SchemaField* schemaField);
  QX_BoundItem(const QX_SchemaField* schemaField, int16_t value, uint16_t ctrlId);
  QX_BoundItem(const QX_BoundItem&) = delete;
  QX_BoundItem& operator=(const QX_BoundItem&) = delete;

  virtual QX_Wnd* GetCtrl() { return mCtrl; }
  virtual void Attach(QX_Wnd*) {}
  // Stores the control's state into the edit record, then lets it go.
  virtual void Detach();
  // The value with the control's pending change stored first.
  virtual int32_t GetInt32();
  virtual void GetString(QX_String& text);
  virtual void Store() {}
  // Takes the source's value when the source is another recordset, then
  // shows the value in the control when attached.
  virtual void Load(QX_Recordset* source);
  virtual void Save(QX_BoundRecordset*) { Store(); }
  virtual const QX_SchemaField* GetSchemaField() const { return mSchemaField; }

  // The bound field of the recordset's edit record, made from the current
  // record's value on first use.
  QX_FieldValue* GetField();
  void SetRecordset(QX_BoundRecordset* recordset) { mRecordset = recordset; }
  uint16_t GetCtrlId() const { return mCtrlId; }

 protected:
  // The kinds' Attach: checks the control (the assertion names the class
  // the kind accepts; anyWindow accepts every window object), refuses a
  // second control, keeps the control and shows the value.
  void AttachControl(QX_Wnd* ctrl, const char* className, bool anyWindow);
  // Shows the edit field's value in the attached control.
  virtual void Show() {}

  int16_t mValue;
  uint16_t mCtrlId;
  QX_BoundRecordset* mRecordset;
  const QX_SchemaField* mSchemaField;
  QX_Wnd* mCtrl;
};
