// A test's own seam in the engine's file writes: while alive, every write to
// a database file or a journal is shown to a function first, which may
// refuse it (the write then fails as a failing disk's would). A roll-back's
// cut of a file to its old length always passes.
#pragma once
#include "QX_DbFileSeam.h"
#include "QX_DbJournal.h"
#include "QX_Seam.h"

#include <cstdint>
#include <functional>

class WriteSeam : public QX_DbFileSeam {
 public:
  typedef std::function<bool(const char* path, int64_t offset, const void* data, int32_t length)> OnWriteFn;
  explicit WriteSeam(OnWriteFn on_write);
  WriteSeam(const WriteSeam&) = delete;
  WriteSeam& operator=(const WriteSeam&) = delete;

  bool OnWrite(const char* path, int64_t offset, const void* data, int32_t length) override {
    return mOnWrite(path, offset, data, length);
  }
  bool OnTruncate(const char*, int64_t) override { return true; }
  void OnFlush(const char*) override {}

 private:
  OnWriteFn mOnWrite;
  // After what it calls, so the engine never sees a half-made seam.
  QX_SeamOverride<QX_DbFileSeam*> mInstalled{QX_DbJournal::sFileSeam, this};
};
