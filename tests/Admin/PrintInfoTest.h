// Fixture of the print-layout and printer-image editor cases: each runs in
// its own copy of the test program (the layout check writes into the
// program folder, the rows lie in its administration database), opens its
// dialog inside the program's start-up, which installs the built-in
// layouts, and reads the PrintInfo rows afterwards.
#pragma once
#include "DialogDriver.h"
#include "PrivateAdminTest.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct PrintInfoRow {
  int recId;
  std::string type, name, blob;
};

class PrintInfoTest : public PrivateAdminTest {
 protected:
  void SetUp() override;

  // Runs before() on the user-interface thread once the program has
  // started, then the dialog that open() runs, driven by the steps; the
  // driver finds the dialog by its caption.
  void RunInProgram(const std::string& caption, const DialogDriver::Steps& steps,
                    const std::function<void(HWND owner)>& open, const std::function<void()>& before = nullptr);

  // Every row of the administration database's PrintInfo table.
  static std::vector<PrintInfoRow> Rows();
  // The whole text of a control of another thread's dialog (the driver's
  // Text stops at 1K).
  static std::string WholeText(HWND control);
};
