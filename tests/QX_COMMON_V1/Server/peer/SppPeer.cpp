// Test peer: connects to 127.0.0.1:<port>, receives one packet through the
// block protocol and sends it straight back. Exit code 0 on success.
//   spp_peer <port> <compress 0|1> <chunk file prefix>
#include "QX_Assert.h"
#include "QX_PktBuf.h"
#include "QX_PktRwSpp.h"
#include "QX_PortTCPIP_WIN32.h"
#include "QX_Status.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A box would hang the test that started this program.
bool ReportAssert(const char* expression, const char* file, int line) {
  fprintf(stderr, "assertion %s at %s:%d\n", expression, file, line);
  exit(3);
}

bool Run(QX_Status& status, QX_PktRwSpp& rw, bool (QX_PktRwSpp::*done)()) {
  while (status.Ok() && !(rw.*done)()) rw.HandleEvent(status, 1);
  return status.Ok();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 1;
  QX_SetAssertHandler(ReportAssert);
  QX_PktRwSpp::sBlockSize = 50000;
  QX_PktRwSpp::sIdleTimeoutSeconds = 20;
  QX_Status status;
  QX_PortTCPIP_WIN32* port = new QX_PortTCPIP_WIN32();
  port->Connect(status, "127.0.0.1", atoi(argv[1]));
  QX_PktRwSpp rw(port, 20000, QX_Path((std::string(argv[3]) + ".tmp").c_str()), argv[2][0] == '1');
  rw.Open(status);
  if (Run(status, rw, &QX_PktRwSpp::IsReadComplete)) {
    QX_PktBuf* pkt = nullptr;
    bool own = true;
    rw.TakeReadPkt(pkt, own);
    rw.Write(status, pkt, true);
    Run(status, rw, &QX_PktRwSpp::IsWriteComplete);
  }
  if (!status.Ok()) fprintf(stderr, "%s\n", status.Description().c_str());
  return status.Ok() ? 0 : 2;
}
