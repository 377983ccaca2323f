/*
 * Puts a handler in front of the installed one: it runs the action, then passes the box on for its
 * answer. Both are kept in globals until the destructor puts the earlier handler back.
 */
#include "MessageBoxAction.h"

#include "QX_MessageBox.h"

#include <gtest/gtest.h>

namespace {

// The handler is a plain function, so the live action is kept here.
std::function<void(const MessageBoxRecord&)> gAction;
QX_MessageBoxHandler gPrevious = nullptr;

int RunActionThenAnswer(const char* text, const char* caption, int kind) {
  if (gAction) gAction({text, caption, kind});
  // Without an earlier handler the box is answered with Cancel.
  return gPrevious ? gPrevious(text, caption, kind) : QXMB_RESULT_CANCEL;
}

}  // namespace

MessageBoxAction::MessageBoxAction(std::function<void(const MessageBoxRecord&)> action) {
  EXPECT_FALSE(gAction) << "one MessageBoxAction at a time";
  gAction = std::move(action);
  gPrevious = QX_SetMessageBoxHandler(RunActionThenAnswer);
}

MessageBoxAction::~MessageBoxAction() {
  QX_SetMessageBoxHandler(gPrevious);
  gPrevious = nullptr;
  gAction = nullptr;
}
