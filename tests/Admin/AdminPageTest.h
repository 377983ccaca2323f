// Fixture of the cases that drive the program's pages in a private program:
// its server serves on a free port, its schemas are built (the program
// builds them once a process, and a case's records need them before the
// program starts), and its program folder is empty again. Fixtures that add
// steps call SetUp first.
#pragma once
#include "AP_PageCompany.h"
#include "OtherThreadScope.h"
#include "PrivateAdminTest.h"
#include "QX_Path.h"
#include "QX_Schema.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

class AdminPageTest : public PrivateAdminTest {
 public:
  // A change of the database that another thread's scope may hold: an id
  // taken from its control record.
  static std::function<void(QX_Status&)> ChangeOf(const QX_Path& db, const QX_Schema& schema);
  // Another thread's scope holding that change until it is let go.
  static std::unique_ptr<OtherThreadScope> HoldChanged(const QX_Path& db, const QX_Schema& schema);

 protected:
  void SetUp() override;

  // Runs the program's start-up in this process with the steps (none:
  // nothing) in place of its message loop.
  static void RunProgram(const std::function<void()>& steps, const char* commandLine = "");
  // The program on the Company tab (where it opens), on the inner tab, runs
  // the steps there.
  static void OnCompanyPage(const std::function<void()>& steps, int innerTab = AP_PageCompany::kDetails);
  // A control of the running program's main window.
  static HWND Item(int id);
  // What an action of the user-interface thread that waited out its bound
  // for such a scope is told.
  static std::string BusyText(const QX_Path& db);
};
