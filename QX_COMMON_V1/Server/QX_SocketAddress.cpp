/*
 * Turns a host given as a name or as dotted text into the forms the Sockets API needs. SetHost
 * settles the dotted text, looking a name up at once, while the reverse lookup waits for HostName.
 * The binary structure stays zeroed until GetSockAddr fills it from the dotted text, so that call
 * comes before SockAddr is used.
 */
#include "QX_SocketAddress.h"

#include <cctype>
#include <cstring>

QX_SocketAddress::QX_SocketAddress(const char* host, uint16_t port) : mSockAddr(), mPort(port) { SetHost(host); }

QX_SocketAddress::QX_SocketAddress(const QX_SocketAddress& other)
    : mSockAddr(other.mSockAddr), mDotted(other.mDotted), mPort(other.mPort) {}

void QX_SocketAddress::SetHost(const char* host) {
  if (!host) return;
  int dots = 0, letters = 0;
  for (const char* p = host; *p; ++p) {
    // The cast matters: isalpha is undefined for the negative values a signed char may hold.
    if (*p == '.') ++dots;
    if (isalpha(static_cast<unsigned char>(*p))) ++letters;
  }
  if (dots == 3 && letters == 0) {
    mDotted = host;
  } else {
    mHostName = host;
    mDotted = QXU_HostToDotted(host);
  }
}

QX_String QX_SocketAddress::DottedAddress() {
  if (mDotted.IsEmpty()) mDotted = inet_ntoa(mSockAddr.sin_addr);
  return mDotted;
}

QX_String QX_SocketAddress::HostName() {
  if (mHostName.IsEmpty()) mHostName = QXU_DottedToHostName(DottedAddress().c_str());
  return mHostName;
}

void QX_SocketAddress::GetSockAddr() {
  memset(&mSockAddr, 0, sizeof(mSockAddr));
  mSockAddr.sin_family = AF_INET;
  mSockAddr.sin_addr.s_addr = inet_addr(mDotted.c_str());
  mSockAddr.sin_port = htons(mPort);
}

QX_String QXU_HostToDotted(const char* name) {
  if (!name) return QX_String();
  hostent* entry = gethostbyname(name);
  if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list[0]) return QX_String();
  const unsigned char* a = reinterpret_cast<const unsigned char*>(entry->h_addr_list[0]);
  return QXU_Format("%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
}

QX_String QXU_DottedToHostName(const char* dotted) {
  if (!dotted) return QX_String();
  unsigned long address = inet_addr(dotted);
  hostent* entry = gethostbyaddr(reinterpret_cast<const char*>(&address), 4, AF_INET);
  if (!entry || !entry->h_name) return QX_String();
  // The entry belongs to the Sockets library and a later lookup may overwrite it, so the name is
  // copied out here.
  return entry->h_name;
}
