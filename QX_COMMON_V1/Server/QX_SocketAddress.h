// An IPv4 address held as the Sockets API structure, as dotted text and as a
// host name; a text is worked out when first asked for.
#pragma once
#include <winsock2.h>

#include "QX_String.h"

#include <cstdint>

class QX_SocketAddress {
 public:
  QX_SocketAddress(const char* host, uint16_t port);
  QX_SocketAddress(const QX_SocketAddress& other);
  QX_SocketAddress& operator=(const QX_SocketAddress&) = delete;

  // Three dots and no letters make a dotted address; anything else is a name.
  void SetHost(const char* host);
  QX_String DottedAddress();
  QX_String HostName();
  void GetSockAddr();
  const sockaddr_in& SockAddr() const { return mSockAddr; }

 private:
  sockaddr_in mSockAddr;
  QX_String mDotted;
  QX_String mHostName;
  uint16_t mPort;
};

// The first IPv4 address of a host name as dotted text; empty when unknown.
QX_String QXU_HostToDotted(const char* name);
// The official name of a dotted address; empty when unknown.
QX_String QXU_DottedToHostName(const char* dotted);
