// A seam: what the program reaches a clock, the shell, the system or a pause
// through (a function, or a plain value such as a wait), so that a test can
// put its own in for the length of one scope. The program calls a function
// seam as it would the function and reads a value seam with Get; nothing but
// QX_SeamOverride changes a seam. docs/test-seams.md says how tests use them.
#pragma once

#include <atomic>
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
  T Exchange(T replacement) { return std::exchange(mCurrent, replacement); }

  T mCurrent;
};

// A seam that threads of the program read while a test may put its own in
// or take it out (a server's connection threads, a listener's accept
// thread): used as QX_Seam is, but what it holds is read and swapped
// atomically, so a reader gets the old one or the new one, never a torn
// one. T is a function pointer or a plain value.
template <typename T>
class QX_AtomicSeam {
 public:
  typedef T Value;

  constexpr explicit QX_AtomicSeam(T real) : mCurrent(real) {}
  QX_AtomicSeam(const QX_AtomicSeam&) = delete;
  QX_AtomicSeam& operator=(const QX_AtomicSeam&) = delete;

  T Get() const { return mCurrent.load(); }

  template <typename... Args>
  auto operator()(Args&&... args) const -> decltype(std::declval<T>()(std::forward<Args>(args)...)) {
    return mCurrent.load()(std::forward<Args>(args)...);
  }

 private:
  friend class QX_SeamOverride<T>;
  T Exchange(T replacement) { return mCurrent.exchange(replacement); }

  std::atomic<T> mCurrent;
};

// Puts a replacement into a seam and, when the scope ends, what was there
// before; overrides of one seam nest. For a QX_Seam: set before the threads
// that read it start, and end after they have ended.
template <typename T>
class QX_SeamOverride {
 public:
  // The replacement's type is taken from the seam, so a function or a
  // lambda without captures converts to it.
  QX_SeamOverride(QX_Seam<T>& seam, typename QX_Seam<T>::Value replacement)
      : QX_SeamOverride(&seam, &Swap<QX_Seam<T>>, replacement) {}
  QX_SeamOverride(QX_AtomicSeam<T>& seam, typename QX_AtomicSeam<T>::Value replacement)
      : QX_SeamOverride(&seam, &Swap<QX_AtomicSeam<T>>, replacement) {}
  ~QX_SeamOverride() { mSwap(mSeam, mSaved); }
  QX_SeamOverride(const QX_SeamOverride&) = delete;
  QX_SeamOverride& operator=(const QX_SeamOverride&) = delete;

 private:
  // Puts value into the seam and returns what it held.
  typedef T (*SwapFn)(void* seam, T value);

  template <typename Seam>
  static T Swap(void* seam, T value) {
    return static_cast<Seam*>(seam)->Exchange(value);
  }

  QX_SeamOverride(void* seam, SwapFn swap, T replacement) : mSeam(seam), mSwap(swap), mSaved(swap(seam, replacement)) {}

  void* const mSeam;
  const SwapFn mSwap;
  const T mSaved;
};
