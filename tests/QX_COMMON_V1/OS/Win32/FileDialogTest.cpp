// The open and save dialogs answered from a second thread as a user would:
// the name typed into the file-name box, then OK or Cancel.
#include "DialogClicker.h"
#include "GuiTest.h"
#include "QX_File.h"
#include "QX_FileDialog.h"
#include "QX_Status.h"
#include "ScratchFolder.h"

#include <cstdio>
#include <string>

namespace {

// The file-name box of the common file dialogs.
const int kFileNameBox = 0x47C;
const char kFilter[] = "Text files\0*.txt\0All files\0*.*\0";

class FileDialogTest : public GuiTest {
 protected:
  void SetUp() override {
    FILE* file = fopen(mFolder.File("present.txt").c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("x", file);
    fclose(file);
    mStart = QXU_GetCurrentDir().c_str();
    owner = MakeWindow("STATIC", WS_OVERLAPPED | WS_VISIBLE);
  }
  void TearDown() override {
    EXPECT_EQ(std::string(QXU_GetCurrentDir().c_str()), mStart) << "the current directory moved";
    GuiTest::TearDown();
  }
  std::string Folder() { return mFolder.File("").c_str(); }
  std::string File(const char* name) { return mFolder.File(name).c_str(); }

  ScratchFolder mFolder;
  std::string mStart;
  HWND owner = nullptr;
};

TEST_F(FileDialogTest, ChosenPathOnOkAndNothingOnCancel) {
  // The scratch folder is the current one: start each dialog elsewhere.
  const QX_Path start = QXU_GetTempDir();
  SetCurrentDirectoryA(start.c_str());
  mStart = QXU_GetCurrentDir().c_str();
  struct Case {
    bool open;
    const char* name;
    int button;
    std::string expected;
  } cases[] = {
      {true, "present.txt", IDOK, File("present.txt")},
      {true, "present.txt", IDCANCEL, ""},
      {false, "present.txt", IDOK, File("present.txt")},  // an existing name, without asking
      {false, "new.txt", IDOK, File("new.txt")},
      {false, "new.txt", IDCANCEL, ""},
  };
  for (const Case& c : cases) {
    const char* title = c.open ? "Pick a file" : "Save as";
    QX_Path path = "stale";
    QX_Status status;
    {
      // A save dialog that asked before overwriting would not end here.
      DialogClicker clicker(title, c.button, {{kFileNameBox, c.name}});
      if (c.open)
        QXU_ChooseOpenFile(path, status, owner, title, Folder().c_str(), kFilter, "");
      else
        QXU_ChooseSaveFile(path, status, owner, title, Folder().c_str(), kFilter, "");
      EXPECT_TRUE(clicker.Pressed()) << title << " " << c.name;
    }
    EXPECT_TRUE(status.Ok());
    EXPECT_STRCASEEQ(path.c_str(), c.expected.c_str()) << title << " " << c.name;
    EXPECT_EQ(std::string(QXU_GetCurrentDir().c_str()), mStart) << title << " " << c.name;
  }
}

}  // namespace
