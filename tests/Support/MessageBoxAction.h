// Lets a test change the world while the program waits on one of its
// message boxes, as an administrator does before pressing OK on a "retry"
// box: the program's wait is then on the box itself, never on a clock.
#pragma once
#include "TestHooks.h"

#include <functional>

// While alive, each message box first runs the action, on the thread that
// shows the box, with what the box shows; the handler installed before (a
// MessageBoxScript) then records and answers it. One lives at a time.
class MessageBoxAction {
 public:
  explicit MessageBoxAction(std::function<void(const MessageBoxRecord&)> action);
  ~MessageBoxAction();
  MessageBoxAction(const MessageBoxAction&) = delete;
  MessageBoxAction& operator=(const MessageBoxAction&) = delete;
};
