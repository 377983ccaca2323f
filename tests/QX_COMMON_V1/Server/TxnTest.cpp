/*
 * Covers the transaction layer from both sides: turning fields and files into bytes in slices of
 * any size, and reading them back from received bytes. Hand-built byte strings drive the reader
 * and the file set through good and damaged input, while a pair of reader-writers over a memory
 * wire carries a transaction through the block protocol. The file set tests share one rule:
 * received contents go to temporary files first, and the local files change only once the whole
 * set is in. The tests use fixed file names in the working folder, so they write the old contents
 * themselves where these matter.
 */
#include "HeldFile.h"
#include "MemoryPort.h"
#include "QX_Mem.h"
#include "QX_PktRwSpp.h"
#include "QX_SppBlock.h"
#include "QX_Status.h"
#include "QX_TxnPktBuf.h"
#include "QX_TxnReader.h"
#include "QX_TxnReaderWriter.h"
#include "QX_TxnReset.h"
#include "SppPair.h"
#include "TestHooks.h"
#include "TxnFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A transaction of one type field followed by a long run of one character,
// made on the fly so that the test itself holds none of it.
class GeneratedTxn : public QX_Txn {
 public:
  GeneratedTxn(std::string head, int32_t filler) : mHead(std::move(head)), mFiller(filler) {}
  void Type(QX_String& name) override { name = "GENERATED"; }
  int32_t Length() override { return Size(); }
  // Works out each byte from its offset, so slices may be asked for in any order and size. With
  // the head "KRV_PING_RESP|", offsets 0 to 13 come from the head and everything from 14 on is
  // 'x'. An offset at or past the end gives 0 bytes.
  int32_t SerializeOut(QX_Status&, int32_t offset, void* buffer, int32_t size) override {
    char* out = static_cast<char*>(buffer);
    int32_t n = 0;
    for (; n < size && offset + n < Size(); ++n)
      out[n] = offset + n < static_cast<int32_t>(mHead.size()) ? mHead[offset + n] : 'x';
    if (offset + n > furthest) furthest = offset + n;
    return n;
  }
  int32_t furthest = 0;  // the end of the furthest slice given out

 private:
  int32_t Size() const { return static_cast<int32_t>(mHead.size()) + mFiller; }
  std::string mHead;
  int32_t mFiller;
};

// Claims more bytes than it gives.
class ShortTxn : public GeneratedTxn {
 public:
  ShortTxn() : GeneratedTxn("SHORT|", 0) {}
  // Size() is not virtual and still counts 6 bytes, so SerializeOut stops there while the reader
  // has been promised 100.
  int32_t Length() override { return 100; }
};

// Puts a separator after every field, the last one included: {"T", "0"} gives "T|0|". Separators
// inside a text are left as they are.
std::string Fields(std::initializer_list<const char*> fields) {
  std::string out;
  for (const char* field : fields) out += std::string(field) + "|";
  return out;
}

}  // namespace

