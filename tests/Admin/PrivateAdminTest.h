// Fixture of the window tests that run the administration program in their
// own copy of the test program: each starts from an empty registry and
// program folder, with the notification-area calls recorded, and leaves
// neither behind. Fixtures that add steps call these first in SetUp and
// last in TearDown.
#pragma once
#include "AdminAppRun.h"
#include "GuiTest.h"
#include "ProgramRegistry.h"

#include <memory>

class PrivateAdminTest : public GuiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<ProgramRegistry> mRegistry;

 private:
  std::unique_ptr<RecordedTray> mTray;
};
