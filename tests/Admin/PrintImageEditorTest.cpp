// The printer-image editor driven as the administrator drives it: a new
// image from a bitmap file, shown squeezed and stored whole; the files and
// names it refuses, after which no row is left; and a cancelled choice.
// Each case runs in a private copy of the test program (the rows lie in its
// administration database). Files are chosen through the real file dialog,
// except the path longer than that dialog is relied on to return.
#include "AP_App.h"
#include "AP_ControlRec.h"
#include "AP_MainFrame.h"
#include "AP_DbUtility.h"
#include "AP_Path.h"
#include "AP_PrintLayoutImageFrame.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "AdminAppRun.h"
#include "BitmapFile.h"
#include "DialogClicker.h"
#include "PrintInfoTest.h"
#include "QX_FieldValue.h"
#include "QX_FileDialog.h"
#include "QX_MessageBox.h"
#include "ScratchFolder.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const kCaption = "Printer Image Maintenance";
const char* const kPromptCaption = "New Image Name";
const char* const kChooserCaption = "Image File";
const int kFileNameBox = 0x47C;
const int kPathField = 260;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A 24-bit bitmap file of that size, with something to see in it.
void WriteBitmap(const std::string& path, int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(bitmap != nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (int x = 0; x < width; x += 40) {
    RECT bar = {x, 0, x + 20, height};
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(x % 80 ? GRAY_BRUSH : BLACK_BRUSH)));
  }
  TextOutA(dc, 30, height / 2, "Melvar printer image", 20);
  SelectObject(dc, old);
  DeleteDC(dc);
  const bool saved = SaveBitmapFile(bitmap, path);
  DeleteObject(bitmap);
  ASSERT_TRUE(saved) << path;
}

// The path the stand-in chooser answers.
std::string gChosenPath;
void ChooseThePath(QX_Path& path, HWND, const char*, const QX_Path&, const char*, const QX_Path&, bool) {
  path = gChosenPath.c_str();
}

class PrintImageEditorInPrivateProgram : public PrintInfoTest {
 protected:
  void RunEditor(const DialogDriver::Steps& steps, const std::function<void()>& before = nullptr) {
    RunInProgram(
        kCaption, steps,
        [](HWND owner) {
          AP_PrintLayoutImageFrame frame("");
          frame.DoModal(owner);
        },
        before);
  }

