// The application singleton. It runs the program's start-up steps in a
// fixed order, then the message loop, whose result is the exit code; the
// database files tell it when the first one of the process opens and when
// the last one closes; windows take text from its input source.
#pragma once
#include "QX_String.h"

#include <windows.h>

#include <cstdint>

class QX_Status;
class QX_InputSource;

class QX_App {
 public:
  QX_App();
  // Clears mInstance, so that a database closing later calls nothing.
  virtual ~QX_App();

  // PreInit, Init and InitInstance while the status stays Ok (else 0 without
  // the loop), the message loop, then DeInit and ExitInstance; answers the
  // loop's result.
  virtual int RunSequence();
  virtual void PreInit(QX_Status&) {}
  virtual void Init(QX_Status&) {}
  virtual void DeInit() {}
  virtual void InitInstance(QX_Status&) {}
  virtual void ExitInstance() {}
  // Runs until WM_QUIT; answers its exit code.
  virtual int MessageLoop();
  virtual void OnDbOpenFirst(QX_Status& status, int a, int b);
  virtual void OnDbCloseLast(QX_Status& status);
  // Loads the table from the module; the loop translates keys through it.
  virtual void LoadAccelerators(uint16_t resourceId);
  virtual void TranslateAndDispatch(MSG& msg);

  // The previous instance is ignored.
  int Run(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showMode);

  QX_InputSource* GetInputSource() const { return mInputSource; }
  HINSTANCE GetInstanceHandle() const { return mInstanceHandle; }
  const QX_String& GetCommandLine() const { return mCommandLine; }
  int GetShowMode() const { return mShowMode; }

  // The process's one application object; null while there is none.
  static QX_App* mInstance;

 private:
  QX_App(const QX_App&) = delete;
  QX_App& operator=(const QX_App&) = delete;

  QX_String mCommandLine;
  int mShowMode;
  HINSTANCE mInstanceHandle;
  HACCEL mAccelerators;
  QX_InputSource* mInputSource;  // owned
};
