// Finds a top-level window of a process by its title, as a user finds a
// dialog on the screen: visible and titled exactly so.
#pragma once
#include <windows.h>

#include <atomic>
#include <string>

HWND FindTopWindow(unsigned long processId, const std::string& title);
// Looks again every few milliseconds; null once the time is up or stop is
// set.
HWND WaitForTopWindow(unsigned long processId, const std::string& title, int timeoutMs,
                      const std::atomic<bool>& stop);
