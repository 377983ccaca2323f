// Holds keys down for the calling thread while alive (Shift for Shift+Tab,
// Ctrl for Ctrl+V). Posted key messages would not change the key state that
// GetKeyState reads, so the state is set directly.
#pragma once
#include <initializer_list>

class HeldKeys {
 public:
  explicit HeldKeys(std::initializer_list<int> virtualKeys);
  ~HeldKeys();
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  unsigned char mSaved[256];
};
