// The inventory adjustment review's data: which items take part, the
// review lines Save writes and deletes, the removal of the count data, the
// export file, and the refusals (a failed load, a busy company).
#include "AP_BusyCompanies.h"
#include "AP_InvAdjData.h"
#include "AP_Path.h"
#include "DemoSeed.h"
#include "InvAdjFixture.h"
#include "QX_File.h"
#include "QX_MessageBox.h"
#include "TestHooks.h"
#include "WriteSeam.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace {

// Reads in binary mode so that the CR LF line ends stay as they are on the disk and can be
// compared. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class InvAdjDataInPrivateProgram : public InvAdjFixture {
 protected:
  // The assertion ends only this helper, not the case that calls it, so a case runs on after a
  // failed load with the failure recorded.
  void Load(AP_InvAdjData& data) {
    QX_Status status;
    data.Load(status, mCompany);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  // Looks the item up by record id in the loaded review. A missing item is recorded as a failure
  // but null is still returned, and the cases use the result at once, so pass only ids the review
  // holds.
  static AP_InvAdjItem* Item(AP_InvAdjData& data, int32_t recId) {
    QX_Status status;
    AP_InvAdjItem* item = data.ParentItem(status, recId);
    EXPECT_NE(nullptr, item) << recId;
    return item;
  }

  // A save that succeeds must also clear the modified flag. A case that goes on to test the flag
  // has to set it again with SetModified.
  static void Save(AP_InvAdjData& data, int32_t company) {
    QX_Status status;
    data.Save(status, company);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_FALSE(data.IsModified());
  }

};