TEST(QX_TxnReset, TenBytesAndOnlyAnExactResetReadsBack) {
  QX_TxnReset reset;
  EXPECT_EQ(reset.Length(), 10);
  // The 8 letters, the separator and the line feed make 10 bytes, so slices of 3 leave a last one
  // of a single byte.
  EXPECT_EQ(SerializeAll(reset, 3), std::string("TxnReset|\n"));

  struct Case {
    std::string bytes, failure;
  } cases[] = {
      {"TxnReset|\n", ""},
      {"TxnReset|\nX", "SERIALIZE_FROM_BUF_RECORD_END() failed; extra data in txn."},
      {"TxnReset|", "SERIALIZE_FROM_BUF_RECORD_END() failed; record separator expected."},
      {"TxnReset|x", "SERIALIZE_FROM_BUF_RECORD_END() failed; record separator expected."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::unique_ptr<QX_Txn> txn(ReceivedTxn(c.bytes));
    QX_Status status;
    // The record must end exactly at its line feed: a missing or different byte there and a byte
    // after it are told apart by their messages.
    reset.SerializeIn(status, *txn);
    EXPECT_EQ(status.Description().c_str(), c.failure);
  }
}

TEST(QX_Txn, AnySliceOfFieldsAndFilesMatchesTheLength) {
  const std::string one = PseudoRandomText(30000, 1), two = PseudoRandomText(40000, 2);
  WriteBytes("SliceOne.bin", one);
  WriteBytes("SliceTwo.bin", two);
  // A separator inside a text would end the field early on the device.
  TestTxn txn({"a|b", "", "line\nfeed"});
  QX_Status status;
  txn.AddFile(status, "SliceOne.bin", "one.bin");
  txn.AddFile(status, "SliceTwo.bin", "two.bin");
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  // The separator in "a|b" goes out as "/", one character for one, so the length is unaffected.
  // The file entries, with length, local path and sent name, come before the contents, which
  // follow each other without any separator.
  const std::string expected = Fields({"TEST_TXN", "a/b", "", "line\nfeed", "2", "2", "0", "30000", "SliceOne.bin",
                                       "one.bin", "40000", "SliceTwo.bin", "two.bin"}) +
                               one + two;
  EXPECT_EQ(txn.Length(), static_cast<int32_t>(expected.size()));
  // The small pieces cut inside fields and files. A first piece of 50000 covers the fields, all of
  // the first file and part of the second, and the largest takes everything at once.
  for (int32_t piece : {997, 4999, 50000, 1 << 20}) {
    SCOPED_TRACE(piece);
    EXPECT_TRUE(SerializeAll(txn, piece) == expected);
  }
  // Every element boundary, byte by byte (without files, each of whose
  // slices would open the file once).
  TestTxn fields_only({"a|b", "", "line\nfeed"});
  EXPECT_EQ(SerializeAll(fields_only, 1), Fields({"TEST_TXN", "a/b", "", "line\nfeed"}) + Fields({"0", "2", "0"}));
  EXPECT_EQ(fields_only.Length(), static_cast<int32_t>(SerializeAll(fields_only, 1).size()));
  char byte;
  EXPECT_EQ(txn.SerializeOut(status, txn.Length(), &byte, 1), 0) << "nothing past the end";
}

TEST(QX_TxnFileSet, AFileThatCannotBeOpenedIsNotAttached) {
  TestTxn txn;
  QX_Status status;
  txn.AddFile(status, "NoSuchFile.bin", "x");
  EXPECT_FALSE(status.Ok());
  // A failed open must leave no entry behind, or the set would announce a file whose contents it
  // cannot send.
  EXPECT_EQ(txn.FileSet().Count(), 0);
}

// Both ends of the transaction layer over the block protocol in memory.
struct TxnPair {
  // The ports are handed on to the protocol objects; the plain pointers are kept so that a test
  // can look at what was written.
  TxnPair() : wire(std::make_shared<MemoryWire>()) {
    portA = new MemoryPort(wire, true);
    portB = new MemoryPort(wire, false);
    a.reset(new QX_TxnReaderWriter(new QX_PktRwSpp(portA, 20000, "TxnPairA.tmp", false)));
    b.reset(new QX_TxnReaderWriter(new QX_PktRwSpp(portB, 20000, "TxnPairB.tmp", false)));
    a->Open(statusA);
    b->Open(statusB);
  }
  // Both ends run in one thread, so they are pumped in turn and neither may wait for the other.
  // Success needs the reader to have the whole transaction and the writer to have finished as
  // well. A failed status or 100000 fruitless steps end the loop with false, so a stalled exchange
  // cannot hang the test.
  bool DriveUntilReceived() {
    for (int step = 0; step < 100000 && statusA.Ok() && statusB.Ok(); ++step) {
      a->HandleEvent(statusA, 1);
      b->HandleEvent(statusB, 1);
      if (b->IsReadComplete() && a->IsWriteComplete()) return true;
    }
    return false;
  }
  std::shared_ptr<MemoryWire> wire;
  MemoryPort *portA, *portB;
  std::unique_ptr<QX_TxnReaderWriter> a, b;
  QX_Status statusA, statusB;
};

TEST(QX_TxnReaderWriter, TwoFilesOfSeventyThousandBytesGoAsTwoDataBlocksAndArriveWhole) {
  // Two files of 70000 bytes in all, plus a short run of fields, need two blocks of at most 50000.
  BlockSettings settings(50000);
  const std::string one = PseudoRandomText(30000, 3), two = PseudoRandomText(40000, 4);
  WriteBytes("PairOne.bin", one);
  WriteBytes("PairTwo.bin", two);
  QX_Status status;
  TestTxn* sent = new TestTxn({"field"});
  sent->AddFile(status, "PairOne.bin", "one.bin");
  sent->AddFile(status, "PairTwo.bin", "two.bin");
  // Taken before the write, because WriteTxn is given ownership and sent may not be used after it.
  const std::string expected = SerializeAll(*sent, 1 << 20);

  TxnPair pair;
  pair.a->WriteTxn(pair.statusA, sent, true);
  ASSERT_TRUE(pair.DriveUntilReceived()) << pair.statusA.Description().c_str() << pair.statusB.Description().c_str();

  std::string data;
  int data_blocks = 0;
  for (const std::vector<uint8_t>& block : pair.portA->writes) {
    WrittenBlock header = DecodeWritten(block);
    // Only data blocks carry the transaction; the protocol's other blocks are passed over.
    if (header.type != SPP_BLOCK_DATA) continue;
    ++data_blocks;
    // The payload starts 15 bytes into the written block and runs for the count in its header, so
    // anything behind it stays out of the comparison.
    data.append(block.begin() + 15, block.begin() + 15 + header.count);
  }
  EXPECT_EQ(data_blocks, 2);
  EXPECT_TRUE(data == expected) << "the blocks joined are the fields, the entries, then each file";

  QX_Txn* txn = nullptr;
  bool own = true;
  pair.b->TakeReadTxn(txn, own);
  ASSERT_TRUE(own);
  std::unique_ptr<QX_Txn> received(txn);
  EXPECT_TRUE(received->IsPktBuf());
  QX_String type;
  received->Type(status, type);
  EXPECT_STREQ(type.c_str(), "TEST_TXN");

  TestTxn reader;
  // Maps the names the sender gave to local files; a received file is stored only if its name is
  // found here.
  reader.localPaths = {{"one.bin", "PairOneCopy.bin"}, {"two.bin", "PairTwoCopy.bin"}};
  // The last argument is the number of plain fields to read before the file set begins, here the
  // single "field".
  reader.SerializeIn(status, *received, 1);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(reader.fields, std::vector<std::string>({"field"}));
  EXPECT_TRUE(ReadBytes("PairOneCopy.bin") == one);
  EXPECT_TRUE(ReadBytes("PairTwoCopy.bin") == two);
  EXPECT_EQ(CountFiles("PairOneCopy~") + CountFiles("PairTwoCopy~"), 0) << "no temporary file stays";
}

TEST(QX_TxnReader, FieldsAcrossPiecesAndTheFailuresOfABadTransaction) {
  const std::string long_field(100, 'L');
  // Each field tests one reading rule: "-42abc" stops at the first character that is no digit, an
  // empty number gives 0, and "1x" counts as a set flag. "tail" has no separator and so must fail.
  std::unique_ptr<QX_Txn> txn(ReceivedTxn(Fields({"T", long_field.c_str(), "-42abc", "", "1x", "0"}) + "tail"));
  QX_TxnReader reader(*txn);
  QX_Status status;
  // The long field fills bytes 2 to 101 and its separator is byte 102, which lies in the seventh
  // piece of 16 bytes.
  ASSERT_TRUE(reader.Init(status, 16)) << "a window far smaller than a field";
  QX_String text;
  // The starting values differ from the expected ones, so a read that left its output untouched
  // would be noticed.
  int32_t number = 7;
  bool flag = false, flag2 = true;
  EXPECT_TRUE(reader.ReadField(status, text));
  EXPECT_TRUE(reader.ReadField(status, text));
  EXPECT_EQ(std::string(text.c_str()), long_field) << "read whole across seven pieces";
  EXPECT_TRUE(reader.ReadLong(status, number));
  EXPECT_EQ(number, -42);
  EXPECT_TRUE(reader.ReadLong(status, number));
  EXPECT_EQ(number, 0) << "no digits read as 0";
  EXPECT_TRUE(reader.ReadFlag(status, flag));
  EXPECT_TRUE(reader.ReadFlag(status, flag2));
  EXPECT_TRUE(flag);
  EXPECT_FALSE(flag2);
  EXPECT_FALSE(reader.ReadField(status, text)) << "the last field lacks its separator";
  EXPECT_STREQ(status.Description().c_str(), "SERIALIZE_FROM_BUF_TO_STRING() failed; Field separator not found.");

  ShortTxn short_txn;
  QX_TxnReader whole(short_txn);
  QX_Status short_status;
  // A window of -1 reads the whole transaction at once, so the shortfall shows up in Init already:
  // 6 bytes came where 100 were promised.
  EXPECT_FALSE(whole.Init(short_status, -1));
  EXPECT_STREQ(short_status.Description().c_str(), "SERIALIZE_FROM_BUF_INIT() failed length text on txn->Read().");
}

TEST(QX_TxnReader, ATenMegabyteFieldWithoutSeparatorFailsWithinAMemoryBound) {
  GeneratedTxn huge("KRV_PING_RESP|", 10 * 1024 * 1024);
  // The same bound must hold for reading by window and for reading whole, though the failure may
  // come from a different call.
  for (int32_t window : {QX_TxnReader::kWindowSize, -1}) {
    SCOPED_TRACE(window);
    const QX_MemStats before = QXU_MemGetStats();
    QX_TxnReader reader(huge);
    QX_Status status;
    QX_String text;
    // The first read takes the type; the second meets the endless field. Init may also refuse by
    // itself, which is why only the common start of the message is checked below.
    if (reader.Init(status, window)) {
      reader.ReadField(status, text);
      reader.ReadField(status, text);
    }
    EXPECT_FALSE(status.Ok());
    EXPECT_TRUE(status.Description().Find("SERIALIZE_FROM_BUF_")) << status.Description().c_str();
    // furthest is not reset between the two passes, so the second check covers both of them.
    EXPECT_LT(huge.furthest, 2 * QX_TxnReader::kMaxFieldLength) << "reading stopped soon after the bound";
    // The peak so far may come from earlier work of this process.
    const int64_t base = std::max(before.highWater, before.outstandingBytes);
    RecordProperty(window < 0 ? "WholeReadPeakGrowth" : "WindowReadPeakGrowth",
                   static_cast<int>(QXU_MemGetStats().highWater - before.outstandingBytes));
    EXPECT_LT(QXU_MemGetStats().highWater, base + 1024 * 1024) << "no copy of the field was made";
  }
}

TEST(QX_TxnPktBuf, TheTypeIsSoughtInTheFirstTwoHundredBytesOnly) {
  struct Case {
    std::string bytes, type;
  } cases[] = {
      {"KRV_PING_REQ|", "KRV_PING_REQ"},
      {"KRV_LOGON_REQ|2|a|", "KRV_LOGON_REQ"},
      {"NOSEP", "NOSEP"},
      {std::string(250, 'A') + "|", std::string(200, 'A')},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QX_Txn> txn(ReceivedTxn(c.bytes));
    QX_Status status;
    QX_String type;
    // Without a separator in reach, the type is whatever was searched: all of "NOSEP", but only
    // 200 of the 250 letters in the last case.
    txn->Type(status, type);
    EXPECT_EQ(std::string(type.c_str()), c.type);
    // Looking for the type must not shorten the transaction; the last case still counts 251 bytes.
    EXPECT_EQ(txn->Length(), static_cast<int32_t>(c.bytes.size()));
  }
  std::unique_ptr<QX_Txn> txn(ReceivedTxn("KRV_PING_REQ|"));
  AssertCapture asserts;
  LogCapture log;
  QX_String type;
  // The overload without a status still delivers the type, but it asserts and logs, so both are
  // captured here.
  txn->Type(type);
  EXPECT_EQ(asserts.Count(), 1u) << "reading needs a status";
  EXPECT_TRUE(log.Contains("QX_TxnPktBuf::Type() called; s/be QX_TxnPktBuf::Type(status)"));
  EXPECT_STREQ(type.c_str(), "KRV_PING_REQ");
}

TEST(QX_TxnFileSet, ReceivingStoresOnlyNamedFilesAndOnlyAWholeSet) {
  const std::string header = Fields({"TEST_TXN"});
  struct Case {
    const char* what;
    // The number of files comes first, and the third field set to 1 announces a set sent without
    // contents. Then follow length, path and name for each file, and after all entries the
    // contents.
    std::string set;
    std::string failure;
    std::string stored;  // what "SetKept.bin" holds afterwards
    // The names the reader was asked about, in order. Entries refused for their length or number
    // are turned down before any question is asked, so their lists are empty.
    std::vector<std::string> offered;
  } cases[] = {
      {"two files, the first unnamed", Fields({"2", "2", "0", "3", "C:\\x\\skip.bin", "skip.bin", "5", "C:\\y", "keep.bin"}) + "abc" + "12345",
       "", "12345", {"skip.bin", "keep.bin"}},
      {"no contents", Fields({"1", "2", "1", "5", "C:\\y", "keep.bin"}), "", "old", {"keep.bin"}},
      {"truncated", Fields({"1", "2", "0", "5", "C:\\y", "keep.bin"}) + "123",
       "SERIALIZE_FROM_BUF_TO_FILE(SetKept.bin) failed; Insufficient bytes", "old", {"keep.bin"}},
      {"truncated after a whole file", Fields({"2", "2", "0", "2", "C:\\y", "keep.bin", "9", "C:\\z", "other.bin"}) + "12" + "1234",
       "SERIALIZE_FROM_BUF_TO_FILE(other.bin) failed; Insufficient bytes", "old", {"keep.bin", "other.bin"}},
      {"negative length", Fields({"1", "2", "0", "-5", "C:\\y", "keep.bin"}),
       "File 'keep.bin' announced with the invalid length -5.", "old", {}},
      {"too many files", Fields({"65", "2", "0"}), "File set of 65 files refused; at most 64 are accepted.", "old", {}},
      {"no separator after the count", "1", "SERIALIZE_FROM_BUF_TO_STRING() failed; Field separator not found.", "old", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, since a case that succeeds replaces it.
    WriteBytes("SetKept.bin", "old");
    std::unique_ptr<QX_Txn> txn(ReceivedTxn(header + c.set));
    TestTxn reader;
    // "skip.bin" has no local path, yet its 3 bytes must still be consumed, or "12345" would be
    // read from the wrong place. A file without a path can also fail the set: "other.bin" gets 4
    // of its 9 bytes, and so the complete "keep.bin" is not stored either.
    reader.localPaths = {{"keep.bin", "SetKept.bin"}};
    QX_Status status;
    reader.SerializeIn(status, *txn, 0);
    EXPECT_EQ(status.Description().c_str(), c.failure);
    EXPECT_EQ(ReadBytes("SetKept.bin"), c.stored);
    EXPECT_EQ(reader.offeredNames, c.offered);
    EXPECT_EQ(CountFiles("SetKept~"), 0) << "no temporary file stays";
    EXPECT_FALSE(FileExists("skip.bin"));
  }
}

namespace {

// A received set of two files, "a.bin" and "b.bin", stored at the given
// local names by an owner that places them itself.
struct OwnerPlacedSet {
  // Receives the set in full during construction and leaves the outcome in status, which the test
  // must check before placing.
  OwnerPlacedSet(const std::string& a_path, const std::string& b_path, const std::string& a, const std::string& b)
      : txn(ReceivedTxn(Fields({"TEST_TXN", "2", "2", "0", std::to_string(a.size()).c_str(), "C:\\a", "a.bin",
                                std::to_string(b.size()).c_str(), "C:\\b", "b.bin"}) +
                        a + b)) {
    reader.localPaths = {{"a.bin", a_path}, {"b.bin", b_path}};
    // Has to be set before SerializeIn, which would otherwise put the files in place itself.
    reader.FileSet().SetOwnerPlacesFiles(true);
    reader.SerializeIn(status, *txn, 0);
  }
  std::unique_ptr<QX_Txn> txn;
  TestTxn reader;
  QX_Status status;
};

}  // namespace

TEST(QX_TxnFileSet, AnOwnerPlacedSetStaysAsideUntilPlacedAndIsPlacedAllOrNothing) {
  WriteBytes("PlaceA.bin", "old a");
  WriteBytes("PlaceB.bin", "old b");
  {
    // The inner scope ends the set without placing it, so that its destructor has to remove the
    // temporary files counted afterwards.
    OwnerPlacedSet refused("PlaceA.bin", "PlaceB.bin", "new a", "new b");
    ASSERT_TRUE(refused.status.Ok()) << refused.status.Description().c_str();
    EXPECT_EQ(ReadBytes("PlaceA.bin"), "old a") << "nothing placed before the owner asks";
  }
  EXPECT_EQ(CountFiles("PlaceA~") + CountFiles("PlaceB~"), 0) << "a set never placed leaves nothing";
  {
    OwnerPlacedSet blocked("PlaceA.bin", "PlaceB.bin", "new a", "new b");
    // Locked only after the set has been received, so that receiving succeeds and placing fails at
    // the second file. By then "PlaceA.bin" may already hold the new contents, and the old ones
    // must be brought back.
    HeldFile held("PlaceB.bin");
    blocked.reader.FileSet().PlaceReceivedFiles(blocked.status);
    EXPECT_FALSE(blocked.status.Ok()) << "the second file is locked";
    // Let go before the checks, which need to read the file.
    held.Release();
    EXPECT_EQ(ReadBytes("PlaceA.bin"), "old a") << "the first file was taken back";
    EXPECT_EQ(ReadBytes("PlaceB.bin"), "old b");
  }
  EXPECT_EQ(CountFiles("PlaceA~") + CountFiles("PlaceB~"), 0);
  OwnerPlacedSet placed("PlaceA.bin", "PlaceB.bin", "new a", "new b");
  placed.reader.FileSet().PlaceReceivedFiles(placed.status);
  ASSERT_TRUE(placed.status.Ok()) << placed.status.Description().c_str();
  EXPECT_EQ(ReadBytes("PlaceA.bin"), "new a");
  EXPECT_EQ(ReadBytes("PlaceB.bin"), "new b");
  EXPECT_EQ(CountFiles("PlaceA~") + CountFiles("PlaceB~"), 0);
}

// Connections of one user, or devices unknown to the desktop, name the same
// local files: every set is placed whole, never mixed with another.
TEST(QX_TxnFileSet, SetsOfTheSameNamesPlacedAtOnceEachSucceedWhole) {
  const int kThreads = 8, kRounds = 25;
  // Each thread adds only to its own list, so no lock is needed, and the lists are compared after
  // all threads have joined.
  std::vector<std::string> failures[kThreads];
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &failures] {
      for (int round = 0; round < kRounds; ++round) {
        // Both files of a set carry the same tag, and no two sets share one, so a mixture of two
        // sets can be recognised.
        const std::string tag = std::to_string(t) + "/" + std::to_string(round);
        OwnerPlacedSet set("SameA.bin", "SameB.bin", "a " + tag + "|" + PseudoRandomText(20000, t),
                           "b " + tag + "|" + PseudoRandomText(20000, t + 100));
        set.reader.FileSet().PlaceReceivedFiles(set.status);
        if (!set.status.Ok()) failures[t].push_back(set.status.Description().c_str());
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], std::vector<std::string>()) << "thread " << t;
  const std::string a = ReadBytes("SameA.bin"), b = ReadBytes("SameB.bin");
  ASSERT_NE(a.find('|'), std::string::npos);
  // Which set comes last is left open, so the two tags are compared only with each other. In "a
  // 3/24|..." the separator is at 6, and the 4 characters from position 2 give "3/24".
  EXPECT_EQ(a.substr(2, a.find('|') - 2), b.substr(2, b.find('|') - 2)) << "the last set placed is whole";
  EXPECT_EQ(CountFiles("SameA~") + CountFiles("SameB~"), 0);
}
