// A combo box whose items are the records of one table in the order of one
// index: each position shows a display field of the record there, and the
// box is set and read by a key field (or by record id). The combo-box bound
// item binds the key of such a box rather than an item datum.
#pragma once
#include "QX_ComboBox.h"

class QX_Filter;
class QX_Recordset;
class QX_SchemaTable;
class QX_Status;
class QX_TableCreate;

class QX_ComboBoxTableLookup : public QX_ComboBox {
  QX_DECLARE_TYPE(QX_ComboBoxTableLookup, QX_ComboBox)
 public:
  // A key field of -1 is the record id.
  QX_ComboBoxTableLookup(QX_Wnd* parent, QX_SchemaTable* schemaTable, int32_t sortIndexId, int32_t displayFieldId,
                         int32_t keyFieldId);
  // The table comes from the parameters, which the box keeps.
  QX_ComboBoxTableLookup(QX_Wnd* parent, QX_TableCreate* tableCreate, int32_t sortIndexId, int32_t displayFieldId,
                         int32_t keyFieldId);
  ~QX_ComboBoxTableLookup() override;

  // Opens the table in the sort order and fills the box; a table that
  // cannot be opened leaves the box empty.
  void Attach(HWND handle) override;
  // Index -1 is the reset notice: the item count follows the table.
  virtual void GetItemText(QX_String& text, QX_ComboBox* combo, int32_t index);
  // Takes ownership of the filter.
  virtual bool Open(QX_Status& status, QX_Filter* filter);
  virtual QX_Filter* CreateFilter(QX_SchemaTable* schemaTable, int32_t indexId);

  // -1 clears the selection; a key that no record has leaves it as it was.
  void SelectByKey(int32_t key);
  // -1 when nothing is selected.
  int32_t GetSelectedKey();

 private:
  static void TextCallback(void* object, QX_String& text, QX_ComboBox* combo, int32_t index);
  bool OpenLookup(QX_Status& status, QX_Filter* filter);
  // Refills the items from the lookup recordset.
  void Fill();

  QX_TableCreate* mTableCreate;
  QX_SchemaTable* mSchemaTable;
  int32_t mSortIndexId;
  int32_t mDisplayFieldId;
  int32_t mKeyFieldId;
  QX_Recordset* mLookup;
};
