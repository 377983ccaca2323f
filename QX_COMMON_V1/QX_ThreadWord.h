// A 32-bit value of each thread's own, in one of the system's thread-local
// slots. The compiler's thread_local reaches its variables through the
// threads library's key table, under a spin lock and with the last error
// saved and restored, at every access; a read of a record asks several such
// values, and a scan of a table spent a tenth of its time there.
#pragma once
#include <cstdint>

class QX_ThreadWord {
 public:
  // The slot is the process's until it ends: a thread still running while
  // the process's statics go must find its slot there.
  QX_ThreadWord();
  QX_ThreadWord(const QX_ThreadWord&) = delete;
  QX_ThreadWord& operator=(const QX_ThreadWord&) = delete;

  // Zero on a thread that never set it.
  uint32_t Get() const;
  void Set(uint32_t value);

 private:
  uint32_t mSlot;
};
