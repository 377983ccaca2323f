/*
 * Keeps a failure as an optional heap record: a status is Ok while the pointer is null, and the
 * setters create the record on demand. The second half gives each thread a status of its own
 * through a TLS slot and also links it into a global list, so that all of them can be freed
 * together. References handed out by QXU_ThreadStatus end with QXU_ThreadStatusFreeAll, which
 * deletes the statuses and gives the slot back.
 */
#include "QX_Status.h"

#include "QX_Assert.h"
#include "QX_Mem.h"
#include "QX_StatusError.h"

#include <windows.h>

QX_Status::QX_Status(const char* desc) : mError(nullptr) { SetDesc(desc); }

// mError has to be null first, because the assignment deletes or reuses what it points to.
QX_Status::QX_Status(const QX_Status& other) : mError(nullptr) { *this = other; }

QX_Status::~QX_Status() { delete mError; }

QX_Status& QX_Status::operator=(const QX_Status& other) {
  if (this == &other) return *this;
  if (other.Ok()) {
    delete mError;
    mError = nullptr;
    return *this;
  }
  SetCode(other.GetCode());
  // SetError also accepts an empty description, which a status failed by code alone has and which
  // SetDesc asserts against.
  SetError(other.Description(), other.GetMsgId());
  return *this;
}

void QX_Status::SetDesc(const QX_String& status_desc) {
  QX_ASSERT(!status_desc.IsEmpty());
  if (mError)
    mError->SetDesc(status_desc);
  else
    mError = QX_NEW QX_StatusError(status_desc.c_str(), 0);
}

// Even code 0 creates a record, so an Ok status fails whatever the code.
void QX_Status::SetCode(int32_t code) {
  if (mError)
    mError->SetCode(code);
  else
    mError = QX_NEW QX_StatusError(code);
}

void QX_Status::SetError(const QX_String& desc, const QX_String& msgId) {
  if (!mError) mError = QX_NEW QX_StatusError();
  mError->SetDesc(desc);
  mError->SetMsgId(msgId);
}

void QX_Status::KeepFirstError(const QX_String& desc) {
  if (Ok()) SetDesc(desc);
}

void QX_Status::KeepFirstError(const QX_Status& other) {
  if (Ok()) *this = other;
}

QX_String QX_Status::Description() const { return mError ? mError->GetDesc() : QX_String(); }
QX_String QX_Status::GetMsgId() const { return mError ? mError->GetMsgId() : QX_String(); }
int32_t QX_Status::GetCode() const { return mError ? mError->GetCode() : 0; }

void QX_Status::Reset() {
  delete mError;
  mError = nullptr;
}

bool QX_Status::Progress(const char*, int, int) { return true; }
void QX_Status::Notify(void*) {}

// ---- per-thread statuses ------------------------------------------------------

namespace {

struct ThreadStatusNode {
  ThreadStatusNode* next;
  QX_Status* status;
};

DWORD gSlot = TLS_OUT_OF_INDEXES;
INIT_ONCE gSlotOnce = INIT_ONCE_STATIC_INIT;
SRWLOCK gListLock = SRWLOCK_INIT;
ThreadStatusNode* gNodes;

BOOL CALLBACK AllocSlot(PINIT_ONCE, PVOID, PVOID*) {
  gSlot = TlsAlloc();
  // Returning FALSE leaves the one-time initialisation undone, so a later call tries again.
  return gSlot != TLS_OUT_OF_INDEXES;
}

}  // namespace

void QXU_ThreadStatusInit() { InitOnceExecuteOnce(&gSlotOnce, AllocSlot, nullptr, nullptr); }

QX_Status& QXU_ThreadStatus() {
  QXU_ThreadStatusInit();
  ThreadStatusNode* node = static_cast<ThreadStatusNode*>(TlsGetValue(gSlot));
  if (!node) {
    node = QX_NEW ThreadStatusNode;
    node->status = QX_NEW QX_Status;
    // The lock guards only the shared list; the node itself is reached through this thread's slot.
    AcquireSRWLockExclusive(&gListLock);
    node->next = gNodes;
    gNodes = node;
    ReleaseSRWLockExclusive(&gListLock);
    TlsSetValue(gSlot, node);
  }
  return *node->status;
}

bool QXU_TakeThreadStatus(QX_Status& status) {
  QX_Status& own = QXU_ThreadStatus();
  if (own.Ok()) return !status.Ok();
  // When the caller passed the thread status itself there is nothing to move, and the reset would
  // wipe out the failure. Otherwise the thread's failure replaces whatever status held.
  if (&own != &status) {
    status = own;
    own.Reset();
  }
  return true;
}

void QXU_StatusFromSystemError(QX_Status& status, uint32_t code) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in text, hence the
  // cast and the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 as they are, since
  // no arguments are given.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text),
                           0, nullptr);
  if (n > 0 && text) status.SetDesc(text);
  if (text) LocalFree(text);
  // A code without a system text still fails the status, if only by its number.
  status.SetCode(static_cast<int32_t>(code));
}

void QXU_ThreadStatusFreeAll() {
  AcquireSRWLockExclusive(&gListLock);
  // The list is detached under the lock and then freed outside it.
  ThreadStatusNode* node = gNodes;
  gNodes = nullptr;
  ReleaseSRWLockExclusive(&gListLock);
  while (node) {
    ThreadStatusNode* next = node->next;
    delete node->status;
    delete node;
    node = next;
  }
  if (gSlot != TLS_OUT_OF_INDEXES) {
    TlsFree(gSlot);
    gSlot = TLS_OUT_OF_INDEXES;
    // A fresh once-block lets a later QXU_ThreadStatusInit allocate a new slot.
    gSlotOnce = INIT_ONCE_STATIC_INIT;
  }
}
