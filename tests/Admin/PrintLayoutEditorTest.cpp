// The print-layout editor driven as the administrator drives it, on the
// invoice layouts start-up installed: what it opens on, the check, new
// layouts and copies, the built-in text, and when it asks to save. Each
// case runs in a private copy of the test program (the check writes
// "PrintBoyReport.cpp" into the program folder).
#include "AP_Path.h"
#include "AP_PrintLayoutEditFrame.h"
#include "AP_PrintLayoutProvider.h"
#include "AP_ResourceIds.h"
#include "DialogClicker.h"
#include "PrintInfoTest.h"
#include "QXXML_Document.h"
#include "QX_Buffer.h"
#include "QX_File.h"
#include "QX_MessageBox.h"
#include "QX_Status.h"
#include "TestHooks.h"
#include "WindowScreenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char* const kInvoice = "InvoicePrintLayout";
// The driver finds the dialog by this caption, which ends in the layout type, so it has to agree
// with kInvoice.
const char* const kCaption = "Printer Layout Edit - InvoicePrintLayout";
const char* const kPromptCaption = "New Print Layout Name";
const char* const kMsgTitle = "Melvar Print Layout Msg";

// Lets texts be compared whether their lines end in CR LF or in LF alone.
std::string WithoutCr(const std::string& text) {
  std::string out;
  for (char ch : text)
    if (ch != '\r') out += ch;
  return out;
}

// A layout of one column holding the items, which start on line 4.
std::string Column(const std::string& items) {
  return "<Report>\n<Table>\n<Column>\n" + items + "\n</Column>\n</Table>\n</Report>";
}

// The text as the editor shows a stored layout: parsed and written back
// indented.
std::string Indented(const std::string& xml) {
  QXXML::Document doc;
  // Parse reports through the status of the thread, so an error left there earlier would otherwise
  // be taken for a failure of this text.
  QXU_ThreadStatus().Reset();
  doc.Parse(xml.c_str(), static_cast<int32_t>(xml.size()));
  EXPECT_TRUE(QXU_ThreadStatus().Ok()) << QXU_ThreadStatus().Description().c_str();
  QX_Buffer text;
  doc.WriteText(text, true);
  return WithoutCr(std::string(reinterpret_cast<const char*>(text.Data()), text.Length()));
}

// Keeps the order of the boxes, so one comparison checks their number, order and wording.
std::vector<std::string> BoxTexts(const MessageBoxScript& boxes) {
  std::vector<std::string> texts;
  for (const MessageBoxRecord& box : boxes.Boxes()) texts.push_back(box.text);
  return texts;
}

class PrintLayoutEditorInPrivateProgram : public PrintInfoTest {
 protected:
  void RunEditor(const DialogDriver::Steps& steps, const std::function<void()>& before = nullptr) {
    RunInProgram(
        kCaption, steps,
        [](HWND owner) {
          AP_PrintLayoutEditFrame frame(kInvoice);
          frame.DoModal(owner);
        },
        before);
  }

