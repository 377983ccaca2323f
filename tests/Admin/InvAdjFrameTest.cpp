// The inventory adjustment review dialog driven as the administrator drives
// it: the list of items with their counts, the "View All Items" filter, the
// item detail dialog, Save, the question on closing and the export to a
// file through the save dialog.
#include "AP_InventoryAdjFrame.h"
#include "AP_Path.h"
#include "AP_ResourceIds.h"
#include "DialogClicker.h"
#include "DialogDriver.h"
#include "HeldFile.h"
#include "InvAdjFixture.h"
#include "ProgramRegistry.h"
#include "QX_MessageBox.h"
#include "TestHooks.h"
#include "WindowScreenshot.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// The windows are found by these captions, so a changed title in the program has to be changed
// here too.
const char* const kTitle = "Melvar Inventory Adjustment Review";
const char* const kDetailTitle = "Melvar Inventory Adjustment Item Detail";
const char* const kSaveTitle = "Save Inventory Adjustments File";
const int kFileNameBox = 0x47C;

// Binary mode keeps the CR LF pairs that the export check compares.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each row as "x Name|QOH|Count|Adjustment|Difference", x for a checked
// row and - for an unchecked one.
std::vector<std::string> Rows(HWND list) {
  std::vector<std::string> rows;
  const int count = ListView_GetItemCount(list);
  for (int row = 0; row < count; ++row) {
    std::string text = ListView_GetCheckState(list, row) ? "x " : "- ";
    for (int column = 0; column < 5; ++column) {
      char cell[300] = "";
      ListView_GetItemText(list, row, column, cell, sizeof cell);
      // The bar goes before each column but the first, which gives for example "x
      // Bolts|10|9|0|-1".
      text += (column ? "|" : "") + std::string(cell);
    }
    rows.push_back(text);
  }
  return rows;
}

