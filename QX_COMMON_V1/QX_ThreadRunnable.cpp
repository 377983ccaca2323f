#include "QX_ThreadRunnable.h"

#include "QX_Assert.h"

namespace {

bool HandleWait(QX_Handle& thread, uint32_t milliseconds) { return thread.Wait(milliseconds); }

HANDLE SystemThread(LPTHREAD_START_ROUTINE routine, void* object) {
  return CreateThread(nullptr, 0, routine, object, 0, nullptr);
}

}  // namespace

QX_AtomicSeam<QX_ThreadRunnable::EndWait> QX_ThreadRunnable::sEndWait{HandleWait};
QX_AtomicSeam<QX_ThreadRunnable::CreateFn> QX_ThreadRunnable::sCreate{SystemThread};

QX_ThreadRunnable::QX_ThreadRunnable() { SetState(QXTHREAD_STOPPED); }

QX_ThreadRunnable::~QX_ThreadRunnable() { QX_ASSERT(GetState() == QXTHREAD_STOPPED); }

int32_t QX_ThreadRunnable::GetState() {
  QX_MutexLock<QX_Mutex<int32_t>> hold(mState);
  return *mState.Value();
}

void QX_ThreadRunnable::SetState(int32_t state) {
  QX_MutexLock<QX_Mutex<int32_t>> hold(mState);
  *mState.Value() = state;
}

bool QX_ThreadRunnable::Start() {
  if (mThread.IsValid()) {
    // A thread in the stopped state has left Run and is only exiting.
    if (GetState() != QXTHREAD_STOPPED || !mThread.Wait(INFINITE)) return false;
    mThread.Close();
  }
  SetState(QXTHREAD_STARTING);
  HANDLE thread = sCreate(Routine, this);
  if (!thread) {
    SetState(QXTHREAD_STOPPED);
    return false;
  }
  mThread.Attach(thread);
  return true;
}

DWORD WINAPI QX_ThreadRunnable::Routine(void* object) {
  QX_ThreadRunnable* self = static_cast<QX_ThreadRunnable*>(object);
  bool run;
  {
    QX_MutexLock<QX_Mutex<int32_t>> hold(self->mState);
    int32_t* state = self->mState.Value();
    // A stop asked before the thread got going means no work at all.
    run = *state == QXTHREAD_STARTING;
    if (run) *state = QXTHREAD_RUNNING;
  }
  int32_t result = run ? self->Run() : 0;
  // The last touch of the object: the owner may delete it once it reads this.
  self->SetState(QXTHREAD_STOPPED);
  return static_cast<DWORD>(result);
}

bool QX_ThreadRunnable::Stop(uint32_t milliseconds) {
  int32_t was;
  {
    QX_MutexLock<QX_Mutex<int32_t>> hold(mState);
    was = *mState.Value();
    if (was != QXTHREAD_STOPPED) *mState.Value() = QXTHREAD_STOP_ASKED;
    if (was == QXTHREAD_SUSPENDED) ResumeThread(mThread.GetHandle());
  }
  if (!mThread.IsValid()) return true;
  if (!sEndWait(mThread, milliseconds)) return false;
  mThread.Close();
  // A thread the system gave a handle and then ended before it ran Routine
  // (out of resources) never said it stopped; it has ended all the same.
  SetState(QXTHREAD_STOPPED);
  return true;
}

bool QX_ThreadRunnable::IsAlive() { return mThread.IsValid() && !mThread.Wait(0); }

int32_t QX_ThreadRunnable::Suspend() {
  QX_MutexLock<QX_Mutex<int32_t>> hold(mState);
  if (!mThread.IsValid() || *mState.Value() != QXTHREAD_RUNNING) return -1;
  *mState.Value() = QXTHREAD_SUSPENDED;
  return static_cast<int32_t>(SuspendThread(mThread.GetHandle()));
}

int32_t QX_ThreadRunnable::Resume() {
  QX_MutexLock<QX_Mutex<int32_t>> hold(mState);
  if (!mThread.IsValid() || *mState.Value() != QXTHREAD_SUSPENDED) return 0;
  *mState.Value() = QXTHREAD_RUNNING;
  return static_cast<int32_t>(ResumeThread(mThread.GetHandle()));
}

int32_t QX_ThreadRunnable::GetPriority() {
  QX_MutexLock<QX_Mutex<int32_t>> hold(mState);
  if (!mThread.IsValid() || *mState.Value() != QXTHREAD_RUNNING) return 0xFFFF;
  return GetThreadPriority(mThread.GetHandle());
}

bool QX_ThreadRunnable::SetPriority(int32_t priority) {
  QX_MutexLock<QX_Mutex<int32_t>> hold(mState);
  if (!mThread.IsValid() || *mState.Value() != QXTHREAD_RUNNING) return false;
  return SetThreadPriority(mThread.GetHandle(), priority) != 0;
}
