// A source of text input (a scanner or a similar device) that feeds the
// active window. Every operation does nothing in the base, which is the
// source of a program without such a device.
#pragma once
#include "QX_Object.h"
#include "QX_String.h"

class QX_InputSource : public QX_Object {
  QX_DECLARE_TYPE(QX_InputSource, QX_Object)
 public:
  virtual void Close() {}
  virtual bool HasData() { return false; }
  virtual QX_String GetData() { return QX_String(); }
  virtual void Disable() {}
  // Asks the source to post message to window (a window handle) when text
  // arrives.
  virtual void Enable(void* window, unsigned message) {
    (void)window;
    (void)message;
  }
};
