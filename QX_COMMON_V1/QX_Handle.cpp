/*
 * Keeps one handle through three steps: Attach takes it over, Wait turns the outcome of a wait
 * into yes or no, and Close returns it to the system.
 */
#include "QX_Handle.h"

#include "QX_Assert.h"
#include "QX_Status.h"

void QX_Handle::Attach(HANDLE handle) {
  QX_ASSERT(mHandle == INVALID_HANDLE_VALUE);
  mHandle = handle;
}

void QX_Handle::Close() {
  if (!IsValid()) return;
  CloseHandle(mHandle);
  // Marks the object empty, so a second Close, such as the destructor's, does nothing.
  mHandle = INVALID_HANDLE_VALUE;
}

bool QX_Handle::Wait(uint32_t milliseconds) {
  switch (WaitForSingleObject(mHandle, milliseconds)) {
    case WAIT_OBJECT_0:
      return true;
    case WAIT_TIMEOUT:
      return false;
    case WAIT_ABANDONED:
      QXU_ThreadStatus().SetDesc("Handle abandoned");
      return false;
    default:
      QXU_StatusFromSystemError(QXU_ThreadStatus(), GetLastError());
      return false;
  }
}
