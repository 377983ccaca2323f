// The barcode import on IIF files against a company database: which column
// each barcode setting takes, which rows count, what a second import does,
// and that the databases are held, and given back, however it ends.
#include "AP_ImportBarcodes.h"
#include "AP_Schema.h"
#include "AppSchemas.h"
#include "ProgramRegistry.h"
#include "QX_File.h"
#include "QX_Registry.h"
#include "ScratchFolder.h"
#include "TestHooks.h"
#include "UserDbRecords.h"
#include "WriteSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

const char kHeader[] =
    "!HDR\tPROD\tVER\tREL\tIIFVER\tDATE\tTIME\tACCNTNT\tACCNTNTSPLITTIME\r\n"
    "HDR\tQuickBooks Pro\tVersion 13.0D\tRelease R1P\t1\t2026-12-16\t1765850000\tN\t0\r\n"
    "!CUSTITEMDICT\tINDEX\tLABEL\tCUSTOMER\tVENDOR\tEMPLOYEE\r\n"
    "CUSTITEMDICT\t0\tShelf Code\tN\tN\tN\r\n";
// Each item: name, type, custom fields 1 and 2, the BARCODE column.
const char kItems[] =
    "!INVITEM\tNAME\tREFNUM\tTIMESTAMP\tINVITEMTYPE\tDESC\tCUSTFLD1\tCUSTFLD2\tCUSTFLD3\tCUSTFLD4\tCUSTFLD5\tBARCODE\r\n"
    "INVITEM\tTools:Hammer\t1\t1765850001\tINVENTORY\tClaw hammer\tH-1\tH-2\t\t\t\tBC-HAMMER\r\n"
    "INVITEM\tFreight\t2\t1765850002\tOTHC\tShipping\tF-1\tF-2\t\t\t\tBC-FREIGHT\r\n"
    "INVITEM\t1/2\" pipe\t3\t1765850003\tPART\tCopper\tP-1\tP-2\t\t\t\tBC-PIPE\r\n"
    "INVITEM\t\"Labour\"\t4\t1765850004\tSERV\tPer hour\t\"L-1\"\tL-2\t\t\t\tBC-LABOUR\r\n"
    "INVITEM\tTools:Saw\t5\t1765850005\tINVENTORY\tHand saw\tS-1\tS-2\t\t\t\tBC-SAW\r\n";

struct Item {
  int32_t table;
  const char* name;
};
const Item kDbItems[] = {{2900, "Tools:Hammer"}, {2900, "Tools:Saw"}, {3500, "1/2\" pipe"}, {4900, "Labour"}};

class AP_ImportBarcodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppSchemas();
    mRegistry.Set("DbLock", "None");
    NewCompanyDb("Company.krv");
  }

  // A company database of its own holding the items kDbItems names, none
  // with a barcode; the one the imports write from now on.
  void NewCompanyDb(const char* name) {
    mCompanyDb = mFolder.File(name);
    for (const Item& item : kDbItems)
      AddRecord(SvrSchema, mCompanyDb, item.table, {{}, {{item.table + 11, item.name}}, {{item.table + 12, true}}});
  }

  QX_Path WriteIif(const std::string& text) {
    const QX_Path path = mFolder.File(QXU_Format("Items%d.iif", ++mFiles).c_str());
    QX_Status status;
    QX_File file(path, "wb");
    file.Open(status);
    file.Write(status, text.data(), static_cast<int32_t>(text.size()));
    file.Close();
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return path;
  }

  // Found and updated counts as "found/updated".
  std::string Import(QX_Status& status, const QX_Path& iif, int32_t setting) {
    AP_ImportBarcodes importer;
    importer.Open(status, iif);
    importer.SetBarcodeSetting(setting);
    importer.SetCompanyDbPath(mCompanyDb);
    EXPECT_TRUE(importer.ImportOpenFile(status));
    return std::to_string(importer.FoundCount()) + "/" + std::to_string(importer.UpdatedCount());
  }

  // Every item as "name|barcode", in name order.
  Rows Barcodes() {
    Rows rows;
    for (int32_t table : {2900, 3500, 4900})
      for (const std::string& row : TableRows(SvrSchema, mCompanyDb, table, {table + 11, table + 9})) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  ProgramRegistry mRegistry;
  ScratchFolder mFolder;
  QX_Path mCompanyDb;
  int32_t mFiles = 0;
};