void SelectRow(HWND list, int row) {
  // State and mask are the same two bits, so the row is both selected and focused and its other
  // states, the check mark among them, stay as they were.
  ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// The buffer starts empty, so a window that gives no text yields an empty string. Longer texts are
// cut at 299 characters.
std::string Text(HWND window) {
  char text[300] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

class InvAdjFrameInPrivateProgram : public InvAdjFixture {
 protected:
  // DoModal holds this thread until the dialog ends, so the driver has to exist before it. Done
  // comes before the case reads the values its steps have collected.
  void RunReview(const DialogDriver::Steps& steps) {
    AP_InventoryAdjFrame review(mCompany);
    DialogDriver driver(kTitle, steps, IDC_INVADJ_CLOSE);
    review.DoModal(nullptr);
    driver.Done();
  }

  // Presses the button and waits until the boxes it shows have come.
  static void Press(DialogDriver& d, int id, const MessageBoxScript& boxes, size_t boxCount) {
    // Counted before the click, so a box that appears at once is not missed.
    const size_t before = boxes.Boxes().size();
    d.Click(id);
    d.WaitUntil([&] { return boxes.Boxes().size() >= before + boxCount; },
                "box " + std::to_string(before + boxCount));
  }
};

TEST_F(InvAdjFrameInPrivateProgram, TheReviewShowsTheCountsAndSavesWhatTheAdministratorChanges) {
  AddShop();
  // Answers in the order the boxes come: OK to the hint that nothing is selected, Cancel to the
  // first close, No to the second.
  MessageBoxScript boxes({QXMB_RESULT_OK, QXMB_RESULT_CANCEL, QXMB_RESULT_NO});
  std::vector<std::string> shown, included, edited;
  std::string detailName, detailCounts, selectedAfterFilter;
  // Starts as true so that steps which give up early make the case fail instead of passing
  // unnoticed.
  bool endedOnCancel = true;
  RunReview([&](DialogDriver& d) {
    HWND list = d.Item(IDC_INVADJ_LIST);
    d.WaitUntil([&] { return ListView_GetItemCount(list) == 5; }, "five rows");
    shown = Rows(list);
    d.Screenshot("InventoryAdjustmentReview");
    Press(d, IDC_INVADJ_DETAIL, boxes, 1);  // nothing selected

    // The filter keeps the selected row.
    SelectRow(list, 0);
    // Setting the check mark does not notify the dialog, so the click that follows is needed to
    // make it refill the list.
    SendMessageA(d.Item(IDC_INVADJ_VIEW_ALL), BM_SETCHECK, BST_UNCHECKED, 0);
    d.Click(IDC_INVADJ_VIEW_ALL);
    // Bolts, DevA and DevB were counted and stay; Nuts and Paint drop out.
    d.WaitUntil([&] { return ListView_GetItemCount(list) == 3; }, "the included rows");
    included = Rows(list);
    char cell[100] = "";
    // With no row selected this asks for row -1 and the cell stays empty, so a lost selection
    // shows up in the check for Bolts.
    ListView_GetItemText(list, ListView_GetNextItem(list, -1, LVNI_SELECTED), 0, cell, sizeof cell);
    selectedAfterFilter = cell;
    SendMessageA(d.Item(IDC_INVADJ_VIEW_ALL), BM_SETCHECK, BST_CHECKED, 0);
    d.Click(IDC_INVADJ_VIEW_ALL);
    d.WaitUntil([&] { return ListView_GetItemCount(list) == 5; }, "every row");

    // Nuts: included with an adjustment of 2.5 in its detail dialog.
    SelectRow(list, 3);
    d.Click(IDC_INVADJ_DETAIL);
    HWND detail = d.WaitForWindow(kDetailTitle);
    // Leaves only the steps, not the case; the checks after RunReview still run and fail on the
    // values not collected.
    if (!detail) return;
    detailName = Text(GetDlgItem(detail, IDC_INVADJ_ITEM_NAME));
    SetWindowTextA(GetDlgItem(detail, IDC_INVADJ_ITEM_ADJUSTMENT), "2.5");
    SendMessageA(GetDlgItem(detail, IDC_INVADJ_ITEM_INCLUDE), BM_SETCHECK, BST_CHECKED, 0);
    PostMessageA(detail, WM_COMMAND, IDOK, 0);
    d.WaitUntil([&] { return !IsWindow(detail); }, "the detail dialog to close");
    // Bolts, double-clicked: its two counts.
    SelectRow(list, 0);
    // Built by hand as the list view would send it when a row is activated.
    NMITEMACTIVATE activate = {};
    activate.hdr.hwndFrom = list;
    activate.hdr.idFrom = IDC_INVADJ_LIST;
    activate.hdr.code = LVN_ITEMACTIVATE;
    activate.iItem = 0;
    // SendMessage returns only when the dialog's handler has. On a thread of its own it leaves
    // this step free to find, read and close the detail dialog.
    std::thread([&] { SendMessageA(d.Dialog(), WM_NOTIFY, IDC_INVADJ_LIST, reinterpret_cast<LPARAM>(&activate)); })
        .detach();
    detail = d.WaitForWindow(kDetailTitle);
    if (!detail) return;
    HWND counts = GetDlgItem(detail, IDC_INVADJ_ITEM_COUNTS);
    d.WaitUntil([&] { return ListView_GetItemCount(counts) == 2; }, "two count rows");
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 3; ++column) {
        ListView_GetItemText(counts, row, column, cell, sizeof cell);
        // Bars part the columns and a semicolon ends the row: "Fri 05 Mar 2004|Rep1|4;".
        detailCounts += std::string(cell) + (column == 2 ? ";" : "|");
      }
    SaveWindowScreenshot(detail, "InventoryAdjustmentDetail");
    PostMessageA(detail, WM_COMMAND, IDCANCEL, 0);
    d.WaitUntil([&] { return !IsWindow(detail); }, "the detail dialog to close");
    // Read after both detail dialogs: Nuts was closed with OK and must show its change, Bolts with
    // Cancel.
    edited = Rows(list);
    // Sent, not posted: the check change below is sent too, and a sent
    // message overtakes a posted one, so the save could take it in.
    SendMessageA(d.Dialog(), WM_COMMAND, MAKEWPARAM(IDC_INVADJ_SAVE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(d.Item(IDC_INVADJ_SAVE)));

    // An unsaved change: Cancel keeps the dialog, No closes it unsaved.
    ListView_SetCheckState(list, 1, FALSE);
    Press(d, IDC_INVADJ_CLOSE, boxes, 1);
    // Read after the question was answered with Cancel, when the dialog must still be there.
    endedOnCancel = !IsWindow(d.Dialog());
    d.Click(IDC_INVADJ_CLOSE);
  });
  // The last column is count plus adjustment less quantity on hand: DevA 1 + 0 - 0 = 1, Nuts 0 + 0
  // - 3 = -3.
  EXPECT_EQ((std::vector<std::string>{"x Bolts|10|9|0|-1", "x DevA|0|1|0|1", "x DevB|0|2|0|2", "- Nuts|3|0|0|-3",
                                      "- Paint|0|0|0|0"}),
            shown);
  EXPECT_EQ((std::vector<std::string>{"x Bolts|10|9|0|-1", "x DevA|0|1|0|1", "x DevB|0|2|0|2"}), included);
  EXPECT_EQ("Bolts", selectedAfterFilter);
  EXPECT_EQ("Nuts", detailName);
  EXPECT_EQ("Fri 05 Mar 2004|Rep1|4;Fri 05 Mar 2004|Anne|5;", detailCounts);
  ASSERT_EQ(5u, edited.size());
  // 0 counted + 2.5 - 3 on hand = -0.5, and the row is now checked.
  EXPECT_EQ("x Nuts|3|0|2.5|-0.5", edited[3]);
  EXPECT_FALSE(endedOnCancel);
  const std::vector<MessageBoxRecord> asked = boxes.Boxes();
  // The hint and two closing questions. The Save button itself must not have shown a box.
  ASSERT_EQ(3u, asked.size());
  EXPECT_EQ("To edit an Item; first select\nan Item from the list.", asked[0].text);
  EXPECT_EQ("Save changes?", asked[1].text);
  EXPECT_EQ(QXMB_YESNOCANCEL, asked[1].kind);
  const std::vector<Line> review = ReviewLines();
  ASSERT_EQ(1u, review.size()) << "DevA's unchecking was not saved";
  EXPECT_EQ(mNuts, review[0].item);
  EXPECT_TRUE(review[0].send);
  EXPECT_EQ(2.5, review[0].quantity);
}

TEST_F(InvAdjFrameInPrivateProgram, SendToFileWritesTheChosenFileAndProposesItNextTime) {
  AddShop();
  const std::string first = std::string(PTH_ProgramFolder().c_str()) + "counts.txt";
  MessageBoxScript boxes({QXMB_RESULT_OK});
  std::string proposed;
  RunReview([&](DialogDriver& d) {
    {
      // Set up before the click so that it is ready for the save dialog; it enters the path and
      // presses OK. Its block ends before the second export, where the steps handle the dialog
      // themselves.
      DialogClicker chooser(kSaveTitle, IDOK, {{kFileNameBox, first}});
      d.Click(IDC_INVADJ_SEND_FILE);
      if (!chooser.Pressed()) ADD_FAILURE() << "no save dialog";
    }
    // Written and closed: no one holds the file any more.
    d.WaitUntil(
        [&] {
          // Share mode 0 asks for the file alone, so opening fails while the export is missing or
          // still held open. Success means it has been written and closed.
          HANDLE file = CreateFileA(first.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
          if (file == INVALID_HANDLE_VALUE) return false;
          CloseHandle(file);
          return true;
        },
        "the export");
    // The same file once more, held open by another program.
    HeldFile held{QX_Path(first.c_str())};
    d.Click(IDC_INVADJ_SEND_FILE);
    HWND chooser = d.WaitForWindow(kSaveTitle);
    if (!chooser) return;
    // The dialog may exist before its name box is filled, so the text is awaited before it is
    // read.
    d.WaitUntil([&] { return !Text(GetDlgItem(chooser, kFileNameBox)).empty(); }, "a proposed name");
    proposed = Text(GetDlgItem(chooser, kFileNameBox));
    PostMessageA(chooser, WM_COMMAND, IDOK, 0);
    d.WaitUntil([&] { return !boxes.Boxes().empty(); }, "the failure's box");
    d.Click(IDC_INVADJ_CLOSE);
  });
  // Position 0 means the file starts with the heading and the Bolts row; later rows are not
  // compared. It is read after the failed second export, which must have left the first one in
  // place.
  EXPECT_EQ(0u, ReadFile(first).find("FullName\tDescription\tBarcode\tQuickBooks QOH\tPdaCount\tReviewAdjustment\r\n"
                                     "Bolts\tHex bolts\tB-100\t10\t9\t0\r\n"));
  // The registry keeps the full path, while the dialog proposes the bare file name.
  EXPECT_EQ(first, mRegistry->Get("InventoryAdjustmentPath"));
  EXPECT_EQ("counts.txt", proposed);
  // Just one box for two exports: the successful one stays silent.
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("Melvar Admin Msg", boxes.Boxes()[0].caption);
}

}  // namespace
