// Where log lines go besides the debugger output.
#pragma once
class QX_Status;
class QX_String;

class QX_LogTarget {
 public:
  virtual ~QX_LogTarget() {}
  virtual void Open(QX_Status& status) = 0;
  virtual void Write(const QX_String& text) = 0;
};
