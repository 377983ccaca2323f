// The report-code writer: the exact text of "PrintBoyReport.cpp" in the
// program folder for a scripted run of calls, its replacement by the next
// run, and a file that cannot be made. The cases run in a private copy of
// this program, as they write into the program folder.
#include "AP_PrintBoyCodeWriter.h"
#include "AP_Path.h"
#include "PrivateProgram.h"
#include "QX_DateTime.h"
#include "QX_File.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

const char* const kMarker = "AP_CODEWRITER_PRIVATE";

// Binary mode keeps each "\r\n" and bare "\n" as stored, so the comparison covers line endings
// too. A file that cannot be opened reads as an empty string and shows up as a mismatch in the
// caller.
std::string ReportFile() {
  std::ifstream in((PTH_ProgramFolder() + "PrintBoyReport.cpp").c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file with the creation time of its third line masked.
std::string Masked(std::string text) {
  // Only the text between this label and the next "\r\n" is replaced, so the rest of the header is
  // still compared. Text without the label comes back unchanged.
  const std::string created = "// Created : ";
  const size_t at = text.find(created);
  if (at == std::string::npos) return text;
  const size_t end = text.find("\r\n", at);
  return text.replace(at + created.size(), end - at - created.size(), "<time>");
}

// The header mixes "\r\n" with bare "\n" characters, and the test compares bytes, so these endings
// must not be evened out. The time is the masked form that Masked() produces.
const char kHead[] =
    "//////////////////////////////////////////////////////////////////\r\n"
    "// File    : PrintBoyReport.cpp\r\n"
    "// Created : <time>\r\n"
    "// Purpose : Contains raw PrintBoy Report API calls as generated\r\n"
    "//           by Melvar print layout.\r\n"
    "//////////////////////////////////////////////////////////////////\n\n\r\n"
    "ReportLayout* m_pReport = ReportLayoutCreate();\n\r\n";
// Close() adds this line: the second run below makes no call after End(), and its file still
// finishes with it.
const char kTail[] = "\nReportLayoutDestroy(m_pReport);\r\n";

class AP_PrintBoyCodeWriterInPrivateProgram : public ::testing::Test {
 protected:
  void SetUp() override {
  }
};

TEST_F(AP_PrintBoyCodeWriterInPrivateProgram, EachCallIsOneLineOfTheFile) {
  AP_PrintBoyCodeWriter writer;
  QX_Status status;
  writer.Open(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  writer.Begin("Melvar Report");
  writer.BeginTable(100, false);
  writer.BeginTableRow();
  // The quotes and the backslash are expected unescaped in the file, and the percent sign must
  // pass through as plain text. The -1 is expected as 65535, its low 16 bits read as unsigned.
  writer.AddTableCell("Say \"hi\" \\ 100%", 60, 2, "Sans Serif", -1, true, false, true);
  // Here the negative numbers stay -1, unlike in AddTableCell. The null bitmap is expected as the
  // literal word hBitmap.
  writer.AddTableCellBitmap(nullptr, -1, -1, -1, 2, true);
  writer.EndTableRow();
  writer.EndTable();
  writer.End();
  // Execute() answers 0 but adds no line to the expected file; the ReportLayoutExecute line comes
  // from WriteExecute() below.
  EXPECT_EQ(0, writer.Execute(status));
  writer.SkipLines(-1);
  writer.AddText("t", 3, "Courier", 12, false, true);
  writer.AddLogo(2);
  // The handle and the alignment are expected as the words hBitmap and alignment; just the two
  // numbers come from the call.
  writer.AddBitmap(nullptr, 10, 20);
  EXPECT_EQ(0, writer.WriteExecute());
  // The answer is -1, yet the call is still recorded with both of its arguments.
  EXPECT_EQ(-1, writer.GetPageExtent(5, 6));
  writer.Close();
  EXPECT_FALSE(writer.IsOpen());
  // The indent grows by one space per level: table 1, row 2, cell 3, and shrinks again on the way
  // out. The bitmap cell line stands at the margin although it was added inside the row.
  EXPECT_EQ(std::string(kHead) +
                "ReportLayoutBegin(m_pReport, \"Melvar Report\");\r\n"
                " ReportLayoutBeginTable(m_pReport, 100, false);\r\n"
                "  ReportLayoutBeginTableRow(m_pReport);\r\n"
                "   ReportLayoutAddTableCell(m_pReport, \"Say \"hi\" \\ 100%\", 60, 2, \"Sans Serif\", 65535, true, "
                "false, true);\r\n"
                "ReportLayoutAddTableCellBitmap(m_pReport, hBitmap, -1, -1, -1, 2, true)\r\n"
                "  ReportLayoutEndTableRow(m_pReport);\r\n"
                " ReportLayoutEndTable(m_pReport);\r\n"
                "ReportLayoutEnd(m_pReport);\r\n"
                "ReportLayoutSkipLines(m_pReport, 65535);\r\n"
                "ReportLayoutAddText(m_pReport, \"t\", 3, \"Courier\", 12, false, true);\r\n"
                "ReportLayoutAddLogo(m_pReport, 2);\r\n"
                "ReportLayoutAddBitmap(m_pReport, hBitmap, 10, 20, alignment);\r\n"
                "\nReportLayoutExecute(m_pReport);\r\n"
                "ReportLayoutGetPageExtent(5, 6)\r\n" +
                kTail,
            Masked(ReportFile()));
  // The comparison above masked the creation time, so the raw header line is cut out here, from
  // its label up to "// Purpose", and must hold the current four-digit year.
  const std::string file = ReportFile();
  const std::string created = file.substr(file.find("// Created : "), file.find("// Purpose") - file.find("// Created : "));
  EXPECT_NE(std::string::npos, created.find(QXU_TimeNow().Format("%Y").c_str())) << created;

  // The next run replaces the file; calls while closed write nothing.
  writer.Open(status);
  // End() without a Begin() is still written, so the writer records calls without checking that
  // they pair up.
  writer.End();
  writer.Close();
  // The file is read after this call, so a line written by a closed writer would break the
  // comparison below.
  writer.Begin("after close");
  EXPECT_EQ(std::string(kHead) + "ReportLayoutEnd(m_pReport);\r\n" + kTail, Masked(ReportFile()));
}

TEST_F(AP_PrintBoyCodeWriterInPrivateProgram, FolderInTheWayFailsOpenAndNothingIsWritten) {
  const QX_Path path = PTH_ProgramFolder() + "PrintBoyReport.cpp";
  QX_Status status;
  // A report left by an earlier case would block the folder of the same name. The status is not
  // checked here because CreateDirectoryA fails if the file is still there.
  QXU_FileDelete(status, path);
  // A folder under the report's own name makes it impossible to create the file.
  ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
  AP_PrintBoyCodeWriter writer;
  writer.Open(status);
  EXPECT_FALSE(status.Ok());
  EXPECT_NE(std::string::npos, std::string(status.Description().c_str()).find("PrintBoyReport.cpp"))
      << status.Description().c_str();
  EXPECT_FALSE(writer.IsOpen());
  // Both calls must be harmless on a writer whose Open() failed.
  writer.Begin("Melvar Report");
  writer.Close();
  // RemoveDirectoryA succeeds on an empty folder alone, so this both cleans up for later cases and
  // proves that nothing was put inside.
  EXPECT_TRUE(RemoveDirectoryA(path.c_str())) << "something was written into the folder";
}


}  // namespace
