// The device end of one connection to the socket server, driven on the
// caller's thread: sends a transaction and pumps until the answer arrives.
#pragma once
#include "QX_Status.h"

#include <cstdint>
#include <string>

class QX_PortTCPIP_WIN32;
class QX_TxnReaderWriter;

class DeviceEnd {
 public:
  explicit DeviceEnd(int32_t port);
  ~DeviceEnd();
  DeviceEnd(const DeviceEnd&) = delete;
  DeviceEnd& operator=(const DeviceEnd&) = delete;

  // Sends bytes as one transaction and waits up to timeout_ms for the
  // answer; its bytes, or false with the status failed or the time up.
  bool Exchange(const std::string& request, std::string& answer, int timeout_ms = 60000);
  // True when the server answers a ping as it should.
  bool Ping(int timeout_ms = 15000);
  // Bytes straight onto the connection, past the block protocol.
  bool SendRaw(const std::string& bytes);

  QX_Status status;

 private:
  QX_PortTCPIP_WIN32* mPort;
  QX_TxnReaderWriter* mRw;
};
