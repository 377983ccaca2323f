// Wrapper of a list view in report style. It holds plain items (text plus a
// datum wide enough for a pointer) or, with a text callback installed, asks
// its owner for each text the list view shows (a virtual list).
#pragma once
#include "QX_Wnd.h"

#include <cstdint>

class QX_ListCtrl;

// Item -1 and sub-item -1 is the reset notice: the owner rebuilds its rows.
typedef void (*QX_ListTextFn)(void* object, QX_String& text, QX_ListCtrl* list, int32_t item, int32_t subItem);

class QX_ListCtrl : public QX_Wnd {
  QX_DECLARE_TYPE(QX_ListCtrl, QX_Wnd)
 public:
  explicit QX_ListCtrl(QX_Wnd* parent);
  ~QX_ListCtrl() override;

  // Keeps the handle without subclassing and adds one wide, untitled column.
  void Attach(HWND handle) override;
  void Invalidate(bool erase) override;
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override;

  // Keeps the handle and nothing else: no subclassing, no column.
  void SetHandle(HWND handle) { mHandle = handle; }
  void SetCallback(void* object, QX_ListTextFn callback);

  void InsertColumn(const char* title, int32_t idx, int32_t width, int32_t format);
  void DeleteColumn(int32_t idx);
  // A width of -1 leaves the width as it is.
  void SetColumn(const char* title, int32_t idx, int32_t width, int32_t format);
  int32_t GetColumnWidth(int32_t idx);
  void SetColumnWidth(int32_t idx, int32_t width);

  // Both answer the new item's index, -1 when it could not be added.
  int32_t AddItem(const char* text, intptr_t data);
  // An item without a datum.
  int32_t AddItem(const char* text);
  int32_t InsertItem(int32_t idx, const char* text, intptr_t data);
  void SetItem(int32_t subItem, const char* text, int32_t item);
  void SetItemText(int32_t item, int32_t subItem, const char* text);
  void GetItemText(QX_String& text, int32_t item, int32_t subItem);
  QX_String GetSelectedText();
  int32_t ItemCount();
  void SetItemCount(int32_t count);
  intptr_t GetItemData(int32_t item);
  intptr_t GetSelectedData();
  void DeleteAllItems();
  void SelectItem(int32_t item);
  int32_t GetSelectedIndex();
  int32_t GetNextSelected(int32_t from);
  void EnsureSelectedVisible();
  void SetCheck(int32_t item, bool check);
  // An item without a state image counts as checked.
  bool GetCheck(int32_t item);

 private:
  int32_t AddItem(const char* text, const intptr_t* data);
  bool CheckIndex(int32_t idx);

  QX_String mTextBuffer;
  void* mCallbackObject;
  QX_ListTextFn mPfnCallback;
};
