// Saves what a window shows on the screen as a bitmap file under the build
// folder, for people to look at; tests never compare the pixels.
#pragma once
#include <windows.h>

#include <string>

// Answers the file's path, empty when nothing could be saved.
std::string SaveWindowScreenshot(HWND window, const char* name);
