#include "QX_File.h"
#include "QX_Import.h"
#include "TestHooks.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <dlgs.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Seen {
  std::vector<std::string> fields;
  std::string status;  // the status's description when the line came in
};

class Recorder : public QX_Import {
 public:
  std::vector<Seen> lines;
  void ProcessLine(QX_Status& status, QX_StringArray& fields) override {
    Seen seen;
    for (int32_t i = 0; i < fields.Count(); ++i) seen.fields.push_back(fields.GetAt(i).c_str());
    seen.status = status.Description().c_str();
    lines.push_back(seen);
    status.Reset();  // this importer goes on after a bad line
  }
};

class ImportTest : public testing::Test {
 protected:
  void SetUp() override { mPath = QXU_GetTempDir() + QXU_Format("qximport_%lu.txt", GetCurrentProcessId()); }
  void TearDown() override { QX_File(mPath, "").Remove(); }

  std::vector<Seen> ImportText(const std::string& text) {
    QX_Status status;
    QX_File file(mPath, "w+b");
    file.Open(status);
    file.Write(status, text.data(), static_cast<int32_t>(text.size()));
    file.Close();
    Recorder importer;
    importer.Open(status, mPath);
    importer.Import(status);
    importer.Close(status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return importer.lines;
  }

  QX_Path mPath;
};

using Fields = std::vector<std::string>;

TEST_F(ImportTest, EveryLineIsDeliveredAndNoPhantomOne) {
  std::vector<Seen> lines = ImportText("Item\tBarcode\r\n\r\nx\t\ty\n\"q\tq\"\t\"a \"\"b\"\"\"\nlast\tline");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].fields, (Fields{"Item", "Barcode"}));
  EXPECT_EQ(lines[1].fields, Fields{});  // the empty line
  EXPECT_EQ(lines[2].fields, (Fields{"x", "", "y"}));
  EXPECT_EQ(lines[3].fields, (Fields{"q\tq", "a \"b\""}));
  EXPECT_EQ(lines[4].fields, (Fields{"last", "line"}));

  lines = ImportText("one\r\ntwo\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].fields, Fields{"two"});
  EXPECT_TRUE(ImportText("").empty());
  EXPECT_EQ(ImportText("\n").size(), 1u);
}

TEST_F(ImportTest, QuotingErrorIsOnTheStatusOfItsLineOnly) {
  std::vector<Seen> lines = ImportText("ok\t1\nab\"c\td\nok\t2\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].status, "");
  EXPECT_EQ(lines[1].status.rfind("Unexpected '\"' character in CSV field:  ab", 0), 0u) << lines[1].status;
  EXPECT_EQ(lines[2].status, "");
  EXPECT_EQ(lines[2].fields, (Fields{"ok", "2"}));
}

// A NUL byte is no text (a file saved as Unicode holds one in every other
// byte): its line is handed on whole with the failure on its status, and the
// check of a whole file names the first such line and leaves the file at its
// start.
TEST_F(ImportTest, ALineWithANulByteFailsAndTheCheckNamesTheFirst) {
  const char kText[] = "ok\t1\nn\0l\t2\nok\t3\n\0\n";
  const std::string text(kText, sizeof(kText) - 1);
  std::vector<Seen> lines = ImportText(text);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].status, "");
  EXPECT_EQ(lines[1].status, "Line 2 holds a NUL byte; the file is not plain text.");
  EXPECT_EQ(lines[1].fields.size(), 2u);  // split whole, not cut at the NUL
  EXPECT_EQ(lines[1].fields.back(), "2");
  EXPECT_EQ(lines[2].status, "");
  EXPECT_EQ(lines[3].status, "Line 4 holds a NUL byte; the file is not plain text.");

  struct Case {
    const char* what;
    std::string content;
    std::string refusal;  // empty: none
  } cases[] = {
      {"plain", "ok\t1\r\nok\t2", ""},
      {"empty", "", ""},
      {"a NUL in line 2", text, "Line 2 holds a NUL byte; the file is not plain text."},
      {"Unicode", std::string("\xFF\xFEo\0k\0\r\0\n\0", 10), "Line 1 holds a NUL byte; the file is not plain text."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t lineCount = ImportText(c.content).size();
    Recorder importer;
    QX_Status status;
    importer.Open(status, mPath);
    importer.CheckText(status);
    EXPECT_EQ(status.Description().c_str(), c.refusal);
    EXPECT_TRUE(importer.lines.empty());
    status.Reset();
    importer.Import(status);  // from the first line again
    EXPECT_EQ(importer.lines.size(), lineCount);
    importer.Close(status);
  }
}

