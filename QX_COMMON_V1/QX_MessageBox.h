// Every message box of the system goes through QXU_MessageBox.
#pragma once

// Kinds (buttons shown) and results (button pressed) share one numbering.
enum {
  QXMB_OK = 1,           // kind: OK;               result: OK
  QXMB_OKCANCEL = 2,     // kind: OK and Cancel;    result: Cancel or closed
  QXMB_YESNO = 3,        // kind: Yes and No;       result: Yes
  QXMB_YESNOCANCEL = 4,  // kind: Yes, No, Cancel;  result: No
  QXMB_RESULT_OK = 1,
  QXMB_RESULT_CANCEL = 2,
  QXMB_RESULT_YES = 3,
  QXMB_RESULT_NO = 4
};

// The icon a box shows; boxes inform unless they ask a question.
enum { QXMB_ICON_INFORMATION = 0, QXMB_ICON_QUESTION = 1, QXMB_ICON_ERROR = 2 };

// owner is a window handle (HWND); null means the window in the foreground.
int QXU_MessageBox(void* owner, const char* text, const char* caption, int kind,
                   int icon = QXMB_ICON_INFORMATION);
int QXU_ShowMessage(const char* text, const char* caption, int kind);
int QXU_ShowMessageText(const char* text, int kind);

// A handler answers boxes in place of the user, for unattended runs (tests).
// It receives what the box would show and returns a result code.
typedef int (*QX_MessageBoxHandler)(const char* text, const char* caption, int kind);
QX_MessageBoxHandler QX_SetMessageBoxHandler(QX_MessageBoxHandler handler);
