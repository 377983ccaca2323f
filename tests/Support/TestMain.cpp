#include "PrivateProgram.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  // Tells scripts/wine-launch that the program ran: a program that ends
  // without a word and without this mark was never started by Wine.
  if (const char* mark = std::getenv("MELVAR_STARTED_MARK"))
    if (FILE* file = std::fopen(mark, "w")) std::fclose(file);
  InstallTestHooks();
  testing::InitGoogleTest(&argc, argv);
  return RunAllTestsWithPrivateCases();
}
