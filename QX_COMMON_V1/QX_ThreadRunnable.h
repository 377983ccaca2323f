// Base of the library's thread objects: one thread at a time runs the
// subclass's Run, with a small state machine under the object's own lock.
//
// A thread is never ended by force: ending it in the middle of a database
// write corrupts the file, and can leave the allocator or a log lock held.
// Stop asks, and a long-running Run looks at the state and returns once it
// reads QXTHREAD_STOP_ASKED. Only the owner closes the thread handle, after
// the thread has ended, so the handle never goes away under a wait.
#pragma once
#include "QX_Handle.h"
#include "QX_Mutex.h"
#include "QX_Object.h"
#include "QX_Seam.h"

#include <cstdint>

enum {
  QXTHREAD_STOPPED = 1,
  QXTHREAD_STARTING = 2,
  QXTHREAD_RUNNING = 4,
  QXTHREAD_SUSPENDED = 8,
  QXTHREAD_STOP_ASKED = 16,
};

class QX_ThreadRunnable : public QX_Object {
  QX_DECLARE_TYPE(QX_ThreadRunnable, QX_Object)

 public:
  // The wait of Stop for the thread to end (the handle's own Wait), given the
  // milliseconds Stop was given. Any thread may stop an object while a test
  // puts its own wait in.
  typedef bool (*EndWait)(QX_Handle& thread, uint32_t milliseconds);
  static QX_AtomicSeam<EndWait> sEndWait;
  // What Start makes its thread with (CreateThread running routine with
  // object): the thread, or null when none could be made. The accept
  // threads of listeners start objects while a test puts its own in.
  typedef HANDLE (*CreateFn)(LPTHREAD_START_ROUTINE routine, void* object);
  static QX_AtomicSeam<CreateFn> sCreate;

  QX_ThreadRunnable();
  // The thread must have ended (state stopped): it uses the object.
  ~QX_ThreadRunnable() override;
  QX_ThreadRunnable(const QX_ThreadRunnable&) = delete;
  QX_ThreadRunnable& operator=(const QX_ThreadRunnable&) = delete;

  int32_t GetState();
  void SetState(int32_t state);

  // Starts a thread that runs Run and ends with its result as exit code.
  // False while an earlier thread of this object is still alive, or when no
  // thread could be made.
  virtual bool Start();
  // Asks the thread to stop (resuming it when suspended) and waits up to the
  // time for it to end. True when no thread of this object is alive any more
  // (the state is then stopped, also for a thread that ended before it ran);
  // false leaves the thread running and the object in use by it.
  bool Stop(uint32_t milliseconds);
  // True while a thread of this object has been started and not yet ended,
  // whether or not it ever got to run.
  bool IsAlive();

  // While running: suspends and gives the previous suspend count, else -1.
  int32_t Suspend();
  // While suspended: resumes and gives the previous suspend count, else 0.
  int32_t Resume();
  // The thread's priority while running, else 0xFFFF.
  int32_t GetPriority();
  bool SetPriority(int32_t priority);

 protected:
  // The thread's work.
  virtual int32_t Run() = 0;

 private:
  static DWORD WINAPI Routine(void* object);

  QX_Mutex<int32_t> mState;
  QX_Handle mThread;
};
