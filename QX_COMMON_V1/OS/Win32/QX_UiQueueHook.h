// Watches the user-interface thread take messages from its queue, in the
// loops Windows runs itself as well as in the program's own: a message box,
// a dialog box, a menu, a window being moved or sized. Each message taken
// begins a user action (QXU_UiActionBegin), so that a paint, a click or a
// timer inside such a loop has a wait budget of its own and the procedures
// it reaches join it.
#pragma once
#include <windows.h>

class QX_UiQueueHook {
 public:
  // Hooks the calling thread when it is the user-interface thread and is
  // not hooked yet. A thread's hook goes when the thread ends.
  static void Ensure();

 private:
  static LRESULT CALLBACK OnMessageTaken(int code, WPARAM removal, LPARAM message);
};
