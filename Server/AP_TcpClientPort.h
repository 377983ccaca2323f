// The client's connecting TCP port; deleting it shuts the connection down
// in both directions.
#pragma once
#include "QX_PortTCPIP_WIN32.h"

class AP_TcpClientPort : public QX_PortTCPIP_WIN32 {
 public:
  // A host whose text starts with a non-zero number is a dotted address;
  // anything else is looked up by name.
  void Open(QX_Status& status, const char* host, int32_t port);

 private:
  QX_String mDotted;
};
