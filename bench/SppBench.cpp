// Prints MB/s of the block protocol for 1, 5 and 50 MB packets over loopback,
// next to raw loopback send/recv through the port and zlib compress and
// uncompress, all measured in the same run. A compressed transfer is set
// beside the bound that compressing while the wire works allows; zlib alone
// on the same packet is measured between its transfers, so that both see
// the same load on a shared machine. A second bound takes the round trip as
// it is beside a thread that compresses: on few cores, overlapping slows the
// exchange it hides compression behind. Under each transfer: where its time
// went, per block, from both ends' counters.
//   spp_bench [port]   (without a port: a free one on 127.0.0.1)
#include "LoopbackListener.h"
#include "QX_Assert.h"
#include "QX_Deflater.h"
#include "QX_Monitor.h"
#include "QX_PktBufMem.h"
#include "QX_PktRwSpp.h"
#include "QX_PortTCPIP_WIN32.h"
#include "QX_Status.h"
#include "SampleData.h"

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const double kMB = 1024.0 * 1024.0;

struct Link {
  QX_PortTCPIP_WIN32* client = nullptr;
  QX_PortTCPIP_WIN32* server = nullptr;
};

bool Connect(LoopbackListener& listener, int32_t port, Link& link) {
  QX_Status status;
  link.client = new QX_PortTCPIP_WIN32();
  link.client->Connect(status, "127.0.0.1", port);
  SOCKET socket = listener.WaitForConnection(10000);
  if (!status.Ok() || socket == INVALID_SOCKET) {
    fprintf(stderr, "connect failed: %s\n", status.Description().c_str());
    return false;
  }
  link.server = new QX_PortTCPIP_WIN32(socket);
  return true;
}

