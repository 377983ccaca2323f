#include "PrivateProgram.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  InstallTestHooks();
  testing::InitGoogleTest(&argc, argv);
  return RunAllTestsWithPrivateCases();
}
