// Where the sync server's events go: the socket server's history once it
// runs; until one is installed, the application log.
#pragma once
#include "QX_String.h"

class AP_EventSink {
 public:
  virtual ~AP_EventSink() {}
  virtual void AddEvent(const QX_String& text) = 0;

  // The sink for every later AddEvent; null returns to the log. The caller
  // keeps the sink alive while it is installed.
  static void Install(AP_EventSink* sink);
  static void Add(const QX_String& text);
};
