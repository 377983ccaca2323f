// Base of every window object: one object wraps one window handle. Messages
// reach objects through one shared window procedure, are dispatched to
// virtual operations and, unhandled, bubble up the chain of parent objects;
// the window that received a message gives it its default processing.
#pragma once
#include "QX_Object.h"
#include "QX_Rect.h"
#include "QX_String.h"

#include <windows.h>

#include <cstdint>

class QX_Frame;

class QX_Wnd : public QX_Object {
  QX_DECLARE_TYPE(QX_Wnd, QX_Object)
 public:
  QX_Wnd(QX_Wnd* parent, bool inputSource);
  ~QX_Wnd() override;
  QX_Wnd(const QX_Wnd&) = delete;
  QX_Wnd& operator=(const QX_Wnd&) = delete;

  virtual void SetFont(const char* faceName, int32_t height, int bold);
  virtual void SetText(const char* text);
  virtual void GetText(QX_String& text);
  virtual int32_t GetId();
  virtual void Attach(HWND handle);
  virtual void Detach();
  virtual HWND GetHandle() const { return mHandle; }
  virtual void GetWindowRect(QX_Rect& rect);
  virtual void Move(const QX_Rect& rect);
  virtual void GetRectInParent(QX_Rect& rect);
  virtual void Invalidate(bool erase);
  virtual void Show(bool show);
  virtual void Enable(bool enable);
  virtual void SetFocus();
  virtual void SetPos(int32_t x, int32_t y, int32_t width, int32_t height);
  virtual bool OnCommand(uint16_t id);
  virtual bool OnActivate();
  virtual int32_t GetFocusId();
  virtual void EnableInput(bool remember);
  virtual void DisableInput(bool forget, bool close);
  virtual void OnInputText(const QX_String& text);
  virtual void OnTimer(uint16_t id);
  virtual LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

  QX_Wnd* GetParent() const { return mParent; }
  static QX_Wnd* FromHandle(HWND handle);
  static HWND FindDlgItem(HWND window, int32_t id);
  QX_Frame* FindFrame();

  // style 3 underlines, 4 strikes out.
  void SetFontEx(const char* faceName, int32_t height, int bold, int style);
  // -1 leaves a colour to the system.
  void SetColors(COLORREF background, COLORREF text);
  LRESULT OnCtlColor(HDC dc);

  uint16_t SetTimer(uint16_t id, uint16_t interval);
  void KillTimer();
  static void CALLBACK TimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);

  int MessageBox(const char* text, const char* caption, int kind);
  // An OK box titled like the top-level window this one lies in.
  int MessageBox(const char* text);

  static ATOM RegisterWindowClass();
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

  // The application window class, filled in before the first frame.
  static QX_String sClassName;
  static HINSTANCE sAppInstanceHandle;
  static uint16_t sLargeIconId;
  static uint16_t sSmallIconId;
  static ATOM sWindowRegisteredAtom;

  // Alive while a window procedure of the framework runs. An object that
  // must go away inside a handler (a frame closing itself from its own
  // command) is deleted once the outermost procedure has returned, so no
  // code of the dispatch chain runs on a deleted object. A procedure joins
  // the user action of the message the user-interface thread took from its
  // queue (QX_UiQueueHook), with all a control does because of it (a list
  // view asking its parent for each cell it paints); one reached at the
  // outermost depth, or at a modal loop's, without such a message under
  // way, or by a message another thread sent, is a user action of its own.
  class DispatchScope {
   public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    bool mOwnAction;
  };
  // Alive while a modal loop runs inside a handler: each message it hands to
  // a procedure is a user action of its own, and the handler goes on as a
  // new one once the loop ends.
  class ModalLoop {
   public:
    ModalLoop();
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;

   private:
    int mOuterBase;
  };
  static void DeleteAfterDispatch(QX_Wnd* wnd);

 protected:
  // The dialog template with that resource id in the application's
  // resources; null (after an assertion) when there is none.
  static const DLGTEMPLATE* LoadDialogTemplate(uint16_t id);
  // Hands a message to the procedure the window had before Attach, or to
  // the system default when it had none.
  LRESULT DefaultProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  bool HasSavedProc() const { return mSavedProc != nullptr; }
  void ForgetSavedProc() {
    mSavedProc = nullptr;
    mSubclassed = nullptr;
  }

  QX_Wnd* mParent;
  bool mInputSource;
  uint16_t mTimerId;
  HWND mHandle;

 private:
  // Gives the subclassed control back the procedure it had before Attach,
  // unless something else has subclassed it since.
  void RestoreSavedProc();

  WNDPROC mSavedProc;
  // The window whose procedure Attach replaced; kept apart from mHandle,
  // which wrappers clear before this part's destructor runs.
  HWND mSubclassed;
  HFONT mFont;
  HBRUSH mBrush;
  COLORREF mBackColor;
  COLORREF mTextColor;
};