// Spreadsheets and editors save UTF-8 with a byte-order mark, and some
// without it: the mark is no part of the first field, and each line arrives
// in the ANSI code page (Windows-1252 here: the euro sign is 0x80, not its
// Latin-1 control code). A UTF-8 line that cannot become ANSI text fails, as
// a NUL byte does, and the check of the whole file names it; a file without
// the mark that is not UTF-8 throughout is ANSI text and stays byte for byte.
TEST_F(ImportTest, AUtf8FileIsReadAsAnsiText) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    std::string content;
    std::vector<Fields> lines;
    std::string refusal;  // on the line it names, and from the check; empty: none
  } cases[] = {
      {"UTF-8 with the mark",
       mark + "!INVITEM\tNAME\r\nINVITEM\tCaf\xC3\xA9 \xE2\x82\xAC" "5\r\n",
       {{"!INVITEM", "NAME"}, {"INVITEM", "Caf\xE9 \x80" "5"}},
       ""},
      {"only the mark", mark, {}, ""},
      {"the mark and an empty line", mark + "\r\nx", {{}, {"x"}}, ""},
      {"UTF-8 without the mark",
       "!INVITEM\tNAME\r\nINVITEM\tCaf\xC3\xA9 \xE2\x82\xAC" "5\r\n",
       {{"!INVITEM", "NAME"}, {"INVITEM", "Caf\xE9 \x80" "5"}},
       ""},
      {"UTF-8 without the mark, its first accent on a late line",
       "a\rb\r\xC3\xA9", {{"a"}, {"b"}, {"\xE9"}}, ""},
      {"ANSI without the mark", "Caf\xE9\t\xEF\xBB\xBF", {{"Caf\xE9", "\xEF\xBB\xBF"}}, ""},
      {"a UTF-8 line, then an ANSI one", "Caf\xC3\xA9\nCaf\xE9\n", {{"Caf\xC3\xA9"}, {"Caf\xE9"}}, ""},
      {"ANSI that is UTF-8 but for its last byte", "\xC3\xA9\xC3", {{"\xC3\xA9\xC3"}}, ""},
      {"a character ANSI has no code for",
       mark + "ok\n\xE6\x97\xA5\t1\n",
       {{"ok"}, {"\xE6\x97\xA5", "1"}},
       "Line 2 holds a character that ANSI text has no code for; the file is UTF-8 text."},
      {"a character ANSI has no code for, without the mark",
       "ok\r\xE6\x97\xA5\t1\r",
       {{"ok"}, {"\xE6\x97\xA5", "1"}},
       "Line 2 holds a character that ANSI text has no code for; the file is UTF-8 text."},
      {"ANSI bytes behind the mark",
       mark + "Caf\xE9\n",
       {{"Caf\xE9"}},
       "Line 1 is not UTF-8 text, though the file starts with the UTF-8 mark."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Seen> lines = ImportText(c.content);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].fields, c.lines[i]) << "line " << i + 1;
      const bool named = !c.refusal.empty() && c.refusal.find("Line " + std::to_string(i + 1) + " ") == 0;
      EXPECT_EQ(lines[i].status, named ? c.refusal : "") << "line " << i + 1;
    }
    Recorder importer;
    QX_Status status;
    importer.Open(status, mPath);
    importer.CheckText(status);
    EXPECT_EQ(status.Description().c_str(), c.refusal);
    importer.Close(status);
  }
}

