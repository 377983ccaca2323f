// The database viewer on a company database of 100,000 customers: opening
// the table (the grid's row count, its first screen of rows drawn, the
// first record's details) and showing it again after Save Change, beside
// the engine's bare read of the same records in the same order. Run under
// Xvfb: the viewer is a real, maximised window.
#include "AP_MelvarViewerFrame.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "BenchCheck.h"
#include "BenchCompany.h"
#include "BenchWindows.h"
#include "QX_DbCacheUse.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Filter.h"
#include "QX_Recordset.h"
#include "QX_SchemaTable.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

const int32_t kRecords = 100000;
const int32_t kCustomer = 1900;

void RunMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// A command of the viewer's dialog as its control sends it, and what it
// paints.
void Command(HWND frame, int id, WORD code) {
  HWND dialog = GetWindow(frame, GW_CHILD);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  RunMessages();
}

void Choose(HWND frame, int comboId, const char* text) {
  HWND combo = GetDlgItem(GetWindow(frame, GW_CHILD), comboId);
  const LRESULT index = SendMessageA(combo, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(text));
  Require(index >= 0, text);
  SendMessageA(combo, CB_SETCURSEL, index, 0);
  Command(frame, comboId, CBN_SELCHANGE);
}

// Every record in RecId order with its name read, as the grid's rows
// would read them all.
double BareRead(const QX_Path& path) {
  const auto start = std::chrono::steady_clock::now();
  QX_Status status;
  QX_Ref<QX_Recordset> rs(new QX_Recordset(new QX_Filter(SvrSchema.FindTable(kCustomer), kCustomer + 1)));
  QX_Ref<QX_DbDbTableCreate> create(new QX_DbDbTableCreate(path, false));
  rs->Open(status, create.Get());
  int32_t read = 0;
  size_t characters = 0;
  for (rs->MoveFirst(status); status.Ok() && !rs->Eof() && !rs->Bof(); rs->MoveNext(status), ++read)
    characters += rs->GetFieldById(1909)->GetString().Length();
  Require(status, "bare read");
  Require(read == kRecords && characters > 0, "every record read");
  return Seconds(start);
}

}  // namespace

int main() {
  StartBenchWindows();
  QX_Wnd::sClassName = "MelvarViewerBench";
  AP_SchemaInit();

  const QX_Path folder = QXU_GetTempDir() + QXU_Format("MelvarViewerBench%lu\\", GetCurrentProcessId());
  Require(QXU_CreateDirectory(folder), "bench folder");
  const QX_Path admin = folder + "MelvarAdmin.krv", company = folder + "Bench.krv";
  TableWriter(SvrSchema, 700, admin).Add({{701, 1}}, {{705, company.c_str()}, {708, "Bench"}});
  {
    QX_DbCacheUse cacheUse(QX_DbCacheUse::Kind::kDefer);
    TableWriter control(SvrSchema, 100, company);
    control.Add({{101, 1}, {103, kRecords + 10}});
    TableWriter customers(SvrSchema, kCustomer, company);
    for (int32_t i = 1; i <= kRecords; ++i)
      customers.Add({{1901, i + 1}, {1904, 0}}, {{1905, Id("80000001-", i)}, {1909, Id("Customer ", i)}});
  }

  AP_MelvarViewerFrame* viewer = new AP_MelvarViewerFrame(admin);
  Require(viewer->Open(), "viewer window");
  HWND frame = viewer->GetHandle();
  RunMessages();
  Choose(frame, IDC_VIEWER_KIND, "Server");

  auto start = std::chrono::steady_clock::now();
  Choose(frame, IDC_VIEWER_TABLE, "Customer");
  const double open = Seconds(start);
  HWND grid = GetDlgItem(GetWindow(frame, GW_CHILD), IDC_VIEWER_GRID);
  Require(SendMessageA(grid, LVM_GETITEMCOUNT, 0, 0) == kRecords, "every record in the grid");

  start = std::chrono::steady_clock::now();
  Command(frame, IDC_VIEWER_SAVE, BN_CLICKED);
  const double reload = Seconds(start);
  Require(SendMessageA(grid, LVM_GETITEMCOUNT, 0, 0) == kRecords, "every record in the grid after the save");

  double bare = 1e9;
  for (int round = 0; round < 3; ++round) bare = std::min(bare, BareRead(company));

  SendMessageA(frame, WM_CLOSE, 0, 0);
  RunMessages();
  std::printf("database viewer, company table of %d customers:\n", kRecords);
  std::printf("  open the table in the viewer:        %9.1f ms\n", open * 1000);
  std::printf("  show it again after Save Change:     %9.1f ms\n", reload * 1000);
  std::printf("  engine's bare read of every record:  %9.1f ms (best of 3)\n", bare * 1000);
  std::printf("  ratio open/bare read:                %9.2f\n", open / bare);
  std::printf("  ratio reload/bare read:              %9.2f\n", reload / bare);
  QX_Status removed;
  QXU_RemoveTree(removed, folder);
  QXU_RemoveDirectory(folder);
  return 0;
}