// A line of figures, one per round.
void PrintEachRound(const char* label, const std::vector<double>& figures) {
  printf("%-60s", label);
  for (double figure : figures) printf(" %4.0f", figure);
  printf("\n");
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double RawLoopback(LoopbackListener& listener, int32_t port, const std::vector<uint8_t>& data) {
  Link link;
  if (!Connect(listener, port, link)) return 0;
  auto start = std::chrono::steady_clock::now();
  std::thread writer([&] {
    QX_Status status;
    for (size_t offset = 0; offset < data.size(); offset += 65536)
      link.client->Write(status, data.data() + offset, static_cast<int32_t>(std::min<size_t>(65536, data.size() - offset)));
  });
  std::vector<uint8_t> in(65536);
  size_t have = 0;
  QX_Status status;
  while (have < data.size() && status.Ok()) {
    int32_t n = link.server->Read(status, in.data(), static_cast<int32_t>(in.size()));
    if (n > 0) have += static_cast<size_t>(n);
  }
  writer.join();
  double seconds = Seconds(start);
  delete link.client;
  delete link.server;
  return have == data.size() ? data.size() / kMB / seconds : 0;
}

// Microseconds for a 15-byte message to go out and come back, one at a
// time: the floor under every block of a stop-and-wait exchange. With
// busy_data, a third thread compresses it over and over meanwhile, as the
// packer's worker does while a block awaits its acknowledgement.
double RoundTrip(LoopbackListener& listener, int32_t port, const std::vector<uint8_t>* busy_data = nullptr) {
  Link link;
  if (!Connect(listener, port, link)) return 0;
  std::atomic<bool> done(false);
  std::thread busy([&] {
    if (!busy_data) return;
    std::vector<uint8_t> packed(compressBound(50000));
    QX_Deflater deflater;
    for (size_t offset = 0; !done; offset = (offset + 50000) % (busy_data->size() - 50000)) {
      uLongf length = static_cast<uLongf>(packed.size());
      deflater.Compress(packed.data(), &length, busy_data->data() + offset, 50000);
    }
  });
  const int kTurns = 2000;
  uint8_t message[15] = {0xE3, 0xE3, 0xE3, 0xE3};
  std::thread echo([&] {
    QX_Status status;
    uint8_t in[15];
    for (int turn = 0; turn < kTurns && status.Ok(); ++turn) {
      int32_t have = 0;
      while (have < 15 && status.Ok()) have += std::max(0, link.server->Read(status, in + have, 15 - have));
      link.server->Write(status, in, 15);
    }
  });
  QX_Status status;
  uint8_t in[15];
  auto start = std::chrono::steady_clock::now();
  for (int turn = 0; turn < kTurns && status.Ok(); ++turn) {
    link.client->Write(status, message, 15);
    int32_t have = 0;
    while (have < 15 && status.Ok()) have += std::max(0, link.client->Read(status, in + have, 15 - have));
  }
  double seconds = Seconds(start);
  done = true;
  busy.join();
  echo.join();
  delete link.client;
  delete link.server;
  return seconds / kTurns * 1e6;
}

// Where a transfer's time went: each end's counters, and the processor
// time the whole process had meanwhile.
struct Transfer {
  double rate = 0;
  QX_SppCounters sent, received;
  double cores = 0;
};

// Processor seconds the process has used so far, on all its threads.
double ProcessSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return ((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// One packet from client to server, each end driven on its own thread with
// HandleEvent called back to back (its read waits for bytes while nothing comes),
// or with a pause before every call when pause_ms is given.
Transfer BlockProtocol(LoopbackListener& listener, int32_t port, const std::vector<uint8_t>& data, bool compress,
                       int pause_ms) {
  Transfer result;
  Link link;
  if (!Connect(listener, port, link)) return result;
  QX_PktRwSpp sender(link.client, 20000, QX_Path("BenchSend.tmp"), compress);
  QX_PktRwSpp receiver(link.server, 20000, QX_Path("BenchReceive.tmp"), false);
  QX_Status send_status, receive_status;
  sender.Open(send_status);
  receiver.Open(receive_status);
  QX_PktBufMem* pkt = new QX_PktBufMem(static_cast<int32_t>(data.size()));
  pkt->Write(send_status, 0, data.data(), static_cast<int32_t>(data.size()));

  auto drive = [pause_ms](QX_PktRwSpp& rw, QX_Status& status, bool (QX_PktRwSpp::*done)()) {
    while (status.Ok() && !(rw.*done)()) {
      if (pause_ms) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
      rw.HandleEvent(status, 1);
    }
  };
  // The sending end's thread is up before the clock starts and the clock
  // stops when both ends are done, not once the thread has ended, as a
  // server's connection thread is there before its packet and after it:
  // starting a thread under Wine takes milliseconds and ending one about
  // one, which the transfer counted as its own.
  QX_Monitor go_monitor;
  bool go = false;
  std::chrono::steady_clock::time_point sent;
  std::thread sending([&] {
    {
      std::unique_lock<QX_Monitor> hold(go_monitor);
      go_monitor.Wait(hold, [&] { return go; });
    }
    drive(sender, send_status, &QX_PktRwSpp::IsWriteComplete);
    sent = std::chrono::steady_clock::now();
  });
  const double processor_start = ProcessSeconds();
  auto start = std::chrono::steady_clock::now();
  sender.Write(send_status, pkt, true);
  {
    std::lock_guard<QX_Monitor> hold(go_monitor);
    go = true;
  }
  go_monitor.NotifyAll();
  drive(receiver, receive_status, &QX_PktRwSpp::IsReadComplete);
  const auto received = std::chrono::steady_clock::now();
  sending.join();
  const double seconds = std::chrono::duration<double>(std::max(sent, received) - start).count();
  result.cores = (ProcessSeconds() - processor_start) / seconds;
  if (!send_status.Ok() || !receive_status.Ok()) {
    fprintf(stderr, "transfer failed: %s %s\n", send_status.Description().c_str(),
            receive_status.Description().c_str());
    return result;
  }
  QX_PktBuf* got = nullptr;
  bool own = true;
  receiver.TakeReadPkt(got, own);
  bool same = got->Length() == static_cast<int32_t>(data.size());
  std::vector<uint8_t> piece(65536);
  for (int32_t offset = 0; same && offset < got->Length(); offset += 65536) {
    int32_t n = got->Read(receive_status, offset, piece.data(), 65536);
    same = n > 0 && memcmp(piece.data(), data.data() + offset, static_cast<size_t>(n)) == 0;
  }
  if (own) delete got;
  if (!same) fprintf(stderr, "received bytes differ\n");
  result.rate = same ? data.size() / kMB / seconds : 0;
  result.sent = sender.Counters();
  result.received = receiver.Counters();
  return result;
}

void PrintCounters(const Transfer& t) {
  const double sent = t.sent.blocksSent > 0 ? t.sent.blocksSent : 1;
  const double received = t.received.blocksReceived > 0 ? t.received.blocksReceived : 1;
  printf("    ms per block: pack %.2f, sender waits for it %.2f, worker waits for room %.2f,\n",
         1e3 * t.sent.packSeconds / sent, 1e3 * t.sent.waitForBlockSeconds / sent,
         1e3 * t.sent.waitForRoomSeconds / sent);
  printf("    ack round trip %.2f, sender's turn from ack to next block %.2f,\n", 1e3 * t.sent.ackSeconds / sent,
         1e3 * t.sent.turnSeconds / sent);
  printf("    receiver inflates %.2f, stores %.2f; %d blocks; the process had %.2f cores\n",
         1e3 * t.received.unpackSeconds / received, 1e3 * t.received.storeSeconds / received,
         t.sent.blocksSent, t.cores);
}

// zlib alone on the packet's bytes: the same 50000-byte blocks at
// compress()'s own level and format, each into one output area that stays,
// with one deflate state reset between blocks, as the packer keeps it.
// compress() takes and frees some 270 KB of state per call, and kept output
// blocks taken from the heap in between made that cost two to three times
// the compressing itself under Wine, nearly all of it the system's time
// (committing memory again): the reference was slower than the packer and
// the bounds built from it too low.
void Zlib(const std::vector<uint8_t>& data, double& compress_rate, double& uncompress_rate, double& ratio) {
  const size_t kBlock = 50000;
  const size_t blocks = (data.size() + kBlock - 1) / kBlock;
  const size_t room = compressBound(kBlock);
  // Filled before the clock starts, so that no page is first touched on it.
  std::vector<uint8_t> packed(blocks * room, 0), plain(kBlock, 0);
  std::vector<uLongf> lengths(blocks, 0);
  size_t packed_total = 0;
  QX_Deflater deflater;
  auto start = std::chrono::steady_clock::now();
  for (size_t block = 0; block < blocks; ++block) {
    const size_t offset = block * kBlock;
    lengths[block] = static_cast<uLongf>(room);
    deflater.Compress(packed.data() + block * room, &lengths[block], data.data() + offset,
                      static_cast<uLong>(std::min(kBlock, data.size() - offset)));
    packed_total += lengths[block];
  }
  compress_rate = data.size() / kMB / Seconds(start);
  z_stream inflater = {};
  inflateInit(&inflater);
  start = std::chrono::steady_clock::now();
  for (size_t block = 0; block < blocks; ++block) {
    inflateReset(&inflater);
    inflater.next_in = packed.data() + block * room;
    inflater.avail_in = static_cast<uInt>(lengths[block]);
    inflater.next_out = plain.data();
    inflater.avail_out = static_cast<uInt>(plain.size());
    inflate(&inflater, Z_FINISH);
  }
  uncompress_rate = data.size() / kMB / Seconds(start);
  inflateEnd(&inflater);
  ratio = static_cast<double>(packed_total) / data.size();
}

// One round of figures for a packet size: zlib alone, then both transfers.
struct Round {
  double compress = 0, uncompress = 0, ratio = 0;
  Transfer plain, compressed;
};

struct Bounds {
  double serial, overlapped, overlappedBeside;
};

// Round trips that cost what a bare message's does: how long one took
// alone, and beside a thread that compresses.
struct MessageRoundTrips {
  double alone, besideCompression;
};

// A compressed block goes through the same exchange as a plain one, one
// round trip per block: its bytes shrink by the ratio but the round trip's
// fixed part, at least that of a bare message, does not. The peer then
// inflates it. Compressing the next block while the acknowledgement of this
// one is awaited makes a block cost the longer of compression and round
// trip instead of their sum. Every packet also begins and ends with an
// exchange of a bare message (its announcement and its end), which nothing
// overlaps but the first block's compression. On cores that the sender, the
// peer and the system share with the compressing worker, the round trip is
// what it is beside compression: that bound says what overlapping can give
// on the machine at hand.
Bounds BoundsOf(const Round& round, const MessageRoundTrips& message, size_t bytes) {
  const double blocks = std::ceil(bytes / 50000.0);
  const double blocks_per_mb = kMB / 50000;
  const double plain_block = 1 / (round.plain.rate * blocks_per_mb);
  const double inflate = 1 / (round.uncompress * blocks_per_mb);
  const double compress = 1 / (round.compress * blocks_per_mb);
  const double fixed = std::min(message.alone, plain_block);
  const double round_trip = fixed + round.ratio * (plain_block - fixed) + inflate;
  const double round_trip_beside = round_trip + std::max(0.0, message.besideCompression - message.alone);
  const double ends = 2 * message.alone;
  auto rate = [&](double seconds) { return bytes / kMB / (seconds + ends); };
  // Overlapped, the pipeline fills once: the first block's compression has
  // only the announcement to hide behind, and the last block's round trip
  // nothing, so the shorter of the two counts once more, less the
  // announcement's exchange.
  auto overlapped = [&](double trip) {
    return rate(blocks * std::max(compress, trip) + std::max(0.0, std::min(compress, trip) - message.alone));
  };
  return {rate(blocks * (compress + round_trip)), overlapped(round_trip), overlapped(round_trip_beside)};
}

bool ReportAssert(const char* expression, const char* file, int line) {
  fprintf(stderr, "assertion %s at %s:%d\n", expression, file, line);
  exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  QX_SetAssertHandler(ReportAssert);
  QX_PktRwSpp::sBlockSize = 50000;
  LoopbackListener listener;
  QX_Status status;
  int32_t port = 0;
  if (argc > 1) {
    port = atoi(argv[1]);
    listener.Listen(status, port, "127.0.0.1");
  } else {
    port = listener.ListenOnFreePort(status);
  }
  if (!status.Ok() || port == 0) {
    fprintf(stderr, "no port to listen on: %s\n", status.Description().c_str());
    return 1;
  }
  std::vector<uint8_t> data50 = TextLikeBytes(50 * 1024 * 1024, 42);

  // The machine may be busy with other work: each figure is the best of a
  // few runs.
  auto best = [](int runs, const std::function<double()>& measure) {
    double top = 0;
    for (int run = 0; run < runs; ++run) top = std::max(top, measure());
    return top;
  };
  printf("Device link throughput over loopback (127.0.0.1), block size 50000, MB = 2^20 bytes, best of 3 runs\n"
         "(of 9 for the 1 MB packet)\n\n");
  printf("%-60s %10s\n", "measure", "MB/s");
  printf("%-60s %10.1f\n", "raw loopback send/recv through the port, 50 MB",
         best(3, [&] { return RawLoopback(listener, port, data50); }));
  // Measured before the transfers: a block's round trip has this floor
  // however few bytes it carries.
  MessageRoundTrips message;
  message.alone = 1e-6 / best(3, [&] { return 1 / RoundTrip(listener, port); });
  message.besideCompression = 1e-6 / best(3, [&] { return 1 / RoundTrip(listener, port, &data50); });
  for (size_t mb : {1, 5, 50}) {
    std::vector<uint8_t> data(data50.begin(), data50.begin() + mb * 1024 * 1024);
    // Each round measures zlib, the plain and the compressed transfer back
    // to back, so that a load that comes and goes meets all three alike. A
    // megabyte goes in a few hundredths of a second, which a moment's load
    // on a shared machine spoils: small packets get more rounds.
    std::vector<Round> rounds(mb < 5 ? 9 : 3);
    for (Round& round : rounds) {
      Zlib(data, round.compress, round.uncompress, round.ratio);
      round.plain = BlockProtocol(listener, port, data, false, 0);
      round.compressed = BlockProtocol(listener, port, data, true, 0);
    }
    Round top = rounds[0];
    for (const Round& round : rounds) {
      top.compress = std::max(top.compress, round.compress);
      top.uncompress = std::max(top.uncompress, round.uncompress);
      if (round.plain.rate > top.plain.rate) top.plain = round.plain;
      if (round.compressed.rate > top.compressed.rate) top.compressed = round.compressed;
    }
    char label[80];
    snprintf(label, sizeof(label), "zlib compress, 50000-byte blocks, %zu MB", mb);
    printf("%-60s %10.1f\n", label, top.compress);
    snprintf(label, sizeof(label), "zlib uncompress, 50000-byte blocks, %zu MB", mb);
    printf("%-60s %10.1f\n", label, top.uncompress);
    printf("%-60s %10.2f\n", "  (compressed size / plain size of the test data)", top.ratio);
    snprintf(label, sizeof(label), "block protocol, %zu MB packet, plain", mb);
    printf("%-60s %10.1f\n", label, top.plain.rate);
    PrintCounters(top.plain);
    snprintf(label, sizeof(label), "block protocol, %zu MB packet, compressed", mb);
    printf("%-60s %10.1f\n", label, top.compressed.rate);
    PrintCounters(top.compressed);
    const size_t bytes = data.size();
    const Bounds bounds = BoundsOf(top, message, bytes);
    printf("%-60s %10.1f\n", "  one after the other (compress + compressed round trip)", bounds.serial);
    printf("%-60s %10.1f\n", "  overlapped bound (compress || compressed round trip)", bounds.overlapped);
    printf("%-60s %10.0f\n", "  compressed / overlapped bound, %", 100 * top.compressed.rate / bounds.overlapped);
    printf("%-60s %10.1f\n", "  overlapped bound, round trip as beside compression", bounds.overlappedBeside);
    // The same ratios within each round, whose figures met the same load.
    std::vector<double> shares, sharesBeside;
    for (const Round& round : rounds) {
      const Bounds own = BoundsOf(round, message, bytes);
      shares.push_back(100 * round.compressed.rate / own.overlapped);
      sharesBeside.push_back(100 * round.compressed.rate / own.overlappedBeside);
    }
    PrintEachRound("  compressed / overlapped bound within each round, %", shares);
    // The best transfer and the best compression often come from different
    // rounds when the load comes and goes; the middle of the rounds' own
    // ratios is the steadier figure.
    std::vector<double> sorted = shares;
    std::sort(sorted.begin(), sorted.end());
    printf("%-60s %10.0f\n", "  the same, median of the rounds, %", sorted[sorted.size() / 2]);
    PrintEachRound("  the same, round trip as beside compression, %", sharesBeside);
    // The packer compresses the same blocks the same way, so its time per
    // block should be near zlib's alone: far below says the reference is off.
    std::vector<double> packShares;
    for (const Round& round : rounds) {
      const double zlib_block = 50000 / kMB / round.compress;
      const double pack_block = round.compressed.sent.packSeconds / std::max(1, round.compressed.sent.blocksSent);
      packShares.push_back(100 * pack_block / zlib_block);
    }
    PrintEachRound("  packer's time per block / zlib alone's, each round, %", packShares);
  }
  std::vector<uint8_t> data5(data50.begin(), data50.begin() + 5 * 1024 * 1024);
  printf("%-60s %10.1f\n", "block protocol, 5 MB, plain, 10 ms sleep before each event",
         best(3, [&] { return BlockProtocol(listener, port, data5, false, 10).rate; }));
  printf("\n%-60s %10.0f\n", "round trip of a 15-byte message, microseconds", 1e6 * message.alone);
  printf("%-60s %10.0f\n", "  the same while another thread compresses, microseconds",
         1e6 * message.besideCompression);
  return 0;
}