TEST_F(ImportTest, OpenAndImportCheckTheFileState) {
  Recorder importer;
  QX_Status status;
  {
    AssertCapture asserts;
    importer.Import(status);
    EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"mFile.IsOpen()"});
  }
  importer.Open(status, mPath);  // no such file
  EXPECT_EQ(std::string(status.Description().c_str()).rfind("Unable to open file '", 0), 0u);
  ImportText("x");
  status.Reset();
  importer.Open(status, mPath);
  {
    AssertCapture asserts;
    importer.Open(status, mPath);
    EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"!mFile.IsOpen()"});
  }
  importer.Close(status);
}

// Answers the open dialog that this process shows next: with a file name,
// or with Cancel when the name is empty.
void AnswerDialog(const std::string& fileName, std::atomic<bool>& answered) {
  for (int i = 0; i < 1000 && !answered; ++i) {
    Sleep(20);
    HWND dialog = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM found) -> BOOL {
          DWORD pid = 0;
          char cls[32] = "";
          GetWindowThreadProcessId(hwnd, &pid);
          GetClassNameA(hwnd, cls, sizeof(cls));
          if (pid != GetCurrentProcessId() || std::string(cls) != "#32770" || !IsWindowVisible(hwnd)) return TRUE;
          *reinterpret_cast<HWND*>(found) = hwnd;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) continue;
    if (!fileName.empty() && !SetDlgItemTextA(dialog, edt1, fileName.c_str()) &&
        !SetDlgItemTextA(dialog, cmb13, fileName.c_str()))
      continue;
    PostMessageA(dialog, WM_COMMAND, fileName.empty() ? IDCANCEL : IDOK, 0);
    answered = true;
  }
}

// Keeps this thread's windows from being activated while alive, so that the
// dialog never becomes the foreground window, which message boxes of other
// test programs on the same desktop take as their owner.
class NoActivation {
 public:
  NoActivation()
      : mHook(SetWindowsHookExA(
            WH_CBT, [](int code, WPARAM w, LPARAM l) -> LRESULT {
              return code == HCBT_ACTIVATE ? 1 : CallNextHookEx(nullptr, code, w, l);
            },
            nullptr, GetCurrentThreadId())) {}
  ~NoActivation() { UnhookWindowsHookEx(mHook); }

 private:
  HHOOK mHook;
};

TEST_F(ImportTest, ChooseFileLeavesTheCurrentDirectory) {
  NoActivation quiet;
  ImportText("x");  // the file to choose
  std::string before = QXU_GetCurrentDir().c_str();
  QX_Path folder = QX_Path(mPath.GetDriveDir());
  const char filter[] = "Text files\0*.txt\0All files\0*.*\0";
  ASSERT_NE(QX_Path(before.c_str()), folder);

  std::atomic<bool> answered{false};
  std::thread cancel(AnswerDialog, std::string(), std::ref(answered));
  QX_Path chosen = "stale";
  QX_Import::ChooseFile(chosen, folder.c_str(), filter);
  cancel.join();
  ASSERT_TRUE(answered);
  EXPECT_TRUE(chosen.IsEmpty());
  EXPECT_STREQ(QXU_GetCurrentDir().c_str(), before.c_str());

  answered = false;
  std::thread pick(AnswerDialog, std::string(mPath.c_str()), std::ref(answered));
  QX_Import::ChooseFile(chosen, folder.c_str(), filter);
  pick.join();
  ASSERT_TRUE(answered);
  EXPECT_EQ(chosen, mPath);
  EXPECT_STREQ(QXU_GetCurrentDir().c_str(), before.c_str());
}

}  // namespace
