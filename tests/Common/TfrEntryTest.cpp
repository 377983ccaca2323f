// The length word of a transfer entry, read in both layouts: a body beyond
// the cap is refused in words that name the cap, whether or not the file
// holds that many bytes; a body beyond the bytes left names those.
#include "AP_TfrEntry.h"
#include "MemoryStreams.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(TfrEntry, ALengthBeyondTheCapOrTheFileIsRefusedNamingWhichItIs) {
  const uint32_t cap = AP_TfrEntry::kMaxBodySize;
  const struct {
    const char* what;
    uint32_t length;
    size_t present;  // body bytes in the file after the header
    const char* says;
  } cases[] = {
      {"a body over the cap, all there", cap + 1, cap + 1,
       "The entry at byte 0 of the transfer file claims a record of 16777217 bytes; a record has at most 16777216 "
       "bytes."},
      {"a body over the cap, cut short", 17825817u, 10,
       "The entry at byte 0 of the transfer file claims a record of 17825817 bytes; a record has at most 16777216 "
       "bytes."},
      {"a length near 2^32", 0xFFFFFFF0u, 10,
       "The entry at byte 0 of the transfer file claims a record of 4294967280 bytes; a record has at most 16777216 "
       "bytes."},
      {"a body within the cap, cut short", 100, 40,
       "The entry at byte 0 of the transfer file claims a record of 100 bytes; 40 are left."},
  };
  for (AP_TfrEntry::Layout layout : {AP_TfrEntry::kUsrToPda, AP_TfrEntry::kPdaToUsr}) {
    for (const auto& c : cases) {
      Bytes file;
      file.Word(1900);
      if (layout == AP_TfrEntry::kUsrToPda) file.Word(7).Word(0x01);
      file.Word(c.length).Append(std::vector<uint8_t>(c.present, 0x41));
      MemoryInputStream in(file.Data());
      AP_TfrEntry entry(layout);
      QX_Status status;
      EXPECT_FALSE(entry.Read(status, in)) << c.what;
      EXPECT_EQ(c.says, std::string(status.Description().c_str())) << c.what << ", layout " << layout;
    }
  }
  // At the cap itself the body is read.
  Bytes file;
  file.Word(1900).Word(cap).Append(std::vector<uint8_t>(cap, 0x41));
  MemoryInputStream in(file.Data());
  AP_TfrEntry entry(AP_TfrEntry::kPdaToUsr);
  QX_Status status;
  EXPECT_TRUE(entry.Read(status, in)) << status.Description().c_str();
}

}  // namespace