// Three rounds, each with a new AP_InvAdjData, so what the second and third see has come through
// the database and not from the objects changed before.
TEST_F(InvAdjDataInPrivateProgram, CountedItemsTakePartAndOnlyDeparturesAreSaved) {
  AddShop();
  {
    AP_InvAdjData data;
    Load(data);
    std::vector<std::string> names;
    for (const auto& item : data.Items()) names.push_back(item->mFullName.c_str());
    EXPECT_EQ((std::vector<std::string>{"Bolts", "DevA", "DevB", "Nuts", "Paint"}), names)
        << "inventory items first, each kind in FullName order";
    AP_InvAdjItem& bolts = *Item(data, mBolts);
    EXPECT_TRUE(bolts.IsIncluded());
    EXPECT_EQ(9, bolts.TotalCount());
    EXPECT_EQ(10, bolts.mQbQoh);
    // The difference is count plus adjustment less quantity on hand: 4 + 5 counted, adjustment 0,
    // 10 on hand, so 9 + 0 - 10 = -1.
    EXPECT_EQ(-1, bolts.Difference());
    EXPECT_EQ("B-100", std::string(bolts.mBarcode.c_str()));
    // Nuts and Paint have neither a count nor a review line, so they start excluded.
    EXPECT_FALSE(Item(data, mNuts)->IsIncluded());
    EXPECT_FALSE(Item(data, mPaint)->IsIncluded());
    ASSERT_EQ(2u, data.Counts().size());
    // Keyed by the count's record id, so the check does not depend on the order of Counts().
    std::map<int32_t, std::string> users;
    for (const auto& count : data.Counts()) users[count->mRecId] = count->mUserName.c_str();
    EXPECT_EQ("Rep1", users[mCount1]);
    EXPECT_EQ("Anne", users[mCount2]);

    // Bolts is included by default because it was counted, so switching it off is a departure that
    // needs a line. The other four items stay at their defaults and get none.
    bolts.mSendToQB = 0;
    data.SetModified(true);
    Save(data, mCompany);
  }
  std::vector<Line> review = ReviewLines();
  ASSERT_EQ(1u, review.size());
  EXPECT_EQ(mBolts, review[0].item);
  EXPECT_FALSE(review[0].send);
  EXPECT_EQ(0, review[0].quantity);

  {
    AP_InvAdjData data;
    Load(data);
    AP_InvAdjItem& bolts = *Item(data, mBolts);
    EXPECT_FALSE(bolts.IsIncluded()) << "the review line decides";
    bolts.mSendToQB = 1;
    // The two device-made items share an empty ListID: each keeps its own
    // review line.
    Item(data, mDevA)->mSendToQB = 0;
    // DevB stays included, so its adjustment alone makes it depart from the default.
    Item(data, mDevB)->mAdjustment = -0.5;
    Item(data, mNuts)->mSendToQB = 1;
    Item(data, mNuts)->mAdjustment = 2.5;
    // SetModified was not called in this round, yet the lines are expected: what is written must
    // follow from the items' values, not from the flag.
    Save(data, mCompany);
  }
  review = ReviewLines();
  std::map<int32_t, Line> byItem;
  // Reading byItem with an unknown key would insert an empty line, so the number of lines is
  // checked on the vector, and Bolts with count().
  for (const Line& line : review) byItem[line.item] = line;
  EXPECT_EQ(3u, review.size());
  EXPECT_EQ(0u, byItem.count(mBolts)) << "back at its default: its line is deleted";
  EXPECT_FALSE(byItem[mDevA].send);
  EXPECT_TRUE(byItem[mDevB].send);
  EXPECT_EQ(-0.5, byItem[mDevB].quantity);
  EXPECT_TRUE(byItem[mNuts].send);
  EXPECT_EQ(2.5, byItem[mNuts].quantity);

  {
    AP_InvAdjData data;
    Load(data);
    EXPECT_TRUE(Item(data, mBolts)->IsIncluded());
    EXPECT_FALSE(Item(data, mDevA)->IsIncluded());
    EXPECT_TRUE(Item(data, mDevB)->IsIncluded());
    EXPECT_EQ(-0.5, Item(data, mDevB)->mAdjustment);
    EXPECT_EQ(2.5, Item(data, mNuts)->mAdjustment);

    // A stored adjustment is rewritten only when it moved by more than
    // 0.0000001: the last bits of a double that went through arithmetic
    // must not count as a change.
    Item(data, mNuts)->mAdjustment = 2.5 + 0.00000005;
    data.SetModified(true);
    int writes = 0;
    {
      // The callback sees each write and answers true to let it through, so it only counts. The
      // seam ends with its block, before the save that is meant to write.
      WriteSeam seam([&](const char*, int64_t, const void*, int32_t) { return ++writes > 0; });
      Save(data, mCompany);
    }
    EXPECT_EQ(0, writes) << "a change under 0.0000001 writes nothing";
    // Moves by 0.00002, two hundred times the limit, so this one has to reach the database.
    Item(data, mDevB)->mAdjustment = -0.50002;
    Save(data, mCompany);
  }
  byItem.clear();
  for (const Line& line : ReviewLines()) byItem[line.item] = line;
  // 2.5 is exact in binary and can be compared as such; -0.50002 is not, so the next check allows
  // for rounding.
  EXPECT_EQ(2.5, byItem[mNuts].quantity);
  EXPECT_DOUBLE_EQ(-0.50002, byItem[mDevB].quantity) << "a larger change is written";
}

