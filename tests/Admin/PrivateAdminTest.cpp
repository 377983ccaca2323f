#include "PrivateAdminTest.h"

void PrivateAdminTest::SetUp() {
  mRegistry.reset(new ProgramRegistry());
  mRegistry->RemoveAll();
  CleanProgramFolder();
  mTray.reset(new RecordedTray());
}

void PrivateAdminTest::TearDown() {
  // A case skipped before SetUp ran has nothing to undo.
  if (!mRegistry) return;
  mTray.reset();
  CleanProgramFolder();
  mRegistry.reset();
  GuiTest::TearDown();
}
