// The drawing steps written to the dump file while Control is held.
#include "DibCanvas.h"
#include "HeldKeys.h"
#include "PrintTables.h"
#include "QX_File.h"
#include "QX_Printer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {
const char* const kDumpFile = "QX_PRINTDebugDumpFile.txt";

// Runs the test in a folder of its own: the dump file lands in the current one.
class PrintDump : public testing::Test {
 protected:
  void SetUp() override {
    char here[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, here);
    mKept = here;
    // The process id keeps test programs that run at the same time out of each other's folders.
    mFolder = std::string(QXU_GetTempDir().c_str()) + "\\printdump" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(mFolder.c_str(), nullptr);
    SetCurrentDirectoryA(mFolder.c_str());
    // A file left by an earlier run would otherwise make the test that expects no dump fail.
    DeleteFileA(kDumpFile);
  }
  void TearDown() override {
    DeleteFileA(kDumpFile);
    // The order matters: Windows removes a folder only when it is empty and no longer the current
    // one, so the file goes first and the old folder is restored before the removal.
    SetCurrentDirectoryA(mKept.c_str());
    RemoveDirectoryA(mFolder.c_str());
  }

  // Prints the table on a bitmap with the dump on or off as the key says.
  void Print(QX_PrintTable& table, bool controlHeld) {
    DibCanvas canvas(1200, 400);
    QX_Printer printer;
    printer.SetDeviceContext(canvas.HandOver());
    {
      // The key is held only while ReadDebugKey samples it and is let go before printing starts.
      // The call is also made with the key up, so that a setting left by the previous test does
      // not carry over.
      std::unique_ptr<HeldKeys> held(controlHeld ? new HeldKeys({VK_CONTROL}) : nullptr);
      QX_Printer::ReadDebugKey();
    }
    QX_Status status;
    printer.PrintPrintTable(status, table);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }

  static std::vector<std::string> DumpLines() {
    // Binary mode keeps the '\r' that text mode would swallow, so the line ends can be checked as
    // well.
    std::ifstream in(kDumpFile, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
      EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  std::string mKept, mFolder;
};

// The dump's numbers follow from these values. Row 1 starts at y = 0 and its offset 10 moves the
// text's top from 6 to 16; the x offset 100 moves its left from 5 to 105. The next row starts at 0
// + 100 + 20 = 120. Row 2 prints at 120 + 10 = 130 and ends at 120 + 80 + 0 = 200.
void AddTwoRows(QX_PrintTable& table, const QX_PrintFont* font) {
  table.rows.Add(MakeRow(100, 20, QX_Rect(100, 10, 900, 80), MakeText("Alpha", QX_Rect(5, 6, 300, 20), font)));
  table.rows.Add(MakeRow(80, 0, QX_Rect(100, 10, 900, 60), MakeText("Beta", QX_Rect(5, 6, 300, 20), font)));
}
}  // namespace

TEST_F(PrintDump, ControlHeldWritesEveryStep) {
  QX_PrintFont font;
  // A stock font needs no device and must not be deleted. The line height is set by hand because
  // no font list has measured it.
  font.mHfont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  font.lineHeight = 20;
  QX_PrintTable table;
  AddTwoRows(table, &font);
  Print(table, true);
  const std::vector<std::string> lines = DumpLines();
  ASSERT_GE(lines.size(), 2u);
  // The source path and line number may change, so only their form is matched.
  const std::regex first("in file: .*QX_Printer\\.cpp, on line: [0-9]+  -- Started PrintPrintTable");
  EXPECT_TRUE(std::regex_match(lines.front(), first)) << lines.front();
  std::ostringstream all;
  // Drops the place in the source, up to and including the five characters "  -- ", leaving only
  // the wording.
  for (const std::string& line : lines) all << line.substr(line.find("  -- ") + 5) << "\n";
  const char* const expected[] = {
      "processing row 1 out of 2\n",
      "adjust point by y: 10\n",
      "processing text array item 0 out of 1\n",
      "printing text Alpha, before adjustment, with rect:  Left:5,Right305,Top:6,Bottom:26,Height:20\n",
      "printing text Alpha, after adjustment, with rect:  Left:105,Right405,Top:16,Bottom:36,Height:20\n",
      "outline width is: 0\n",
      "rect for borderers is , with rect:  Left:100,Right1000,Top:10,Bottom:90,Height:80\n",
      "NEW y_pos: 120\n",
      "processing row 2 out of 2\n",
      "adjust point by y: 130\n",
      "NEW y_pos: 200\n"};
  const std::string text = all.str();
  size_t at = 0;
  for (const char* line : expected) {
    // Each search starts at the previous match, so the steps must appear in this order, though
    // other lines may stand between them. After a miss the position stays put and the remaining
    // steps are still looked for.
    const size_t found = text.find(line, at);
    EXPECT_NE(std::string::npos, found) << "missing in order: " << line << text;
    if (found != std::string::npos) at = found;
  }
  // Taking the text from the last "Finished" to its end proves that nothing was written after that
  // line.
  EXPECT_EQ("Finished PrintPrintTable.\n", text.substr(text.rfind("Finished")));
}

TEST_F(PrintDump, EmptyTableDumpsStartAndFinish) {
  QX_PrintTable table;
  Print(table, true);
  const std::vector<std::string> lines = DumpLines();
  // Exactly two lines: with no rows, no step may be dumped between start and finish.
  ASSERT_EQ(2u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("  -- Started PrintPrintTable"));
  EXPECT_NE(std::string::npos, lines[1].find("  -- Finished PrintPrintTable."));
}

TEST_F(PrintDump, ControlUpLeavesNoDumpFile) {
  QX_PrintFont font;
  font.mHfont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  QX_PrintTable table;
  AddTwoRows(table, &font);
  Print(table, false);
  // This value means that the file does not exist, which says something only because SetUp removed
  // an old one.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(kDumpFile));
}