// A count of an item that is no longer active cannot be reviewed: the load
// fails naming it, and nothing of the partial review may be saved,
// exported or committed.
TEST_F(InvAdjDataInPrivateProgram, ACountOfAnInactiveItemFailsTheLoadAndEverythingRefuses) {
  AddShop();
  // The fifth value makes the item inactive. Its record exists, so the count line below points at
  // a real item that the review does not take in.
  const int32_t old = AddItem({kItem, "I-9", "Old", "1", false, "", ""});
  AddLine(AddCount(mRep1, 1078498800), old, 3);
  SetCompanyField(718, "ACC-1");
  LogCapture log;
  AP_InvAdjData data;
  QX_Status status;
  data.Load(status, mCompany);
  const std::string named = "AP_InvAdjData::ParentItem(" + std::to_string(old) + ") failed to find item.";
  EXPECT_EQ(named, status.Description().c_str());
  EXPECT_TRUE(log.Contains(named));
  const std::string file = std::string(PTH_ProgramFolder().c_str()) + "export.txt";
  // Gives the review a change worth writing; without it, finding no review lines afterwards would
  // prove nothing.
  Item(data, mNuts)->mSendToQB = 1;
  struct Step {
    const char* what;
    std::function<void(QX_Status&)> run;
  } steps[] = {
      {"Save", [&](QX_Status& s) { data.Save(s, mCompany); }},
      {"WriteFile", [&](QX_Status& s) { data.WriteFile(s, QX_Path(file.c_str())); }},
      {"CommitToQuickBooks", [&](QX_Status& s) { data.CommitToQuickBooks(s, mCompany, true, QX_DateTime(0)); }},
  };
  for (const Step& step : steps) {
    // A new status for each step, so one step's refusal cannot pass for the next one's.
    QX_Status refused;
    step.run(refused);
    EXPECT_FALSE(refused.Ok()) << step.what;
    // The refusal may add words of its own, but it has to carry the load's message with the item's
    // id.
    EXPECT_NE(std::string::npos, std::string(refused.Description().c_str()).find(named)) << step.what;
  }
  EXPECT_TRUE(ReviewLines().empty());
  EXPECT_FALSE(QXU_FileExists(QX_Path(file.c_str())));
  EXPECT_FALSE(QXU_FileExists(PTH_ProgramFolder() + "QB_ItemAdjustmentReq.xml"));
}

// Save and Clear write the company database that batches and device syncs
// write too: while one of them holds the company, both refuse and write
// nothing. Clear removes only what the review loaded.
TEST_F(InvAdjDataInPrivateProgram, SaveAndClearRefuseABusyCompanyAndClearKeepsLaterCounts) {
  AddShop();
  AP_InvAdjData data;
  Load(data);
  Item(data, mBolts)->mSendToQB = 0;
  data.SetModified(true);
  // Stands in for a batch or sync that holds the company. It must be released before the Save
  // further down, which is expected to succeed.
  ASSERT_TRUE(AP_BusyCompanies::TryClaim(mCompany));
  QX_Status saved;
  data.Save(saved, mCompany);
  QX_Status cleared;
  {
    // Yes is scripted, so the false result cannot come from a declined question.
    MessageBoxScript boxes({QXMB_RESULT_YES});
    EXPECT_FALSE(data.ClearCountData(cleared, mCompany, nullptr));
  }
  AP_BusyCompanies::Release(mCompany);
  for (const QX_Status* status : {&saved, &cleared}) {
    EXPECT_FALSE(status->Ok());
    EXPECT_EQ("ERR_SYNC_IN_PROGRESS", std::string(status->GetMsgId().c_str()));
  }
  EXPECT_TRUE(data.IsModified()) << "the review keeps its changes";
  EXPECT_TRUE(ReviewLines().empty());
  // The four count lines of AddShop: none removed, and no review line added.
  EXPECT_EQ(4u, Lines().size());

  Save(data, mCompany);
  {
    MessageBoxScript boxes({QXMB_RESULT_NO});
    QX_Status status;
    // Declining also returns false, but with the status still Ok. The status is what tells it from
    // a refusal.
    EXPECT_FALSE(data.ClearCountData(status, mCompany, nullptr));
    EXPECT_TRUE(status.Ok());
  }
  // Four count lines plus the review line just saved for Bolts.
  EXPECT_EQ(5u, Lines().size()) << "declined: nothing removed";
  EXPECT_EQ(5u, data.Items().size());

  // A device sync brings a count after the review loaded.
  const int32_t later = AddCount(mAnne, 1078498800);
  const int32_t laterLine = AddLine(later, mNuts, 7);
  MessageBoxScript boxes({QXMB_RESULT_YES, QXMB_RESULT_OK});
  QX_Status status;
  EXPECT_TRUE(data.ClearCountData(status, mCompany, nullptr));
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  ASSERT_EQ(2u, boxes.Boxes().size());
  EXPECT_EQ("Proceed to remove the InventoryCount data from MelvarAdmin?", boxes.Boxes()[0].text);
  EXPECT_EQ("Inventory adjustment data removed.", boxes.Boxes()[1].text);
  EXPECT_TRUE(data.Items().empty());
  EXPECT_TRUE(data.Counts().empty());
  // Both loaded counts are gone and the later one stays. The single line left below shows that the
  // review line for Bolts went too.
  EXPECT_EQ(std::vector<int32_t>{later}, CountIds());
  const std::vector<Line> left = Lines();
  ASSERT_EQ(1u, left.size());
  EXPECT_EQ(laterLine, left[0].recId);
}

