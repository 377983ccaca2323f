/*
 * Carries the process from its entry point to its exit code. The constructor publishes the object
 * in mInstance; Run stores the entry arguments and hands over to RunSequence, whose start-up hooks
 * share one status, and MessageLoop then passes each message through TranslateAndDispatch.
 */
#include "QX_App.h"

#include "QX_Assert.h"
#include "QX_InputSource.h"
#include "QX_Status.h"
#include "QX_UiThread.h"

#include <windows.h>

QX_App* QX_App::mInstance = nullptr;

QX_App::QX_App()
    : mShowMode(0), mInstanceHandle(nullptr), mAccelerators(nullptr), mInputSource(new QX_InputSource) {
  QX_ASSERT(QX_App::mInstance == NULL);
  mInstance = this;
}

QX_App::~QX_App() {
  delete mInputSource;
  if (mInstance == this) mInstance = nullptr;
}

int QX_App::Run(HINSTANCE instance, HINSTANCE, const char* commandLine, int showMode) {
  mInstanceHandle = instance;
  mCommandLine = commandLine ? commandLine : "";
  mShowMode = showMode;
  mAccelerators = nullptr;
  return RunSequence();
}

int QX_App::RunSequence() {
  QX_Status status;
  PreInit(status);
  // A failed step leaves at once: DeInit and ExitInstance do not run for the steps that had
  // succeeded.
  if (!status.Ok()) return 0;
  Init(status);
  if (!status.Ok()) return 0;
  InitInstance(status);
  if (!status.Ok()) return 0;
  const int result = MessageLoop();
  DeInit();
  ExitInstance();
  return result;
}

int QX_App::MessageLoop() {
  MSG msg;
  BOOL got;
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) != 0) {
    // -1: the call itself failed; the loop cannot go on.
    if (got == -1) return 0;
    // The message and everything that runs because of it are one action of
    // the user: one wait budget for the files other threads hold.
    const bool action = QXU_IsUiThread();
    if (action) QXU_UiActionBegin();
    TranslateAndDispatch(msg);
    if (action) QXU_UiActionEnd();
  }
  // GetMessageA answered 0, so msg is WM_QUIT and wParam holds the code given to PostQuitMessage.
  return static_cast<int>(msg.wParam);
}

void QX_App::TranslateAndDispatch(MSG& msg) {
  // An accelerator key has already been sent as a command; dispatching it too would handle the key
  // twice.
  if (mAccelerators && TranslateAcceleratorA(msg.hwnd, mAccelerators, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

void QX_App::LoadAccelerators(uint16_t resourceId) {
  mAccelerators = ::LoadAcceleratorsA(mInstanceHandle, MAKEINTRESOURCEA(resourceId));
}

void QX_App::OnDbOpenFirst(QX_Status&, int, int) {}
void QX_App::OnDbCloseLast(QX_Status&) {}
