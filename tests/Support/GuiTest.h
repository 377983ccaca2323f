// Fixture of the window tests: the framework's window class and templates
// come from this test program, and every test ends with an empty queue.
#pragma once
#include "MessagePump.h"
#include "QX_MessageBox.h"
#include "QX_Wnd.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <commctrl.h>

class GuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QX_Wnd::sAppInstanceHandle = GetModuleHandleA(nullptr);
    QX_Wnd::sClassName = "QXTestFrame";
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TAB_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
  }
  void TearDown() override { PumpUntilIdle(); }

  // A plain window of a system class, destroyed with the fixture.
  HWND MakeWindow(const char* cls, DWORD style, HWND parent = nullptr, int id = 0) {
    HWND w = CreateWindowExA(0, cls, "", style, 100, 150, 300, 300, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    if (!parent) mOwned.push_back(w);
    return w;
  }
  // The same of a class of the test's own, whose procedure is proc.
  HWND MakeWindowOfProc(const char* cls, WNDPROC proc, DWORD style, HWND parent = nullptr, int id = 0) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = cls;
    RegisterClassA(&wc);
    return MakeWindow(cls, style, parent, id);
  }
  ~GuiTest() override {
    for (HWND w : mOwned) DestroyWindow(w);
  }

 private:
  std::vector<HWND> mOwned;
};
