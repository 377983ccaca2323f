// Prints how quickly hostile or ending input is answered, figures the tests
// check only for what the answer says:
// - an XML document declaring nested entities (a billion laughs when
//   expanded) refused, beside a plain document of the same size parsed;
// - a listening port stopped with its accept thread, twice, beside a bare
//   listening socket closed.
// Each figure is the median of the runs.
#include "BenchCheck.h"
#include "LoopbackListener.h"
#include "QXXML_Document.h"
#include "QX_Status.h"

#include <winsock2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kRuns = 21;

std::string EntityBomb() {
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
  for (int i = 1; i < 10; ++i) {
    text += " <!ENTITY lol" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) text += "&lol" + (i > 1 ? std::to_string(i - 1) : std::string()) + ";";
    text += "\">\n";
  }
  return text + "]>\n<lolz>&lol9;</lolz>";
}

double Parse(const std::string& text, bool refused) {
  return MedianSeconds(kRuns, [&] {
    QXU_ThreadStatus().Reset();
    QXXML::Document doc;
    doc.Parse(text.c_str(), static_cast<int32_t>(text.size()));
    Require(QXU_ThreadStatus().Ok() != refused, refused ? "the entity document is refused" : "the plain document parses");
    QXU_ThreadStatus().Reset();
  });
}

}  // namespace

int main() {
  const std::string bomb = EntityBomb();
  std::string plain = "<?xml version=\"1.0\"?>\n<lolz>";
  while (plain.size() + 8 < bomb.size()) plain += "<a>l</a>";
  plain += "</lolz>";
  const double refused = Parse(bomb, true);
  const double parsed = Parse(plain, false);
  std::printf("entity document of %zu bytes refused    %9.1f us   plain document of %zu bytes parsed %9.1f us (%.2fx)\n",
              bomb.size(), refused * 1e6, plain.size(), parsed * 1e6, refused / parsed);

  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  std::vector<double> first, second;
  for (int i = 0; i < kRuns; ++i) {
    LoopbackListener listener;
    QX_Status status;
    Require(listener.ListenOnFreePort(status) != 0, "listen on a free port");
    auto start = std::chrono::steady_clock::now();
    listener.Stop(status);
    first.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    listener.Stop(status);
    second.push_back(Seconds(start));
    Require(status, "stop the listener");
  }
  std::sort(first.begin(), first.end());
  std::sort(second.begin(), second.end());
  const double bare = MedianSeconds(kRuns, [] {
    SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Require(bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(socket, 5) == 0,
            "a bare listening socket");
    closesocket(socket);
  });
  std::printf("listening port stopped                 %9.1f us   again %.1f us; bare socket opened and closed %.1f us "
              "(%.1fx)\n",
              first[kRuns / 2] * 1e6, second[kRuns / 2] * 1e6, bare * 1e6, first[kRuns / 2] / bare);
  WSACleanup();
  return 0;
}
