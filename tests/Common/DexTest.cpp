// DEX/UCS documents of stored invoices: the integrity check against a
// bitwise CRC of our own, the whole document of the fixture invoice against
// a text written by hand, each refusal with its text, and the output file
// written only for a whole document.
#include "AP_Dex.h"
#include "AppSchemas.h"
#include "BitmapFile.h"
#include "PrintDbFixture.h"
#include "QX_File.h"
#include "QX_StringUtility.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

using namespace PrintFixture;

// CRC-16/CCITT-FALSE one bit at a time, as the standard describes it.
uint16_t BitwiseCrc(const std::string& text) {
  // Starting at 0xFFFF means an empty text comes out as 0xFFFF, the value the test below also
  // expects for an empty range.
  uint16_t crc = 0xFFFF;
  for (unsigned char byte : text) {
    // The byte enters at the high half and leaves by the top bit, so bits are taken most
    // significant first. For '1' (0x31) the first step gives 0xFFFF ^ 0x3100 = 0xCEFF; its top bit
    // is set, so the first round shifts left and folds in 0x1021.
    crc ^= static_cast<uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

// Pads to four upper-case digits, so 0x000A gives "000A". A 16-bit value needs at most four digits
// and the terminator, which fit in the buffer.
std::string Hex4(uint16_t value) {
  char text[8];
  snprintf(text, sizeof text, "%04X", value);
  return text;
}

// Binary mode keeps "\r\n" as two characters, so the comparison with the returned text is exact. A
// file that cannot be opened gives an empty string rather than an error.
std::string ReadFile(const QX_Path& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives each test its own scratch folder with a freshly written invoice database, so a test may
// change or delete records without disturbing another.
class AP_DexTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The schemas must exist first, because the database below is written from UsrSchema.
    EnsureAppSchemas();
    mPath = mFolder.File("user.krv");
    mOutput = mFolder.File("invoice.dex");
    WritePrintDb(mPath, UsrSchema);
  }
  // Takes mPath at the moment of the call, so a test that points mPath at another database builds
  // from that one. The text is copied into a std::string while dex is still alive.
  std::string Build(QX_Status& status, int32_t invoice = kInvoice) {
    AP_Dex dex(invoice);
    return dex.Build(status, mPath, mOutput).c_str();
  }
  // The parameters in the customer's three bill-address lines.
  void SetParams(const char* line1, const char* line2, const char* line3) {
    // The three lines together hold eight parameters divided by '*': three in the first, three in
    // the second, two in the third. Going by the refusals below, number 1 is the recipient, 4 the
    // sender, 7 the mode and 8 the line end.
    SetPrintFields(mPath, UsrSchema, 1900, kCustomer, {{1920, line1}, {1921, line2}, {1922, line3}});
  }
  ScratchFolder mFolder;
  QX_Path mPath;
  QX_Path mOutput;
};

TEST(AP_DexCrcTest, IsCcittFalseAsABitwiseCrcGivesIt) {
  const char* check = "123456789";
  // 0x29B1 is the well-known check value of CRC-16/CCITT-FALSE for the digits 1 to 9, so this line
  // does not depend on the bitwise helper being right.
  EXPECT_EQ(0x29B1, AP_Dex::DexCrc16(check, check + 9));
  EXPECT_EQ(0xFFFF, AP_Dex::DexCrc16(check, check));
  // Every byte value, in both halves of the table.
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (size_t length : {1u, 2u, 17u, 256u})
    EXPECT_EQ(BitwiseCrc(all.substr(0, length)), AP_Dex::DexCrc16(all.data(), all.data() + length)) << length;
}

TEST_F(AP_DexTest, TheFixtureInvoiceGivesTheDocumentWrittenByHand) {
  QX_Status status;
  const std::string text = Build(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  // ST through the end of the G86 line is checked; the quantity 2.75 is
  // sent as 2 and counted as 2 in G84 (2 + 2 + 1); 12.50 is sent as 1250.
  const std::string set =
      "ST*894*5558\r\n"
      "G82*D*INV1001*A1*B2*C3*D4*040305\r\n"
      "LS*0100\r\n"
      "G83*1*2*EA*012345678905****2.00**Blue widget\r\n"
      "G83*2*2*EA*012345678912****2.00**Red gadget\r\n"
      "G83*3*1*EA*012345678929****3.00**Green gizmo\r\n"
      "LE*0100\r\n"
      "G84*5*1250\r\n"
      "G86*\r\n";
  // SE counts the lines from ST through itself: nine in the set, then G85 and SE, which makes 11.
  // The DATE line and the DXS and DXE envelope stay outside that count.
  const std::string expected = "DATE: ##/##/## ##:##:##\r\n"
                               "DXS*SND456*DX*004010UCS*9*RCV123*P\r\n" +
                               set + "G85*" + Hex4(BitwiseCrc(set)) + "\r\n" +
                               "SE*11*5558\r\n"
                               "DXE*9*1\r\n";
  // The date and time differ from run to run, so their digits are masked before the comparison. A
  // stamp of another shape would not match the pattern and would fail the test.
  const std::string masked = std::regex_replace(text, std::regex("^DATE: \\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d"),
                                                "DATE: ##/##/## ##:##:##");
  EXPECT_EQ(expected, masked);
  // The caller's text and the file must agree byte for byte, unmasked, and no ".tmp" file may
  // remain beside the output.
  EXPECT_EQ(text, ReadFile(mOutput));
  EXPECT_FALSE(QXU_FileExists(mOutput.GetString() + ".tmp"));

  // For people to read.
  std::ofstream(PrintoutPath("Invoice.dex.txt"), std::ios::binary) << text;
}

TEST_F(AP_DexTest, CtrlMEndsEveryLineWithCaretM) {
  SetParams("RCV123*A1*B2", "SND456*C3*D4", "T*CTRLM");
  QX_Status status;
  const std::string text = Build(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(std::string::npos, text.find_first_of("\r\n"));
  // One caret for each line: DATE, DXS, the nine lines of the set, G85, SE and DXE make 14. A
  // caret anywhere else would raise the count.
  EXPECT_EQ(14, std::count(text.begin(), text.end(), '^'));
  EXPECT_EQ("^M", text.substr(text.size() - 2));
  EXPECT_NE(std::string::npos, text.find("^MDXS*SND456*DX*004010UCS*9*RCV123*T^MST*894*5558^M"));
  // The check covers ST through the G86 line's end, "^M" included.
  const size_t st = text.find("ST*"), g85 = text.find("G85*");
  // Eight characters are "G85*" and the four digits of the check. The range stops just before
  // "G85*", so it takes in the line end of G86.
  EXPECT_EQ("G85*" + Hex4(BitwiseCrc(text.substr(st, g85 - st))), text.substr(g85, 8));
}

TEST_F(AP_DexTest, EveryRefusalSaysWhyAndWritesNothing) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table capture nothing and reach the database
    // through the fixture passed to them.
    void (*change)(AP_DexTest&);
    int32_t invoice;
    // Null stands for the message of the CSV splitter, which is obtained at run time below.
    const char* text;
  };
  // Most parameter cases keep the count at eight and empty or alter one value: "P*" still has an
  // eighth parameter, an empty one, whereas "P" alone leaves 3 + 3 + 1 = 7 and fails on the count.
  const Case cases[] = {
      {"seven parameters", [](AP_DexTest& t) { t.SetParams("RCV123*A1*B2", "SND456*C3*D4", "P"); }, kInvoice,
       "Dex input param count missmatch. Actual(7), Expected(8)."},
      {"no sender", [](AP_DexTest& t) { t.SetParams("RCV123*A1*B2", "*C3*D4", "P*CRLF"); }, kInvoice,
       "Param(4) SenderId is empty."},
      {"no recipient", [](AP_DexTest& t) { t.SetParams("*A1*B2", "SND456*C3*D4", "P*CRLF"); }, kInvoice,
       "Param(1) RecipientId is empty."},
      {"no mode", [](AP_DexTest& t) { t.SetParams("RCV123*A1*B2", "SND456*C3*D4", "*CRLF"); }, kInvoice,
       "Param(7) ProdOrTest is empty. Must be 'P' or 'T'."},
      {"mode X", [](AP_DexTest& t) { t.SetParams("RCV123*A1*B2", "SND456*C3*D4", "X*CRLF"); }, kInvoice,
       "Param(7) ProdOrTest = 'X'. Must be 'P' or 'T'."},
      {"no line end", [](AP_DexTest& t) { t.SetParams("RCV123*A1*B2", "SND456*C3*D4", "P*"); }, kInvoice,
       "Param(8) LineEndStyle is empty. Must be 'CRLF' or 'CTRLM'."},
      {"line end LF", [](AP_DexTest& t) { t.SetParams("RCV123*A1*B2", "SND456*C3*D4", "P*LF"); }, kInvoice,
       "Param(8) LineEndStyle = 'LF'. Must be 'CRLF' or 'CTRLM'."},
      {"stray quote", [](AP_DexTest& t) { t.SetParams("RCV\"123*A1*B2", "SND456*C3*D4", "P*CRLF"); }, kInvoice,
       nullptr},
      {"number of 23", [](AP_DexTest& t) { SetPrintFields(t.mPath, UsrSchema, 8100, kInvoice, {{8119, std::string(23, '7')}}); },
       kInvoice, "InvoiceNumber length invalid.  Must be >=1 and <=22 characters and numbers."},
      {"no number", [](AP_DexTest& t) { SetPrintFields(t.mPath, UsrSchema, 8100, kInvoice, {{8119, ""}}); },
       kInvoice, "InvoiceNumber length invalid.  Must be >=1 and <=22 characters and numbers."},
      {"non-inventory line", [](AP_DexTest& t) { SetPrintFields(t.mPath, UsrSchema, 8300, kInvoice + 2, {{8308, "3"}}); },
       kInvoice, "LineNo(2) is not of type InventoryItem."},
      {"desc of 21", [](AP_DexTest& t) { SetPrintFields(t.mPath, UsrSchema, 8300, kInvoice + 3, {{8316, std::string(21, 'd')}}); },
       kInvoice, "LineNo(3) - Item desc must be >=1 and <=20 characters."},
      {"no desc", [](AP_DexTest& t) { SetPrintFields(t.mPath, UsrSchema, 8300, kInvoice + 3, {{8316, ""}}); },
       kInvoice, "LineNo(3) - Item desc must be >=1 and <=20 characters."},
      {"unknown item", [](AP_DexTest& t) { DeletePrintRecord(t.mPath, UsrSchema, 2900, kGadget); }, kInvoice,
       "LineNo(2) - unable to find InventoryItem."},
      {"no lines", [](AP_DexTest& t) {
         for (int32_t line = kInvoice + 1; line <= kInvoice + 3; ++line) DeletePrintRecord(t.mPath, UsrSchema, 8300, line);
       }, kInvoice, "Invoice has no lines."},
      {"unknown invoice", [](AP_DexTest&) {}, 999, "Unable to find Invoice for recid."},
      {"unknown customer", [](AP_DexTest& t) {
         // Another customer is added so that the table is not empty once the invoice's own is
         // gone. An empty customer table has a different message, tested further down.
         AddPrintRecord(t.mPath, UsrSchema, 1900, {{1901, "71"}, {1909, "Other"}});
         DeletePrintRecord(t.mPath, UsrSchema, 1900, kCustomer);
       }, kInvoice,
       "Unable to find Customer for Invoice."},
  };
  // The text of a misplaced quote is the CSV splitter's own.
  QX_StringArray fields;
  QX_Status csv;
  const std::string quoted = "RCV\"123*A1*B2*SND456*C3*D4*P*CRLF";
  // Splits the same eight parameters, joined by '*', that the stray quote case stores. The split
  // has to fail here, or there would be no message to compare with.
  QXU_CsvSplit(csv, quoted.c_str(), static_cast<int32_t>(quoted.size()), '*', fields);
  ASSERT_FALSE(csv.Ok());

  // Remembers the untouched database, because the loop points mPath at a new copy for each case
  // and changes only that copy.
  const QX_Path fixture = mPath;
  for (const Case& c : cases) {
    mPath = mFolder.File((std::string(c.what) + ".krv").c_str());
    QX_Status copied;
    QXU_FileCopy(copied, fixture, mPath);
    ASSERT_TRUE(copied.Ok()) << copied.Description().c_str();
    // Runs after the copy, since the change writes to whatever database mPath names.
    c.change(*this);
    QX_Status status;
    EXPECT_EQ("", Build(status, c.invoice)) << c.what;
    EXPECT_STREQ(c.text ? c.text : csv.Description().c_str(), status.Description().c_str()) << c.what;
    // The output path is shared by all cases, so a file written by one refusal would also fail the
    // cases after it.
    EXPECT_FALSE(QXU_FileExists(mOutput)) << c.what;
    EXPECT_FALSE(QXU_FileExists(mOutput.GetString() + ".tmp")) << c.what;
  }
}

TEST_F(AP_DexTest, EmptyTablesAndAMissingDatabaseAreRefused) {
  const QX_Path bare = mFolder.File("bare.krv");
  // One record in another table is enough to create the database while it has no invoices. That
  // gives the "No Invoices" text instead of the one for an unknown record id.
  AddPrintRecord(bare, UsrSchema, 1700, {{1701, "1"}});
  QX_Status status;
  AP_Dex dex(kInvoice);
  EXPECT_STREQ("", dex.Build(status, bare, mOutput).c_str());
  EXPECT_STREQ("Unable to find Invoice (No Invoices).", status.Description().c_str());

  // With an invoice that names a customer, the build gets past the first refusal and stops at the
  // empty customer table.
  AddPrintRecord(bare, UsrSchema, 8100, {{8101, std::to_string(kInvoice)}, {8110, std::to_string(kCustomer)}});
  // The status still holds the previous failure, so it is cleared before each further build with
  // the same AP_Dex.
  status.Reset();
  dex.Build(status, bare, mOutput);
  EXPECT_STREQ("Unable to find Customer (No Customers).", status.Description().c_str());

  // Reading never makes a database.
  const QX_Path missing = mFolder.File("missing.krv");
  status.Reset();
  dex.Build(status, missing, mOutput);
  EXPECT_FALSE(status.Ok());
  EXPECT_FALSE(QXU_FileExists(missing));
  EXPECT_FALSE(QXU_FileExists(mOutput));
}

}  // namespace
