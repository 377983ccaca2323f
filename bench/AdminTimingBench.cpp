// Prints the timings of the program's user-interface helpers that their tests
// check only for behaviour:
// - a worker reporting progress as fast as it can: the refreshes a second it
//   asks the window for, and the cost of a report, beside posting a message
//   for every report;
// - opening a program through the shell and waiting for it to end, beside
//   starting the same program with CreateProcess and waiting;
// - texts set on a hidden progress window that lives on a thread of its own,
//   beside the same texts set on a window of the calling thread.
// Needs a display: under Xvfb, e.g. xvfb-run -a wine build/bench/admin_timing_bench.exe.
#include "AP_ProgressStatus.h"
#include "AP_ProgressThreadDlg.h"
#include "AP_ShellUtility.h"
#include "BenchCheck.h"
#include "BenchChildProcess.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kRuns = 11;

HWND MessageWindow() {
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  Require(window != nullptr, "a message-only window");
  return window;
}

// Takes the window's messages until the worker has ended; answers how many
// refreshes it was asked for.
int PumpUntil(HWND window, const std::atomic<bool>& done, AP_ProgressStatus* progress) {
  int refreshes = 0;
  for (;;) {
    const bool ended = done;
    MSG msg;
    while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
      ++refreshes;
      if (progress) progress->RefreshTaken();
    }
    if (ended) return refreshes;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_POSTMESSAGE);
  }
}

void ProgressReports() {
  // About a second of reports, so that the refreshes a second are seen.
  const int reports = 40000000;
  HWND window = MessageWindow();
  AP_ProgressStatus progress;
  progress.SetRefreshWindow(window);
  std::atomic<bool> done{false};
  auto start = std::chrono::steady_clock::now();
  std::thread worker([&] {
    for (int i = 0; i < reports; ++i) progress.Progress("Merging", i, reports);
    done = true;
  });
  const int refreshes = PumpUntil(window, done, &progress);
  worker.join();
  const double throttled = Seconds(start);

  // The plain choice: every report posts its own message. Fewer reports,
  // the window's queue holds ten thousand messages at most.
  const int posted = 5000;
  done = false;
  start = std::chrono::steady_clock::now();
  std::thread poster([&] {
    for (int i = 0; i < posted; ++i) PostMessageA(window, AP_ProgressStatus::kRefreshMessage, 0, 0);
    done = true;
  });
  PumpUntil(window, done, nullptr);
  poster.join();
  const double each = Seconds(start);
  DestroyWindow(window);
  const double perReport = throttled / reports, perPost = each / posted;
  std::printf("progress report, %d from a worker  %9.3f us each, %.1f refreshes a second   a message posted for "
              "each %.3f us (1/%.0f)\n",
              reports, perReport * 1e6, refreshes / throttled, perPost * 1e6, perPost / perReport);
}

void ShellWait() {
  char command[MAX_PATH + 32];
  GetSystemDirectoryA(command, MAX_PATH);
  const std::string cmd = std::string(command) + "\\cmd.exe";
  AP_ShellUtility shell;
  const double shellWait =
      MedianSeconds(kRuns, [&] { Require(shell.ShellOpen(cmd.c_str(), "/c exit 0", true), "shell open"); });
  const double processWait =
      MedianSeconds(kRuns, [&] { Require(RunChildProcess("\"" + cmd + "\" /c exit 0") == 0, "run cmd.exe"); });
  std::printf("shell open of cmd.exe, waited for       %9.1f ms   started with CreateProcess and waited %.1f ms "
              "(%.2fx)\n",
              shellWait * 1e3, processWait * 1e3, shellWait / processWait);
}

void HiddenWindowTexts() {
  const int texts = 50;
  AP_ProgressThreadDlg dlg("Hidden", nullptr, false, false);
  const double threaded = MedianSeconds(kRuns, [&] {
    for (int i = 0; i < texts; ++i) dlg.SetText("working", true);
  });
  HWND own = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 200, 50, nullptr, nullptr, nullptr, nullptr);
  Require(own != nullptr, "a window of this thread");
  const double direct = MedianSeconds(kRuns, [&] {
    for (int i = 0; i < texts; ++i) SetWindowTextA(own, "working");
  });
  DestroyWindow(own);
  std::printf("%d texts on the hidden progress window %9.1f us   on a window of this thread %.1f us (%.1fx)\n", texts,
              threaded * 1e6, direct * 1e6, threaded / direct);
}

}  // namespace

int main() {
  ProgressReports();
  ShellWait();
  HiddenWindowTexts();
  return 0;
}
