/*
 * Saves the thread's key table, sets the down bit, 0x80, for the given keys, and restores the
 * table at the end.
 */
#include "HeldKeys.h"

#include <windows.h>

#include <cstring>

HeldKeys::HeldKeys(std::initializer_list<int> virtualKeys) {
  GetKeyboardState(mSaved);
  unsigned char state[256];
  memcpy(state, mSaved, sizeof state);
  for (int key : virtualKeys) state[key] |= 0x80;
  SetKeyboardState(state);
}

HeldKeys::~HeldKeys() { SetKeyboardState(mSaved); }