  static void StoreImage(const char* name, const std::string& blob) {
    QX_Status status;
    AP_ControlRec control(SvrSchema);
    control.Open(status, PTH_MelvarAdminDbPath());
    const int32_t recId = status.Ok() ? control.NextRecId(status) : -1;
    QX_Ref<QX_Recordset> rs;
    if (status.Ok()) RS_AdmRsForTableId(rs, status, AP_TableId::kPrintInfo, -1);
    if (status.Ok()) rs->AddNew(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    rs->GetFieldById(481)->SetInt32(recId);
    rs->GetFieldById(485)->SetString(name);
    rs->GetFieldById(486)->SetString("Image");
    rs->GetFieldById(487)->GetBlob()->WriteAt(0, blob.data(), static_cast<int32_t>(blob.size()));
    rs->Update(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  // The blob the editor stores for the file.
  static std::string BlobOf(const std::string& file) {
    std::string blob = file;
    blob.resize(kPathField, '\0');
    return blob + FileBytes(file);
  }

  static std::string Picture(DialogDriver& d) {
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(SendMessageA(d.Item(IDC_IMAGE_PICTURE), STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP shown = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof shown, &shown)) return "none";
    return std::to_string(shown.bmWidth) + "x" + std::to_string(shown.bmHeight);
  }

  // New, the name typed into the prompt; then the chooser's answer, which
  // the steps give (the real dialog unless the stand-in answers).
  static void StartNew(DialogDriver& d, const char* name) {
    DialogClicker prompt(kPromptCaption, IDOK, {{IDC_NAME_PROMPT_EDIT, name}});
    d.Click(IDC_IMAGE_NEW);
    if (!prompt.Pressed()) ADD_FAILURE() << "no name prompt";
  }

  static int ListCount(DialogDriver& d) {
    return static_cast<int>(SendMessageA(d.Item(IDC_IMAGE_LIST), CB_GETCOUNT, 0, 0));
  }

  static std::vector<PrintInfoRow> Images() {
    std::vector<PrintInfoRow> images;
    for (const PrintInfoRow& row : Rows())
      if (row.type == "Image") images.push_back(row);
    return images;
  }
};

TEST_F(PrintImageEditorInPrivateProgram, ANewImageIsShownSqueezedAndStoredWhole) {
  ScratchFolder scratch;
  const std::string file = scratch.File("Logo.bmp").c_str();
  WriteBitmap(file, 800, 200);
  MessageBoxScript boxes;
  BITMAP shown = {};
  RECT picture = {}, sizeLine = {};
  std::string sizeText, pathText;
  RunEditor([&](DialogDriver& d) {
    DialogClicker chooser(kChooserCaption, IDOK, {{kFileNameBox, file}});
    StartNew(d, "Logo");
    if (!chooser.Pressed()) ADD_FAILURE() << "no file dialog";
    d.WaitForTextWith(IDC_IMAGE_SIZE, "Width");
    sizeText = d.Text(IDC_IMAGE_SIZE);
    pathText = d.Text(IDC_IMAGE_PATH);
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(SendMessageA(d.Item(IDC_IMAGE_PICTURE), STM_GETIMAGE, IMAGE_BITMAP, 0));
    if (bitmap) GetObjectA(bitmap, sizeof shown, &shown);
    GetClientRect(d.Item(IDC_IMAGE_PICTURE), &picture);
    GetWindowRect(d.Item(IDC_IMAGE_SIZE), &sizeLine);
    MapWindowPoints(nullptr, d.Dialog(), reinterpret_cast<POINT*>(&sizeLine), 2);
    d.Screenshot("printer-image-editor");
    // Saved first: closing then asks nothing.
    d.Click(IDC_IMAGE_SAVE);
    d.Click(IDC_IMAGE_CANCEL);
    d.WaitUntil([&] { return !IsWindow(d.Dialog()); }, "the editor to close");
  });
  EXPECT_TRUE(boxes.Boxes().empty()) << (boxes.Boxes().empty() ? "" : boxes.Boxes()[0].text);
  EXPECT_EQ("Width 800, Height 200 ,64k colors (24 bit)", sizeText);
  EXPECT_EQ(file, pathText);
  EXPECT_EQ(610, shown.bmWidth);
  EXPECT_EQ(200, shown.bmHeight);
  EXPECT_EQ(610, picture.right);
  EXPECT_EQ(200, picture.bottom);
  EXPECT_EQ(10, sizeLine.left);
  EXPECT_EQ(281, sizeLine.top);
  const std::vector<PrintInfoRow> images = Images();
  ASSERT_EQ(1u, images.size());
  EXPECT_EQ("Logo", images[0].name);
  const std::string bytes = FileBytes(file);
  ASSERT_EQ(bytes.size() + kPathField, images[0].blob.size());
  EXPECT_EQ(file, std::string(images[0].blob.c_str()));
  EXPECT_EQ(std::string(kPathField - file.size(), '\0'), images[0].blob.substr(file.size(), kPathField - file.size()));
  EXPECT_TRUE(images[0].blob.compare(kPathField, std::string::npos, bytes) == 0);
}

// Each refusal is told in a box, except a cancelled choice; none leaves a
// row or a list item.
TEST_F(PrintImageEditorInPrivateProgram, RefusedOrCancelledFilesLeaveNoImage) {
  ScratchFolder scratch;
  const std::string notBitmap = scratch.File("notes.bmp").c_str();
  std::ofstream(notBitmap.c_str(), std::ios::binary) << "BM these are notes, not a picture";
  const std::string cutShort = scratch.File("short.bmp").c_str();
  WriteBitmap(cutShort, 40, 10);
  const std::string whole = FileBytes(cutShort);
  std::ofstream(cutShort.c_str(), std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() - 1);
  const std::string longPath = "C:\\" + std::string(288, 'p') + "\\logo.bmp";
  ASSERT_EQ(300u, longPath.size());
  struct Case {
    const char* what;
    std::string path;  // empty: the file dialog is cancelled
    bool standIn;
    std::string box;   // a fragment of the box; empty: no box
  };
  const std::vector<Case> cases = {
      {"cancelled", "", false, ""},
      {"not a bitmap", notBitmap, false, "not a Windows bitmap"},
      {"a bitmap cut short", cutShort, false, "not a Windows bitmap"},
      {"a path of 300 characters", longPath, true, "too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBoxScript boxes;
    gChosenPath = c.path;
    std::optional<QX_SeamOverride<QX_FileDialog::ChooseFn>> standIn;
    if (c.standIn) standIn.emplace(QX_FileDialog::sChoose, &ChooseThePath);
    int listed = -1;
    RunEditor([&](DialogDriver& d) {
      // Not waited for when it never comes: its search would hold the
      // dialog's thread once the dialog has ended.
      std::unique_ptr<DialogClicker> chooser;
      if (!c.standIn)
        chooser.reset(new DialogClicker(kChooserCaption, c.path.empty() ? IDCANCEL : IDOK, {{kFileNameBox, c.path}}));
      StartNew(d, "Logo");
      if (chooser && !chooser->Pressed()) ADD_FAILURE() << "no file dialog";
      if (!c.box.empty()) d.WaitUntil([&] { return !boxes.Boxes().empty(); }, "the refusal");
      d.WaitUntil([&] { return ListCount(d) == 0; }, "the list emptied");
      listed = ListCount(d);
      d.Click(IDC_IMAGE_CANCEL);
      d.WaitUntil([&] { return !IsWindow(d.Dialog()); }, "the editor to close");
    });
    EXPECT_EQ(0, listed);
    EXPECT_TRUE(Images().empty());
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;
    } else {
      ASSERT_EQ(1u, boxes.Boxes().size());
      EXPECT_NE(std::string::npos, boxes.Boxes()[0].text.find(c.box)) << boxes.Boxes()[0].text;
      EXPECT_EQ("Melvar Admin Msg", boxes.Boxes()[0].caption);
    }
  }
}

TEST_F(PrintImageEditorInPrivateProgram, ANameTakenByALayoutInAnyCaseIsRefused) {
  MessageBoxScript boxes;
  RunEditor([&](DialogDriver& d) {
    StartNew(d, "service_INVOICE");
    d.WaitUntil([&] { return !boxes.Boxes().empty(); }, "the refusal");
    DialogClicker again(kPromptCaption, IDCANCEL);
    if (!again.Pressed()) ADD_FAILURE() << "the prompt did not come back";
    d.WaitUntil([&] { return FindWindowA(nullptr, kPromptCaption) == nullptr; }, "the prompt to close");
    d.Click(IDC_IMAGE_CANCEL);
    d.WaitUntil([&] { return !IsWindow(d.Dialog()); }, "the editor to close");
  });
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("The name service_INVOICE already exists. Please select another name", boxes.Boxes()[0].text);
  EXPECT_EQ("Name Exists", boxes.Boxes()[0].caption);
  EXPECT_TRUE(Images().empty());
}

// Opened with a name, the editor starts by adding that image; with no file
// chosen it closes again and leaves no row.
TEST_F(PrintImageEditorInPrivateProgram, OpenedWithANameItClosesWhenNoFileIsChosen) {
  MessageBoxScript boxes;
  INT_PTR result = -1;
  bool pressed = false;
  RunTestAdminApp(
      [&](TestAdminApp&) {
        DialogClicker chooser(kChooserCaption, IDCANCEL);
        AP_PrintLayoutImageFrame frame("Logo");
        result = frame.DoModal(AP_App::GetMainFrame()->GetHandle());
        pressed = chooser.Pressed();
        return 0;
      },
      "", nullptr);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(0, result);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_TRUE(Images().empty());
}

// Stored images: one whose blob is not well formed shows nothing; a new
// bitmap chosen and then left for another image is not stored when the
// administrator declines; deleting the last image empties the dialog.
TEST_F(PrintImageEditorInPrivateProgram, StoredImagesAreShownChangedAndDeleted) {
  ScratchFolder scratch;
  const std::string first = scratch.File("first.bmp").c_str();
  const std::string second = scratch.File("second.bmp").c_str();
  WriteBitmap(first, 120, 40);
  WriteBitmap(second, 60, 20);
  // Sorted first, and without the NUL that ends the path field.
  const std::string bad = std::string(kPathField, 'x') + FileBytes(first);
  MessageBoxScript boxes({QXMB_RESULT_NO, QXMB_RESULT_YES, QXMB_RESULT_YES});
  std::vector<std::string> seen;
  auto note = [&](DialogDriver& d) {
    seen.push_back(d.Text(IDC_IMAGE_PATH) + "|" + d.Text(IDC_IMAGE_SIZE) + "|" + Picture(d));
  };
  RunEditor(
      [&](DialogDriver& d) {
        note(d);
        d.SelectCombo(IDC_IMAGE_LIST, 1);
        d.WaitForText(IDC_IMAGE_PATH, first);
        note(d);
        DialogClicker chooser(kChooserCaption, IDOK, {{kFileNameBox, second}});
        d.Click(IDC_IMAGE_BROWSE);
        if (!chooser.Pressed()) ADD_FAILURE() << "no file dialog";
        d.WaitForText(IDC_IMAGE_PATH, second);
        note(d);
        // No to "Save Changes?"; the other image is shown.
        d.SelectCombo(IDC_IMAGE_LIST, 0);
        d.WaitForText(IDC_IMAGE_PATH, "");
        d.SelectCombo(IDC_IMAGE_LIST, 1);
        d.WaitForText(IDC_IMAGE_PATH, first);
        note(d);
        d.Click(IDC_IMAGE_DELETE);
        d.WaitUntil([&] { return ListCount(d) == 1; }, "one image left");
        d.Click(IDC_IMAGE_DELETE);
        d.WaitUntil([&] { return ListCount(d) == 0; }, "no image left");
        note(d);
        d.Click(IDC_IMAGE_CANCEL);
        d.WaitUntil([&] { return !IsWindow(d.Dialog()); }, "the editor to close");
      },
      [&] {
        StoreImage("Good", BlobOf(first));
        StoreImage("Bad", bad);
      });
  EXPECT_EQ(std::vector<std::string>({"||none", first + "|Width 120, Height 40 ,64k colors (24 bit)|120x40",
                                      second + "|Width 60, Height 20 ,64k colors (24 bit)|60x20",
                                      first + "|Width 120, Height 40 ,64k colors (24 bit)|120x40", "||none"}),
            seen);
  std::vector<std::string> texts;
  for (const MessageBoxRecord& box : boxes.Boxes()) texts.push_back(box.caption + ": " + box.text);
  EXPECT_EQ(std::vector<std::string>({"Melvar Admin Msg: Save Changes?", "Confirm Delete: Are you sure you want to delete Good",
                                      "Confirm Delete: Are you sure you want to delete Bad"}),
            texts);
  EXPECT_TRUE(Images().empty());
}

}  // namespace
