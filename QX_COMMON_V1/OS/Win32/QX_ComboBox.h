// Wrapper of a combo box of a dialog template. Items carry a datum wide
// enough for a pointer. Of the notifications the combo box sends, only a
// change of selection and gaining the focus travel on to the parent, as a
// command with the combo box's id; the rest stay with the control.
#pragma once
#include "QX_Wnd.h"

#include <cstdint>

class QX_ComboBox;

// Index -1 is the reset notice: the owner rebuilds its items.
typedef void (*QX_ComboTextFn)(void* object, QX_String& text, QX_ComboBox* combo, int32_t index);

class QX_ComboBox : public QX_Wnd {
  QX_DECLARE_TYPE(QX_ComboBox, QX_Wnd)
 public:
  explicit QX_ComboBox(QX_Wnd* parent);
  ~QX_ComboBox() override;

  void Invalidate(bool erase) override;
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override;
  // -1 clears the selection.
  virtual void SetCurSel(int32_t idx);

  int32_t AddString(const char* text, intptr_t data);
  void DeleteString(int32_t idx);
  void ResetContent();
  int32_t ItemCount();
  int32_t GetCurSel();
  intptr_t GetItemData(int32_t idx);
  // CB_ERR when nothing is selected.
  intptr_t GetSelectedData();
  void GetItemText(QX_String& text, int32_t idx);
  QX_String GetSelectedText();
  void SetItemData(int32_t idx, intptr_t data);
  // Inserting at the top of a box of one item replaces that item.
  int32_t InsertString(int32_t idx, const char* text, intptr_t data);
  int32_t FindString(const char* text);
  // One item per line of the resource string; "text:number" gives the item
  // its datum, a line without a colon has its 1-based line number.
  void LoadStrings(uint16_t stringId);

  void SetCallback(void* object, QX_ComboTextFn callback);
  void SetItemCount(int32_t count) { mCallbackCount = count; }
  int32_t CallbackItemCount() const { return mCallbackCount; }

 protected:
  int32_t mCallbackCount;
  void* mCallbackObject;
  QX_ComboTextFn mCallback;

 private:
  bool CheckHandle();
};
