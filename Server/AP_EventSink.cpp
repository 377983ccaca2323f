/*
 * Hands each event to the installed sink, or logs it; the atomic pointer lets Install and Add run
 * on different threads.
 */
#include "AP_EventSink.h"

#include "QX_Log.h"

#include <atomic>

namespace {
std::atomic<AP_EventSink*> gSink{nullptr};
}

void AP_EventSink::Install(AP_EventSink* sink) { gSink.store(sink); }

void AP_EventSink::Add(const QX_String& text) {
  AP_EventSink* sink = gSink.load();
  if (sink) {
    sink->AddEvent(text);
    return;
  }
  QXU_Log("%s", text.c_str());
}
