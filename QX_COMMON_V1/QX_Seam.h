// A seam: what the program reaches a clock, the shell, the system or a pause
// through (a function, or a plain value such as a wait), so that a test can
// put its own in for the length of one scope. The program calls a function
// seam as it would the function and reads a value seam with Get; nothing but
// QX_SeamOverride changes a seam. docs/test-seams.md says how tests use them.
#pragma once

#include <utility>

template <typename T>
class QX_SeamOverride;

template <typename T>
class QX_Seam {
 public:
  typedef T Value;

  // Constant-initialised, so a seam holds the real one before any code runs.
  constexpr explicit QX_Seam(T real) : mCurrent(real) {}
  QX_Seam(const QX_Seam&) = delete;
  QX_Seam& operator=(const QX_Seam&) = delete;

  const T& Get() const { return mCurrent; }

  template <typename... Args>
  auto operator()(Args&&... args) const -> decltype(std::declval<const T&>()(std::forward<Args>(args)...)) {
    return mCurrent(std::forward<Args>(args)...);
  }

 private:
  friend class QX_SeamOverride<T>;
  T mCurrent;
};

// Puts a replacement into a seam and, when the scope ends, what was there
// before; overrides of one seam nest. Set before the threads that read the
// seam start, and end after they have ended.
template <typename T>
class QX_SeamOverride {
 public:
  // The replacement's type is taken from the seam, so a function or a
  // lambda without captures converts to it.
  QX_SeamOverride(QX_Seam<T>& seam, typename QX_Seam<T>::Value replacement) : mSeam(seam), mSaved(seam.mCurrent) {
    mSeam.mCurrent = replacement;
  }
  ~QX_SeamOverride() { mSeam.mCurrent = mSaved; }
  QX_SeamOverride(const QX_SeamOverride&) = delete;
  QX_SeamOverride& operator=(const QX_SeamOverride&) = delete;

 private:
  QX_Seam<T>& mSeam;
  const T mSaved;
};
