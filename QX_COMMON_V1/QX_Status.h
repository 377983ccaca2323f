// How operations report failure: the first argument of every operation that
// can fail. Ok while it holds no error record.
#pragma once
#include "QX_String.h"

#include <cstdint>

class QX_StatusError;

class QX_Status {
 public:
  QX_Status() : mError(nullptr) {}
  explicit QX_Status(const char* desc);
  QX_Status(const QX_Status& other);
  virtual ~QX_Status();
  QX_Status& operator=(const QX_Status& other);

  bool Ok() const { return mError == nullptr; }
  void SetDesc(const QX_String& status_desc);
  void SetCode(int32_t code);
  void SetError(const QX_String& desc, const QX_String& msgId);
  QX_String Description() const;
  QX_String GetMsgId() const;
  int32_t GetCode() const;
  // Fail with desc, or with other's failure, only while nothing has failed
  // yet: the first failure is the cause, and what a caller notices after it
  // (a step that could not go on, a cleanup run on a status of its own) must
  // not hide it. An Ok other leaves the status as it is.
  void KeepFirstError(const QX_String& desc);
  void KeepFirstError(const QX_Status& other);

  virtual void Reset();
  // A progress report from a long operation; false asks it to stop.
  virtual bool Progress(const char* text, int current, int total);
  virtual void Notify(void* arg);

 private:
  QX_StatusError* mError;
};

// The calling thread's own status, made on first use.
QX_Status& QXU_ThreadStatus();
// Moves a failure of the thread status into status; true when status has
// failed afterwards.
bool QXU_TakeThreadStatus(QX_Status& status);
// Fails status with the system's text for a Win32 error code.
void QXU_StatusFromSystemError(QX_Status& status, uint32_t code);
void QXU_ThreadStatusInit();
void QXU_ThreadStatusFreeAll();
