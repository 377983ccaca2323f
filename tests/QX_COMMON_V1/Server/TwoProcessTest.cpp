/*
 * Runs the block protocol between two real processes over a loopback socket, once plain and once
 * compressed. The test listens on a free port, starts the peer with that port, writes one large
 * packet and pumps HandleEvent until the echo has come back. While pumping, it samples how many
 * files carry each side's prefix, which shows that both receivers worked through chunk files.
 * Listening has to come before the peer starts, since the port number goes on its command line.
 */
#include "ChildProcess.h"
#include "LoopbackListener.h"
#include "QX_PktRwSpp.h"
#include "QX_PortTCPIP_WIN32.h"
#include "SppPair.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

TEST(QX_PktRwSpp, TwoProcessesExchangeFiveMegabytesOverLoopback) {
  BlockSettings settings(50000, 20);
  const size_t kLength = 5 * 1024 * 1024;
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "compressed" : "plain");
    // The prefixes differ by side and by pass, so a file left by one cannot be counted for
    // another.
    std::string peer_prefix = compress ? "SppPeerZ" : "SppPeerP";
    std::string own_prefix = compress ? "SppSelfZ" : "SppSelfP";
    LoopbackListener listener;
    QX_Status status;
    int32_t port = listener.ListenOnFreePort(status);
    ASSERT_NE(port, 0);
    ChildProcess peer("spp_peer.exe " + std::to_string(port) + (compress ? " 1 " : " 0 ") + peer_prefix);
    ASSERT_TRUE(peer.started);
    SOCKET socket = listener.WaitForConnection(20000);
    ASSERT_NE(socket, INVALID_SOCKET);

    QX_PktRwSpp rw(new QX_PortTCPIP_WIN32(socket), 20000, QX_Path((own_prefix + ".tmp").c_str()), compress);
    rw.Open(status);
    std::vector<uint8_t> data = TextLikeBytes(kLength, compress ? 21 : 22);
    rw.Write(status, MakePacket(data), true);
    int peer_files = 0, own_files = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (status.Ok() && !rw.IsReadComplete() && std::chrono::steady_clock::now() < deadline) {
      rw.HandleEvent(status, 1);
      // The highest count is kept because the chunk files are gone again by the end.
      if (rw.State() == QX_PktRwSpp::SPS_SENDING_DATA) peer_files = std::max(peer_files, CountFiles(peer_prefix));
      if (rw.State() == QX_PktRwSpp::SPS_RECEIVING_DATA) own_files = std::max(own_files, CountFiles(own_prefix));
    }
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    ASSERT_TRUE(rw.IsReadComplete());
    EXPECT_TRUE(rw.IsWriteComplete());
    // Rounds up to whole chunks of 1,000,000 bytes: 5,242,880 bytes give 6.
    const int chunks = static_cast<int>((kLength + 999999) / 1000000);
    EXPECT_EQ(peer_files, chunks) << "the peer received into chunk files";
    EXPECT_EQ(own_files, chunks) << "the echo arrived in chunk files";
    EXPECT_TRUE(TakeAndReadAll(rw) == data) << "the bytes came back unchanged";
    EXPECT_EQ(CountFiles(own_prefix), 0);
    EXPECT_EQ(peer.Wait(20000), 0);
    EXPECT_EQ(CountFiles(peer_prefix), 0) << "the peer left none of its chunk files";
  }
}

}  // namespace