// A disk that fails part-way through a save leaves all of the review's
// lines or none, never some: the disk here refuses the second completion
// of a change of the company database (its header written).
TEST_F(InvAdjDataInPrivateProgram, ASaveThatFailsOnTheDiskLeavesAllOrNoneOfTheReview) {
  AddShop();
  AP_InvAdjData data;
  Load(data);
  // Three items depart from their defaults, so a complete save means three review lines.
  Item(data, mBolts)->mSendToQB = 0;
  Item(data, mNuts)->mSendToQB = 1;
  Item(data, mDevA)->mAdjustment = 1.5;
  data.SetModified(true);
  const std::string db = mDb.c_str();
  QX_Status status;
  {
    int completions = 0;
    WriteSeam seam([&](const char* path, int64_t offset, const void*, int32_t) {
      // The counter moves only for a write at offset 0 of the company database, since && stops at
      // the first false. The first such write passes, the second and later ones fail, and other
      // writes go through.
      return !(path == db && offset == 0 && ++completions >= 2);
    });
    data.Save(status, mCompany);
  }
  // Either outcome is accepted, but status, lines and modified flag must agree: Ok with three
  // lines and the flag cleared, or a failure with none and the flag kept.
  EXPECT_EQ(status.Ok() ? 3u : 0u, ReviewLines().size()) << status.Description().c_str();
  EXPECT_EQ(!status.Ok(), data.IsModified()) << "a failed save keeps the review's changes";
}

TEST_F(InvAdjDataInPrivateProgram, ACompanyWithoutADatabaseHasAnEmptyReviewAndGetsNoDatabase) {
  QX_Status status;
  const int32_t beta = DemoAddCompany(status, PTH_ProgramFolder(), "Beta", QX_Path("C:\\QB\\Beta.QBW"), 3, 1, 0);
  const QX_Path db = PTH_CompanyDbPath(status, beta);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  AP_InvAdjData data;
  data.Load(status, beta);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_TRUE(data.Items().empty());
  // Marks the review as changed, so Save cannot skip its work merely because the flag is clear.
  data.SetModified(true);
  data.Save(status, beta);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_FALSE(QXU_FileExists(db));
}

TEST_F(InvAdjDataInPrivateProgram, TheExportHoldsTheIncludedItemsOneCellPerField) {
  AddShop();
  AP_InvAdjData data;
  Load(data);
  // These changes are not saved: the export is expected to follow the review in memory.
  Item(data, mBolts)->mAdjustment = 3.5;
  Item(data, mPaint)->mSendToQB = 1;
  Item(data, mDevA)->mSendToQB = 0;
  const std::string path = std::string(PTH_ProgramFolder().c_str()) + "export.txt";
  QX_Status status;
  data.WriteFile(status, QX_Path(path.c_str()));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // The TAB in the Bolts description comes out as a space, or it would split the cell in two.
  // DevB's empty fields keep their places, and Paint's missing quantity reads 0. Nuts and DevA are
  // excluded and have no row.
  EXPECT_EQ(
      "FullName\tDescription\tBarcode\tQuickBooks QOH\tPdaCount\tReviewAdjustment\r\n"
      "Bolts\tHex bolts\tB-100\t10\t9\t3.5\r\n"
      "DevB\t\t\t0\t2\t0\r\n"
      "Paint\tRed\t\t0\t0\t0\r\n",
      ReadFile(path));

  // The folder does not exist, so the file cannot be created and the failure must reach the
  // status.
  QX_Status failed;
  data.WriteFile(failed, QX_Path((std::string(PTH_ProgramFolder().c_str()) + "missing\\export.txt").c_str()));
  EXPECT_FALSE(failed.Ok());
}

}  // namespace
