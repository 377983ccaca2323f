// The sync server's events since the recorder was made, read from the event
// history without their time stamps.
#pragma once
#include "AP_SocketServer.h"

#include <string>
#include <vector>

class EventRecorder {
 public:
  EventRecorder() { AP_SocketServer::ClearEvents(); }
  ~EventRecorder() { AP_SocketServer::ClearEvents(); }
  std::vector<std::string> Events() {
    std::vector<std::string> events;
    for (int32_t i = 0; i < AP_SocketServer::EventCount(); ++i) {
      std::string line = AP_SocketServer::GetEvent(i).c_str();
      // "hh:mm", two blanks, the text.
      events.push_back(line.size() >= 7 ? line.substr(7) : line);
    }
    return events;
  }
};
