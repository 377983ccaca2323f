/*
 * Drives both ends of a connection by hand, each with its own recording status, and compares the
 * running byte totals they report while a packet crosses in blocks. A second run lets the receiver
 * answer false, which withholds the ACK and so stalls the sender without failing either status.
 */
#include "QX_SppBlock.h"
#include "SppPair.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Records progress reports; answers false from the report numbered stopAt on.
class ProgressRecord : public QX_Status {
 public:
  explicit ProgressRecord(size_t stop_at = 0) : mStopAt(stop_at) {}
  bool Progress(const char* text, int current, int total) override {
    EXPECT_EQ(text, nullptr);
    reports.push_back({current, total});
    // The report is stored before it is counted: with a stop at 2, the first leaves size 1 and
    // answers true, the second leaves size 2 and answers false.
    return mStopAt == 0 || reports.size() < mStopAt;
  }
  std::vector<std::pair<int, int>> reports;

 private:
  size_t mStopAt;
};

TEST(QX_PktRwSpp, BothEndsReportProgressAndTheReceiverCanStop) {
  BlockSettings settings(50000);
  // 120000 bytes in blocks of 50000 give two full blocks and one of 20000, hence the last total.
  const std::vector<std::pair<int, int>> expected = {{50000, 120000}, {100000, 120000}, {120000, 120000}};
  {
    SppPair pair;
    ProgressRecord sending, receiving;
    pair.a->Write(sending, MakePacket(TextLikeBytes(120000, 1)), true);
    for (int step = 0; step < 100 && !pair.a->IsWriteComplete(); ++step) {
      pair.a->HandleEvent(sending, 1);
      pair.b->HandleEvent(receiving, 1);
    }
    EXPECT_TRUE(pair.a->IsWriteComplete());
    EXPECT_EQ(sending.reports, expected);
    EXPECT_EQ(receiving.reports, expected);
  }
  SppPair pair;
  ProgressRecord sending, receiving(2);
  pair.a->Write(sending, MakePacket(TextLikeBytes(120000, 1)), true);
  for (int step = 0; step < 100; ++step) {
    pair.a->HandleEvent(sending, 1);
    pair.b->HandleEvent(receiving, 1);
  }
  // The second block is kept but not acknowledged: the sender waits.
  EXPECT_EQ(receiving.reports.size(), 2u);
  EXPECT_EQ(DecodeWritten(pair.portA->writes.back()).sequence, 1);
  EXPECT_EQ(pair.portB->writes.size(), 2u) << "ACKs of DATA_INIT and the first block only";
  EXPECT_FALSE(pair.a->IsWriteComplete());
  EXPECT_TRUE(sending.Ok());
  EXPECT_TRUE(receiving.Ok());
}

}  // namespace
