// Questions to a tab control that may belong to another process (a program
// the test started): its message's buffer then lies in that process.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

std::vector<std::string> TabTitles(HWND tabControl);
bool TabItemRect(HWND tabControl, int index, RECT& rect);
