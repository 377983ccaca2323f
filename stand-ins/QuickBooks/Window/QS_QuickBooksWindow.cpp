/*
 * Opens a company file, shows its name or the reason it failed as one centred line, and pumps
 * messages until the window is closed. Run settles the title and status text before it creates the
 * window, since Procedure draws that text on each paint. The object reaches the static Procedure
 * through the window's user data, so it must outlive the window.
 */
#include "QS_QuickBooksWindow.h"

#include "QS_CompanyStore.h"
#include "QS_OpenCompany.h"

namespace {
const char kClassName[] = "QuickBooksStandInWindow";
}

QS_QuickBooksWindow::QS_QuickBooksWindow(const std::string& companyPath) : mCompanyPath(companyPath) {}

LRESULT CALLBACK QS_QuickBooksWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    // The pointer is the "this" that Run passes to CreateWindowA. Messages sent before WM_CREATE
    // find no pointer yet, hence the null test on self when painting.
    SetWindowLongPtrA(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    return 0;
  }
  auto* self = reinterpret_cast<QS_QuickBooksWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_PAINT && self) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    DrawTextA(dc, self->mStatus.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &paint);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int QS_QuickBooksWindow::Run(HINSTANCE instance, int show) {
  std::string title = "QuickBooks";
  if (!mCompanyPath.empty()) {
    QS_CompanyStore store(mCompanyPath);
    std::string error;
    if (store.Load(error)) {
      const auto& company = store.Records("CompanyRet");
      mStatus = company.empty() ? "(no company name)" : store.Doc().ChildText(company.front(), "CompanyName");
      QS_OpenCompany::Set(mCompanyPath);
    } else {
      mStatus = "Cannot open the company file: " + error;
    }
    // Keeps what follows the last slash: "C:\QB\Alpha.QBW" gives "Alpha.QBW". With no slash, npos
    // + 1 wraps to 0 and the whole path stays.
    title += " - " + mCompanyPath.substr(mCompanyPath.find_last_of("\\/") + 1);
  } else {
    mStatus = "No company open";
  }

  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassA(&windowClass);
  HWND window = CreateWindowA(kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640, 400,
                              nullptr, nullptr, instance, this);
  if (!window) return 1;
  ShowWindow(window, show);
  MSG message;
  // GetMessageA answers 0 for the quit message and -1 on an error; both end the loop.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  QS_OpenCompany::Clear(mCompanyPath);
  return 0;
}
