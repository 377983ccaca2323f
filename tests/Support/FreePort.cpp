#include "FreePort.h"

#include <winsock2.h>

int32_t FreeTcpPort() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 0;
  SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // The program's server listens on every address, so the port must be free
  // on all of them, not on loopback only.
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  int length = sizeof(address);
  int32_t port = 0;
  if (probe != INVALID_SOCKET && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (probe != INVALID_SOCKET) closesocket(probe);
  WSACleanup();
  return port;
}
