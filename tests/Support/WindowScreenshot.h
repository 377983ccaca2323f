// Saves what a window shows on the screen as a bitmap file under the build
// folder, for people to look at; tests never compare the pixels.
#pragma once
#include <windows.h>

#include <string>

// Answers the file's path, empty when nothing could be saved. A window of
// another thread of this process is copied by that thread, between the
// messages it takes.
std::string SaveWindowScreenshot(HWND window, const char* name);

// Waits until the thread of window (of this or another process) has ended
// the message it was handling, then has the window and its children paint
// what they still owe; false when the thread is still busy after timeoutMs.
bool WaitForWindowPainted(HWND window, int timeoutMs);