TEST_F(AP_ImportBarcodesTest, EachSettingTakesItsColumnAndOtherChargesAreSkipped) {
  struct Case {
    int32_t setting;
    Rows barcodes;
  };
  const Case cases[] = {
      {0, {"1/2\" pipe|1/2\" pipe", "Labour|Labour", "Tools:Hammer|Hammer", "Tools:Saw|Saw"}},
      {1, {"1/2\" pipe|P-1", "Labour|L-1", "Tools:Hammer|H-1", "Tools:Saw|S-1"}},
      {2, {"1/2\" pipe|P-2", "Labour|L-2", "Tools:Hammer|H-2", "Tools:Saw|S-2"}},
      {100, {"1/2\" pipe|BC-PIPE", "Labour|BC-LABOUR", "Tools:Hammer|BC-HAMMER", "Tools:Saw|BC-SAW"}},
  };
  const QX_Path iif = WriteIif(std::string(kHeader) + kItems);
  for (const Case& c : cases) {
    SCOPED_TRACE("setting " + std::to_string(c.setting));
    QX_Status status;
    EXPECT_EQ(Import(status, iif, c.setting), "4/4");
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(Barcodes(), c.barcodes);
    EXPECT_EQ(mRegistry.Get("DbLock"), "None");
  }
}

TEST_F(AP_ImportBarcodesTest, TheSameFileAgainUpdatesNothing) {
  const QX_Path iif = WriteIif(std::string(kHeader) + kItems);
  QX_Status status;
  EXPECT_EQ(Import(status, iif, 100), "4/4");
  EXPECT_EQ(Import(status, iif, 100), "4/0");
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

TEST_F(AP_ImportBarcodesTest, WithoutACustomFieldColumnNothingIsImported) {
  std::string noCustomFields = std::string(kHeader) + kItems;
  const size_t at = noCustomFields.find("CUSTFLD1");
  noCustomFields.replace(at, strlen("CUSTFLD1"), "CUSTOM1");
  const std::string noHeader = std::string(kHeader) + (strchr(kItems, '\n') + 1);
  for (const std::string& text : {noCustomFields, noHeader}) {
    for (int32_t setting : {0, 2, 100}) {
      QX_Status status;
      EXPECT_EQ(Import(status, WriteIif(text), setting), "0/0");
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    }
  }
  EXPECT_EQ(Barcodes(), (Rows{"1/2\" pipe|", "Labour|", "Tools:Hammer|", "Tools:Saw|"}));
}

// A barcode too long for the field leaves its item, which is there, as it
// was: the item counts as found and not updated, and the log names it.
TEST_F(AP_ImportBarcodesTest, ShortRowsAndUnknownItemsAreSkippedLongBarcodesFoundButNotStoredAndLaterRowsGoOn) {
  const std::string text = std::string(kHeader) +
                           "!INVITEM\tNAME\tREFNUM\tTIMESTAMP\tINVITEMTYPE\tDESC\tCUSTFLD1\r\n"
                           "INVITEM\tTools:Hammer\t1\r\n"
                           "INVITEM\tTools:Hammer\t1\t1765850001\tINVENTORY\tClaw\t" + std::string(32, '7') + "\r\n"
                           "INVITEM\tTools:Drill\t6\t1765850006\tINVENTORY\tDrill\tD-1\r\n"
                           "INVITEM\tTools:Saw\t5\t1765850005\tSTOCK\tSaw\t" + std::string(31, '5') + "\r\n"
                           "INVITEM\tLabour\t4\t1765850004\tSERV\tPer hour\tL-1";
  LogCapture log;
  QX_Status status;
  EXPECT_EQ(Import(status, WriteIif(text), 1), "3/2") << "the hammer is found, the unknown drill is not";
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(Barcodes(), (Rows{"1/2\" pipe|", "Labour|L-1", "Tools:Hammer|", "Tools:Saw|" + std::string(31, '5')}));
  EXPECT_TRUE(log.Contains("ImportBarcodes::Record 7 Name 'Tools:Hammer': the barcode '" + std::string(32, '7') +
                           "' is longer than 31 characters: found, not updated"));
}

// DbLock names the program while the file is read, and "None" once the
// import has ended, also when a write to the company database fails.
class DbLockWatch : public AP_ImportBarcodes {
 public:
  void ProcessLine(QX_Status& status, QX_StringArray& fields) override {
    QX_Status read;
    seen.push_back(QX_Registry("HKEY_LOCAL_MACHINE\\SOFTWARE\\Zell Technologies\\MelvarMobileSales")
                       .GetString(read, "DbLock", "<absent>")
                       .c_str());
    AP_ImportBarcodes::ProcessLine(status, fields);
  }
  std::vector<std::string> seen;
};

TEST_F(AP_ImportBarcodesTest, TheDatabasesAreHeldWhileReadingAndGivenBackAfterAFailedWrite) {
  const QX_Path iif = WriteIif(std::string(kHeader) + kItems);
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "writes refused" : "writes allowed");
    const std::string company = mCompanyDb.c_str();
    WriteSeam seam([&](const char* path, int64_t, const void*, int32_t) {
      return !refuse || _strnicmp(path, company.c_str(), company.size()) != 0;
    });
    DbLockWatch importer;
    QX_Status status;
    importer.Open(status, iif);
    importer.SetBarcodeSetting(refuse ? 1 : 2);
    importer.SetCompanyDbPath(mCompanyDb);
    EXPECT_TRUE(importer.ImportOpenFile(status));
    EXPECT_EQ(status.Ok(), !refuse) << status.Description().c_str();
    EXPECT_EQ(importer.seen, std::vector<std::string>(10, "MelvarAdmin"));
    EXPECT_EQ(mRegistry.Get("DbLock"), "None");
    EXPECT_EQ(mRegistry.Get("DbLockProcess"), "None");
  }
  EXPECT_EQ(Barcodes(), (Rows{"1/2\" pipe|P-2", "Labour|L-2", "Tools:Hammer|H-2", "Tools:Saw|S-2"}))
      << "the refused import changed the company database";
}

