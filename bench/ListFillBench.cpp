// Time to fill a report-style list view with rows of three columns through
// the list control wrapper, beside the same rows sent as raw list view
// messages, in one run: 10,000 rows into a hidden list, and a few hundred
// into a shown one (which repaints at every row).
#include "BenchWindows.h"
#include "QX_ListCtrl.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {


double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The three column texts of a row, made the same way (and so at the same
// cost) for both fills.
struct RowTexts {
  explicit RowTexts(int row) {
    snprintf(name, sizeof name, "Customer %05d", row);
    snprintf(city, sizeof city, "City %d", row % 97);
    snprintf(total, sizeof total, "%d.%02d", row * 3, row % 100);
  }
  char name[32], city[32], total[32];
};

HWND MakeList(HWND parent, bool shown) {
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT | (shown ? WS_VISIBLE : 0), 0, 0, 600, 400, parent,
                              nullptr, nullptr, nullptr);
  for (int column = 0; column < 3; ++column) {
    LVCOLUMNA spec;
    memset(&spec, 0, sizeof spec);
    spec.mask = LVCF_WIDTH | LVCF_TEXT;
    spec.cx = 150;
    spec.pszText = const_cast<char*>("Column");
    SendMessageA(list, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&spec));
  }
  return list;
}

double FillWithWrapper(HWND parent, int rows, bool shown) {
  HWND view = MakeList(parent, shown);
  QX_ListCtrl list(nullptr);
  list.SetHandle(view);
  const double start = Seconds();
  for (int row = 0; row < rows; ++row) {
    RowTexts text(row);
    int32_t idx = list.AddItem(text.name, row);
    list.SetItemText(idx, 1, text.city);
    list.SetItemText(idx, 2, text.total);
  }
  const double seconds = Seconds() - start;
  DestroyWindow(view);
  return seconds;
}

double FillRaw(HWND parent, int rows, bool shown) {
  HWND view = MakeList(parent, shown);
  const double start = Seconds();
  for (int row = 0; row < rows; ++row) {
    RowTexts text(row);
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = text.name;
    item.lParam = row;
    const LRESULT idx = SendMessageA(view, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = text.city;
    SendMessageA(view, LVM_SETITEMTEXTA, idx, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 2;
    item.pszText = text.total;
    SendMessageA(view, LVM_SETITEMTEXTA, idx, reinterpret_cast<LPARAM>(&item));
  }
  const double seconds = Seconds() - start;
  DestroyWindow(view);
  return seconds;
}

}  // namespace

int main() {
  StartBenchWindows();
  HWND parent = CreateWindowExA(0, WC_DIALOG, "List fill", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
  for (bool shown : {false, true}) {
    const int rows = shown ? 300 : 10000;
    // Alternate the two, best of three each, so that neither pays for a
    // cold start alone.
    double wrapper = 1e9, raw = 1e9;
    for (int round = 0; round < 3; ++round) {
      const double w = FillWithWrapper(parent, rows, shown);
      const double r = FillRaw(parent, rows, shown);
      if (w < wrapper) wrapper = w;
      if (r < raw) raw = r;
    }
    printf("list fill, %d rows x 3 columns, %s list, best of 3:\n", rows, shown ? "shown" : "hidden");
    printf("  through QX_ListCtrl:     %9.1f ms\n", wrapper * 1000);
    printf("  raw list view messages:  %9.1f ms\n", raw * 1000);
    printf("  ratio wrapper/raw:       %9.2f\n", wrapper / raw);
  }
  DestroyWindow(parent);
  return 0;
}
