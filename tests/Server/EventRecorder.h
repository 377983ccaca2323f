// Collects the sync server's events while alive.
#pragma once
#include "AP_EventSink.h"

#include <mutex>
#include <string>
#include <vector>

class EventRecorder : public AP_EventSink {
 public:
  EventRecorder() { Install(this); }
  ~EventRecorder() override { Install(nullptr); }
  void AddEvent(const QX_String& text) override {
    std::lock_guard<std::mutex> hold(mLock);
    mEvents.push_back(text.c_str());
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> hold(mLock);
    return mEvents;
  }

 private:
  std::mutex mLock;
  std::vector<std::string> mEvents;
};