// A file saved as Unicode text, or one with a NUL byte in its last row, is
// refused with the reason before any row is taken: no barcode changes and
// the databases are never held.
TEST_F(AP_ImportBarcodesTest, AFileWithNulBytesIsRefusedWhole) {
  const std::string text = std::string(kHeader) + kItems;
  std::string unicode = "\xFF\xFE";
  for (char c : text) unicode += std::string{c, '\0'};
  std::string nulInLastRow = text;
  nulInLastRow.replace(nulInLastRow.rfind("BC-SAW"), 6, std::string("BC\0SAW", 6));
  const struct {
    const char* what;
    std::string content;
    int32_t line;
  } cases[] = {{"Unicode", unicode, 1}, {"NUL in the last row", nulInLastRow, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DbLockWatch importer;
    QX_Status status;
    importer.Open(status, WriteIif(c.content));
    importer.SetBarcodeSetting(1);
    importer.SetCompanyDbPath(mCompanyDb);
    EXPECT_FALSE(importer.ImportOpenFile(status));
    EXPECT_EQ(std::string(status.Description().c_str()),
              "No barcode was imported.  Line " + std::to_string(c.line) +
                  " holds a NUL byte; the file is not plain text.  A file saved as Unicode text must be saved "
                  "again as ANSI text.");
    EXPECT_TRUE(importer.seen.empty());
    EXPECT_EQ(importer.FoundCount(), 0);
    EXPECT_EQ(mRegistry.Get("DbLock"), "None");
  }
  EXPECT_EQ(Barcodes(), (Rows{"1/2\" pipe|", "Labour|", "Tools:Hammer|", "Tools:Saw|"}));
  // The same rows as plain text go in.
  QX_Status status;
  EXPECT_EQ(Import(status, WriteIif(text), 1), "4/4");
}

// An item list kept in a spreadsheet comes back as UTF-8 with a byte-order
// mark, often without the QuickBooks header: the mark stands right before
// "!INVITEM". Its rows import as the ANSI file's do, a name with an accent
// finding its item; a name that ANSI text cannot hold refuses the file whole.
TEST_F(AP_ImportBarcodesTest, AnItemListSavedAsUtf8ImportsAsTheAnsiListDoes) {
  AddRecord(SvrSchema, mCompanyDb, 2900, {{}, {{2911, "Tools:Caf\xE9"}}, {{2912, true}}});
  const std::string mark = "\xEF\xBB\xBF";
  const std::string cafe = "INVITEM\tTools:Caf\xC3\xA9\t6\t1765850006\tINVENTORY\tGrinder\tC-1\tC-2\t\t\t\tBC-CAFE\r\n";
  const std::string unknown = "INVITEM\tTools:\xE6\x97\xA5\t7\t1765850007\tINVENTORY\tPlane\tJ-1\tJ-2\t\t\t\tBC-J\r\n";
  const Rows before = {"1/2\" pipe|", "Labour|", "Tools:Caf\xE9|", "Tools:Hammer|", "Tools:Saw|"};

  QX_Status status;
  AP_ImportBarcodes refused;
  refused.Open(status, WriteIif(mark + kItems + unknown + cafe));
  refused.SetBarcodeSetting(1);
  refused.SetCompanyDbPath(mCompanyDb);
  EXPECT_FALSE(refused.ImportOpenFile(status));
  EXPECT_EQ(refused.FoundCount(), 0);
  EXPECT_EQ(std::string(status.Description().c_str()),
            "No barcode was imported.  Line 7 holds a character that ANSI text has no code for; the file is UTF-8 "
            "text.  A file saved as Unicode text must be saved again as ANSI text.");
  EXPECT_EQ(Barcodes(), before);
  EXPECT_EQ(mRegistry.Get("DbLock"), "None");

  status.Reset();
  EXPECT_EQ(Import(status, WriteIif(mark + kItems + cafe), 1), "5/5");
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(Barcodes(), (Rows{"1/2\" pipe|P-1", "Labour|L-1", "Tools:Caf\xE9|C-1", "Tools:Hammer|H-1", "Tools:Saw|S-1"}));
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The file as a text editor or a spreadsheet saves it, in any encoding and
// with any line end, imports as the ANSI file with CR LF does: every item
// found, the accented name among them, and the euro sign of its custom field
// stored as the ANSI text of the program. UTF-16 text is refused whole.
TEST_F(AP_ImportBarcodesTest, EveryEncodingAndLineEndImportsAlike) {
  // The list in UTF-8, with CR LF.
  const std::string list = std::string(kHeader) + kItems +
                           "INVITEM\tTools:Caf\xC3\xA9\t6\t1765850006\tINVENTORY\tGrinder\tC-\xE2\x82\xAC\tC-2\t\t\t\t"
                           "BC-CAFE\r\n";
  // Windows-1252: the accent is one byte, and so is the euro sign, at 0x80.
  auto ansi = [](const std::string& utf8) {
    return ReplaceAll(ReplaceAll(utf8, "\xC3\xA9", "\xE9"), "\xE2\x82\xAC", "\x80");
  };
  // UTF-16, low byte first, from the Windows-1252 text.
  auto utf16 = [&](const std::string& utf8) {
    std::string text = "\xFF\xFE";
    for (char c : ansi(utf8)) text += c == '\x80' ? std::string("\xAC\x20") : std::string{c, '\0'};
    return text;
  };
  const struct {
    const char* name;
    std::function<std::string(const std::string&)> encode;
    bool refused;
  } encodings[] = {
      {"ANSI", ansi, false},
      {"UTF-8", [](const std::string& utf8) { return utf8; }, false},
      {"UTF-8 with the mark", [](const std::string& utf8) { return "\xEF\xBB\xBF" + utf8; }, false},
      {"UTF-16", utf16, true},
  };
  const struct {
    const char* name;
    const char* end;
  } lineEnds[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
  const Rows imported = {"1/2\" pipe|P-1", "Labour|L-1", "Tools:Caf\xE9|C-\x80", "Tools:Hammer|H-1", "Tools:Saw|S-1"};
  const Rows untouched = {"1/2\" pipe|", "Labour|", "Tools:Caf\xE9|", "Tools:Hammer|", "Tools:Saw|"};

  for (const auto& encoding : encodings) {
    for (const auto& lineEnd : lineEnds) {
      const std::string what = std::string(encoding.name) + ", " + lineEnd.name;
      SCOPED_TRACE(what);
      NewCompanyDb((what + ".krv").c_str());
      AddRecord(SvrSchema, mCompanyDb, 2900, {{}, {{2911, "Tools:Caf\xE9"}}, {{2912, true}}});
      AP_ImportBarcodes importer;
      QX_Status status;
      importer.Open(status, WriteIif(encoding.encode(ReplaceAll(list, "\r\n", lineEnd.end))));
      importer.SetBarcodeSetting(1);
      importer.SetCompanyDbPath(mCompanyDb);
      EXPECT_EQ(importer.ImportOpenFile(status), !encoding.refused);
      EXPECT_EQ(std::to_string(importer.FoundCount()) + "/" + std::to_string(importer.UpdatedCount()),
                encoding.refused ? "0/0" : "5/5");
      const std::string text = status.Description().c_str();
      if (encoding.refused)
        EXPECT_EQ(text.rfind("No barcode was imported.  Line 1 holds a NUL byte", 0), 0u) << text;
      else
        EXPECT_TRUE(status.Ok()) << text;
      EXPECT_EQ(Barcodes(), encoding.refused ? untouched : imported);
    }
  }
}

}  // namespace