  // Stores a layout without the editor, for use before it opens. A failed assertion leaves this
  // helper but not its caller, which goes on.
  static void StoreLayout(const char* name, const std::string& xml) {
    AP_PrintLayoutEntry entry(0, kInvoice, name);
    QX_Status status;
    entry.SetXml(status, xml.c_str(), static_cast<int32_t>(xml.size()));
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  // The stored layout as the editor shows it, line ends aside.
  static std::string StoredXml(const char* name) {
    // A provider loaded afresh reads the stored rows, so an edit still held by a dialog does not
    // show up here.
    AP_PrintLayoutProvider layouts(kInvoice);
    QX_Status status;
    layouts.Load(status);
    const QX_String xml = layouts.GetXmlByName(status, name);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return WithoutCr(xml.c_str());
  }

  // The names in the provider's order, which the list keeps.
  static std::vector<std::string> LayoutNames() {
    AP_PrintLayoutProvider layouts(kInvoice);
    QX_Status status;
    layouts.Load(status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    std::vector<std::string> names;
    for (int32_t i = 0; i < layouts.Count(); ++i) names.push_back(layouts.GetAt(i)->GetName().c_str());
    return names;
  }

  // Read through WholeText because a layout can be far longer than what the driver's Text returns.
  static std::string Shown(DialogDriver& d) { return WithoutCr(WholeText(d.Item(IDC_LAYOUT_TEXT))); }

  static std::vector<std::string> ListNames(DialogDriver& d) {
    std::vector<std::string> names;
    const int count = static_cast<int>(SendMessageA(d.Item(IDC_LAYOUT_LIST), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // CB_GETLBTEXT is told no buffer size, so names in the list must stay below 256 characters.
      char name[256] = "";
      SendMessageA(d.Item(IDC_LAYOUT_LIST), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name));
      names.push_back(name);
    }
    return names;
  }

  // Counts all boxes since the script was made, not those since the last wait; a second wait in
  // the same case needs a higher count.
  static void WaitForBoxes(DialogDriver& d, const MessageBoxScript& boxes, size_t count) {
    d.WaitUntil([&] { return boxes.Boxes().size() >= count; }, std::to_string(count) + " message boxes");
  }

  static void WaitUntilClosed(DialogDriver& d) {
    d.WaitUntil([&] { return !IsWindow(d.Dialog()); }, "the editor to close");
  }
};

// The steps only collect what the editor shows; the comparison with the stored layouts follows
// once it has closed.
TEST_F(PrintLayoutEditorInPrivateProgram, OpensOnTheFirstLayoutOfTheTypeAndChecksIt) {
  MessageBoxScript boxes;
  std::vector<std::string> names;
  std::string shown;
  int selected = -1;
  RunEditor([&](DialogDriver& d) {
    names = ListNames(d);
    selected = static_cast<int>(SendMessageA(d.Item(IDC_LAYOUT_LIST), CB_GETCURSEL, 0, 0));
    shown = Shown(d);
    d.Screenshot("print-layout-editor");
    d.Click(IDC_LAYOUT_CHECK);
    WaitForBoxes(d, boxes, 1);
    // Checked and unchanged: closing asks nothing.
    d.Click(IDC_LAYOUT_CANCEL);
    WaitUntilClosed(d);
  });
  const std::vector<std::string> installed = LayoutNames();
  ASSERT_EQ(2u, installed.size());
  // Equal vectors mean the same order too, so index 0 of the list is installed[0] and its text is
  // the one expected on opening.
  EXPECT_EQ(installed, names);
  EXPECT_EQ(0, selected);
  EXPECT_EQ(StoredXml(installed[0].c_str()), shown);
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("Print layout validated ok.", boxes.Boxes()[0].text);
  EXPECT_EQ(kMsgTitle, boxes.Boxes()[0].caption);
  EXPECT_TRUE(QXU_FileExists(PTH_ProgramFolder() + "PrintBoyReport.cpp"));
}

TEST_F(PrintLayoutEditorInPrivateProgram, CheckRepairsCurvedQuotesAndNamesWhatIsWrong) {
  struct Case {
    const char* what;
    std::string text;
    std::string box;
    std::string shownAfter;  // "" when the text stays as typed
  };
  // \x93 and \x94 are the curved double quotes of Windows code page 1252. Each escape ends after
  // two digits because H and / are not hexadecimal; a letter from a to f behind one would be read
  // as part of it. After a successful check the editor shows the text repaired and indented, after
  // a failed one as it was typed.
  const std::vector<Case> cases = {
      {"quotes of a word processor", Column("<Text Value=\x93Hi\x94/>"), "Print layout validated ok.",
       Indented(Column("<Text Value=\"Hi\"/>"))},
      {"an image never added", Column("<Image Name=\"Missing\"/>"),
       "Error in Print Layout definition\n\nLine 4 : Image named 'Missing' not available.\n\nUse the Images utility "
       "to name and attach image files.",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBoxScript boxes;
    std::string shown;
    RunEditor([&](DialogDriver& d) {
      SetWindowTextA(d.Item(IDC_LAYOUT_TEXT), c.text.c_str());
      d.Click(IDC_LAYOUT_CHECK);
      WaitForBoxes(d, boxes, 1);
      shown = Shown(d);
      // The edit is dropped.
      d.Click(IDC_LAYOUT_CANCEL);
      WaitUntilClosed(d);
    });
    // At least one box, not exactly one: closing with the typed text still unsaved may add a
    // question. The first box is the one from the check.
    ASSERT_LE(1u, boxes.Boxes().size());
    EXPECT_EQ(c.box, boxes.Boxes()[0].text);
    EXPECT_EQ(kMsgTitle, boxes.Boxes()[0].caption);
    EXPECT_EQ(c.shownAfter.empty() ? c.text : c.shownAfter, shown);
    // Neither the check nor the closing has stored the typed text.
    EXPECT_EQ(Indented(AP_PrintLayoutProvider::DefaultXmlForType(kInvoice).c_str()), StoredXml("Invoice"));
  }
}

TEST_F(PrintLayoutEditorInPrivateProgram, NewRefusesATakenNameInAnyCaseAndAsksAgain) {
  MessageBoxScript boxes;
  std::vector<std::string> names;
  RunEditor([&](DialogDriver& d) {
    // Differs from the name of an installed layout in case alone, so a comparison that minds case
    // would let it through.
    DialogClicker first(kPromptCaption, IDOK, {{IDC_NAME_PROMPT_EDIT, "sERVICE_invoice"}});
    d.Click(IDC_LAYOUT_NEW);
    if (!first.Pressed()) ADD_FAILURE() << "no name prompt";
    WaitForBoxes(d, boxes, 1);
    const HWND again = d.WaitForWindow(kPromptCaption);
    // Taken before the second clicker exists, since that one closes the prompt.
    if (SaveWindowScreenshot(again, "print-layout-name-prompt").empty()) ADD_FAILURE() << "no screenshot";
    DialogClicker second(kPromptCaption, IDCANCEL);
    if (!second.Pressed()) ADD_FAILURE() << "the prompt did not come back";
    // Waits for this very window to go, by its handle, as both prompts bear the same caption.
    d.WaitUntil([&] { return !IsWindow(again); }, "the prompt to close");
    names = ListNames(d);
    d.Click(IDC_LAYOUT_CANCEL);
    WaitUntilClosed(d);
  });
  // One box in all: cancelling the second prompt and closing the unchanged editor ask nothing.
  EXPECT_EQ(std::vector<std::string>({"That name already exists."}), BoxTexts(boxes));
  EXPECT_EQ(LayoutNames(), names);
}

TEST_F(PrintLayoutEditorInPrivateProgram, ACopyClosedWithoutSavingLeavesNoRow) {
  MessageBoxScript boxes({QXMB_RESULT_NO});
  // Filled once the program has started, so the layouts that start-up installs are already counted
  // and any difference comes from the editor.
  std::vector<PrintInfoRow> before;
  std::string copied;
  RunEditor(
      [&](DialogDriver& d) {
        DialogClicker prompt(kPromptCaption, IDOK, {{IDC_NAME_PROMPT_EDIT, "My Copy"}});
        d.Click(IDC_LAYOUT_CLONE);
        if (!prompt.Pressed()) ADD_FAILURE() << "no name prompt";
        // The two installed layouts and the copy.
        d.WaitUntil([&] { return ListNames(d).size() == 3; }, "the copy in the list");
        copied = Shown(d);
        d.Click(IDC_LAYOUT_CANCEL);
        WaitUntilClosed(d);
      },
      [&] { before = Rows(); });
  EXPECT_EQ(std::vector<std::string>({"Save Changes?"}), BoxTexts(boxes));
  // The editor opens on the first layout, so that is the one the copy was made from.
  EXPECT_EQ(StoredXml(LayoutNames()[0].c_str()), copied);
  const std::vector<PrintInfoRow> after = Rows();
  // Stops here on a different count, as the loop indexes both vectors by the size of one.
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(before[i].name, after[i].name);
    EXPECT_EQ(before[i].blob, after[i].blob);
  }
}

TEST_F(PrintLayoutEditorInPrivateProgram, ResetThenSaveStoresTheBuiltInText) {
  MessageBoxScript boxes;
  const std::string changed = Column("<Text Value=\"Changed\"/>");
  size_t rowsBefore = 0;
  RunEditor(
      [&](DialogDriver& d) {
        // Makes sure the changed text was loaded; otherwise the wait after the reset could pass
        // without the reset having done anything.
        d.WaitUntil([&] { return Shown(d) == Indented(changed); }, "the changed layout");
        d.Click(IDC_LAYOUT_RESET);
        d.WaitUntil([&] { return Shown(d).find("Changed") == std::string::npos; }, "the built-in text");
        d.Click(IDC_LAYOUT_SAVE);
        // Save closes the editor by itself, with no click on Cancel.
        WaitUntilClosed(d);
      },
      [&] {
        AP_PrintLayoutProvider layouts(kInvoice);
        QX_Status status;
        layouts.Load(status);
        ASSERT_TRUE(status.Ok()) << status.Description().c_str();
        // Changes the first layout, the one the editor will open on.
        layouts.GetAt(0)->SetXml(status, changed.c_str());
        ASSERT_TRUE(status.Ok()) << status.Description().c_str();
        rowsBefore = Rows().size();
      });
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(Indented(AP_PrintLayoutProvider::DefaultXmlForType(kInvoice).c_str()),
            StoredXml(LayoutNames()[0].c_str()));
  // Saving wrote over the row of the layout instead of adding another.
  EXPECT_EQ(rowsBefore, Rows().size());
}

// A layout whose text holds a line break, and one longer than an edit
// control takes by default: each opens unmodified (switching away asks
// nothing); the long one takes typing at its end and is saved whole.
TEST_F(PrintLayoutEditorInPrivateProgram, LayoutsOpenUnmodifiedAndLongOnesTakeTyping) {
  std::string longItems;
  // Each line has 39 characters besides its number. The numbers 0 to 999 add 2,890 digits, so the
  // loop yields 41,890 characters, enough for the 40,000 asserted below.
  for (int i = 0; i < 1000; ++i) longItems += "<Text Value=\"Line " + std::to_string(i) + " of a long layout\"/>\n";
  // A mark that occurs once, in the last item, so the typing can be aimed at the end of the text.
  longItems += "<Text Value=\"zzz\"/>";
  struct Case {
    const char* what;
    std::string xml;
    bool typeAndSave;
  };
  const std::vector<Case> cases = {
      {"a line break in a text", Column("<Text Value=\"a\">first\nsecond</Text>"), false},
      {"a layout of 40 KB", Column(longItems), true},
  };
  ASSERT_LT(40000u, cases[1].xml.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBoxScript boxes;
    // The place of the extra layout in the list, set by the preparation below, which runs before
    // the steps use it.
    int extra = -1;
    RunEditor(
        [&](DialogDriver& d) {
          // Any layout but the extra one will do: index 1 if the extra one comes first, otherwise
          // index 0.
          const int other = extra == 0 ? 1 : 0;
          d.SelectCombo(IDC_LAYOUT_LIST, extra);
          d.WaitUntil([&] { return Shown(d) == Indented(c.xml); }, "the extra layout");
          d.SelectCombo(IDC_LAYOUT_LIST, other);
          // One condition for both cases: the short layout is gone when "first" is, the long one
          // when fewer than 30,000 characters are left.
          d.WaitUntil([&] { return Shown(d).find("first") == std::string::npos && Shown(d).size() < 30000; },
                      "another layout");
          d.SelectCombo(IDC_LAYOUT_LIST, extra);
          d.WaitUntil([&] { return Shown(d) == Indented(c.xml); }, "the extra layout again");
          if (c.typeAndSave) {
            // Taken with its CRs, which the edit control counts as characters. A position found in
            // the text from Shown would fall short by one for each line break before it.
            const std::string raw = WholeText(d.Item(IDC_LAYOUT_TEXT));
            const size_t at = raw.find("zzz") + 3;
            // Equal start and end select nothing and put the caret behind "zzz", so the typed
            // letter is inserted and replaces nothing.
            SendMessageA(d.Item(IDC_LAYOUT_TEXT), EM_SETSEL, at, at);
            d.Type(IDC_LAYOUT_TEXT, "Q");
            d.WaitUntil([&] { return Shown(d).find("zzzQ") != std::string::npos; }, "the typed letter");
            d.Click(IDC_LAYOUT_SAVE);
          } else {
            d.Click(IDC_LAYOUT_CANCEL);
          }
          WaitUntilClosed(d);
        },
        [&] {
          StoreLayout("Extra", c.xml);
          const std::vector<std::string> names = LayoutNames();
          // The list keeps the provider's order, so the position among these names is also the
          // index in the combo box.
          extra = static_cast<int>(std::find(names.begin(), names.end(), "Extra") - names.begin());
        });
    // No box after switching away and back shows that loading alone did not mark the layout as
    // changed.
    EXPECT_TRUE(boxes.Boxes().empty()) << (boxes.Boxes().empty() ? "" : boxes.Boxes()[0].text);
    std::string expected = Indented(c.xml);
    // The stored text must differ from the original by the typed letter alone, so nothing was cut
    // off at the end.
    if (c.typeAndSave) expected.replace(expected.find("zzz"), 3, "zzzQ");
    EXPECT_EQ(expected, StoredXml("Extra"));
  }
}

TEST_F(PrintLayoutEditorInPrivateProgram, SwitchingAfterAnEditAsksAndNoDropsTheEdit) {
  MessageBoxScript boxes({QXMB_RESULT_NO});
  std::string first, second, shown;
  RunEditor(
      [&](DialogDriver& d) {
        // Typing before the layout is shown could be lost when its text is set.
        d.WaitUntil([&] { return Shown(d) == first; }, "the first layout");
        // Puts the caret at the very start, which is why the edit is then looked for at position
        // 0.
        SendMessageA(d.Item(IDC_LAYOUT_TEXT), EM_SETSEL, 0, 0);
        d.Type(IDC_LAYOUT_TEXT, "edited");
        d.WaitUntil([&] { return Shown(d).find("edited") == 0; }, "the edit");
        d.SelectCombo(IDC_LAYOUT_LIST, 1);
        WaitForBoxes(d, boxes, 1);
        // The answer No lets the switch go on; the editor then shows the second layout as stored.
        d.WaitUntil([&] { return Shown(d) == second; }, "the other layout");
        d.Click(IDC_LAYOUT_CANCEL);
        WaitUntilClosed(d);
      },
      [&] {
        first = StoredXml(LayoutNames()[0].c_str());
        second = StoredXml(LayoutNames()[1].c_str());
      });
  // Exactly one question: once the edit is dropped, closing on the second layout asks nothing
  // more.
  EXPECT_EQ(std::vector<std::string>({"Save Changes?"}), BoxTexts(boxes));
  ASSERT_FALSE(boxes.Boxes().empty());
  EXPECT_EQ(kMsgTitle, boxes.Boxes()[0].caption);
  EXPECT_EQ(first, StoredXml(LayoutNames()[0].c_str()));
}

}  // namespace
