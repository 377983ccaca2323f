// The failure record a failed QX_Status owns.
#pragma once
#include "QX_String.h"

#include <cstdint>

// Holds a description, a message id and a numeric code as independent values behind virtual
// accessors. A part that is not given stays empty or 0. The record's existence, not its contents,
// is what makes a status fail.
class QX_StatusError {
 public:
  QX_StatusError() : mCode(0) {}
  explicit QX_StatusError(int32_t code) : mCode(code) {}
  QX_StatusError(const char* desc, int32_t code) : mDesc(desc), mCode(code) {}
  virtual ~QX_StatusError() {}

  virtual QX_String GetDesc() const { return mDesc; }
  virtual void SetDesc(const QX_String& desc) { mDesc = desc; }
  virtual int32_t GetCode() const { return mCode; }
  virtual void SetCode(int32_t code) { mCode = code; }
  virtual void SetMsgId(const QX_String& id) { mMsgId = id; }
  virtual QX_String GetMsgId() const { return mMsgId; }

 private:
  QX_String mDesc;
  QX_String mMsgId;
  int32_t mCode;
};
