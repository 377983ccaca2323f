// The layout and image editors open over the top left corner of the window
// that opened them, so that the page they were opened from stays in view
// beside them.
#pragma once
#include <windows.h>

// Moves the window, keeping its size, to its owner's top left corner; a
// window without an owner stays where it is.
void AP_MoveToOwnerCorner(HWND window);
