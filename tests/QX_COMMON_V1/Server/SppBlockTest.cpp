/*
 * Checks how a block is built, put in network order, read back and judged, against byte strings
 * fixed by hand. A block to send is filled in host order, given its CRC and then swapped; a
 * received one is loaded as raw bytes, marked as network order and swapped back before its CRC is
 * checked. One block object is reused through Clear, so state left from an earlier use would show
 * up here.
 */
#include "QX_SppBlock.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Header bytes worked out independently from the block layout: sync, count,
// CRC (over the header with a zero CRC field), sequence, type, compressed.
const std::vector<uint8_t> kAckSeq7 = {0xE3, 0xE3, 0xE3, 0xE3, 0x00, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x34, 0xB0, 0x07, 0x04, 0x00};
// Fifteen header bytes and three of data. The count covers the data alone, hence 3 and not 18.
const std::vector<uint8_t> kDataAbcSeq5 = {0xE3, 0xE3, 0xE3, 0xE3, 0x00, 0x00, 0x00, 0x03, 0x00,
                                           0x00, 0xA4, 0x81, 0x05, 0x02, 0x00, 'a',  'b',  'c'};

std::vector<uint8_t> Held(QX_SppBlock& block) {
  return std::vector<uint8_t>(block.Buffer(), block.Buffer() + block.BytesHeld());
}

// Marking comes before the swap, since ToHostOrder must know that the copied bytes are in network
// order. The bytes must fit the size given to Init.
void LoadWireBytes(QX_SppBlock& block, const std::vector<uint8_t>& bytes) {
  block.Clear();
  block.MarkNetworkOrder();
  memcpy(block.Buffer(), bytes.data(), bytes.size());
  block.AddBytes(static_cast<int32_t>(bytes.size()));
  block.ToHostOrder();
}

TEST(QX_SppBlock, BuiltBlocksMatchTheWireLayout) {
  QX_SppBlock block;
  ASSERT_TRUE(block.Init(1024));
  block.SetType(SPP_BLOCK_ACK);
  block.SetSequence(7);
  // The CRC is set last among the fields because it covers them, and before the swap to network
  // order.
  block.CrcSet();
  block.ToNetworkOrder();
  EXPECT_EQ(Held(block), kAckSeq7);

  block.Clear();
  block.SetType(SPP_BLOCK_DATA);
  block.SetSequence(5);
  memcpy(block.Data(), "abc", 3);
  block.AddData(3);
  block.CrcSet();
  block.ToNetworkOrder();
  EXPECT_EQ(Held(block), kDataAbcSeq5);
}

TEST(QX_SppBlock, ReceivedBlocksValidateAndAnyDamageFails) {
  QX_SppBlock block;
  ASSERT_TRUE(block.Init(1024));
  LoadWireBytes(block, kDataAbcSeq5);
  EXPECT_TRUE(block.IsComplete());
  EXPECT_EQ(block.Count(), 3);
  EXPECT_EQ(block.Sequence(), 5);
  EXPECT_TRUE(block.CrcValidate());
  EXPECT_TRUE(block.CrcValidate()) << "validation leaves the block as it was";

  for (size_t byte = 0; byte < kDataAbcSeq5.size(); ++byte) {
    if (byte < 4) continue;  // the sync word is not covered by the check of completeness
    std::vector<uint8_t> damaged = kDataAbcSeq5;
    // Flips one bit in a fresh copy each time. In the low count byte, for example, 3 becomes 19
    // while three data bytes are held.
    damaged[byte] ^= 0x10;
    LoadWireBytes(block, damaged);
    EXPECT_FALSE(block.CrcValidate()) << "flipped bit in byte " << byte;
  }
}

TEST(QX_SppBlock, CountsThatDisagreeWithTheBytesHeldFail) {
  QX_SppBlock block;
  ASSERT_TRUE(block.Init(1024));
  // A DATA block holding one byte more than its count.
  std::vector<uint8_t> longer = kDataAbcSeq5;
  longer.push_back('d');
  LoadWireBytes(block, longer);
  EXPECT_FALSE(block.CrcValidate());
  // An ACK followed by data bytes.
  std::vector<uint8_t> ack = kAckSeq7;
  ack.push_back('x');
  LoadWireBytes(block, ack);
  EXPECT_FALSE(block.CrcValidate());
}

TEST(QX_SppBlock, CompletenessFollowsTheTypeAndCount) {
  QX_SppBlock block;
  ASSERT_TRUE(block.Init(1024));
  std::vector<uint8_t> partial(kDataAbcSeq5.begin(), kDataAbcSeq5.end() - 1);
  block.MarkNetworkOrder();
  memcpy(block.Buffer(), partial.data(), partial.size());
  block.AddBytes(static_cast<int32_t>(partial.size()));
  EXPECT_EQ(block.Count(), 3) << "the count reads the same in network order";
  EXPECT_FALSE(block.IsComplete());
  // A negative number takes bytes back: 17 held become 7, too few for the header of 15.
  block.AddBytes(-10);
  EXPECT_FALSE(block.HaveHeader());
  EXPECT_FALSE(block.IsComplete());
}

TEST(QX_SppBlock, ConsumeKeepsTheBytesThatFollow) {
  QX_SppBlock block;
  ASSERT_TRUE(block.Init(1024));
  std::vector<uint8_t> two = kAckSeq7;
  two.insert(two.end(), kDataAbcSeq5.begin(), kDataAbcSeq5.end());
  block.MarkNetworkOrder();
  memcpy(block.Buffer(), two.data(), two.size());
  block.AddBytes(static_cast<int32_t>(two.size()));
  // Drops the ACK, 15 bytes with no data, and the DATA block must then start at the front of the
  // buffer.
  block.Consume(15);
  EXPECT_EQ(Held(block), kDataAbcSeq5);
}

TEST(QX_SppBlock, DumpNamesTheTypeAndKeepsControlBytesOutOfTheLog) {
  QX_SppBlock block;
  ASSERT_TRUE(block.Init(1024));
  block.SetType(SPP_BLOCK_DATA);
  // The literal is split because a hex escape runs on over hex digits: joined, "abcdef" would
  // become part of \x01. The length is 8 + 3 + 6 = 17, without the closing null.
  const char data[] = "TxnPing|\r\n\x01" "abcdef";
  memcpy(block.Data(), data, sizeof(data) - 1);
  block.AddData(static_cast<int32_t>(sizeof(data) - 1));
  // Only the first ten data bytes are shown, with CR and LF as dots.
  EXPECT_STREQ(block.Dump().c_str(), "Type: SPP_BLOCK_DATA, DataBytes: 17, Data: TxnPing|..");
  block.SetType(9);
  EXPECT_STREQ(QX_SppBlock::TypeName(9), "Block Type Unknown");
  EXPECT_STREQ(QX_SppBlock::TypeName(SPP_BLOCK_RESEND), "SPP_BLOCK_RESEND");
}

}  // namespace
