// A company with items and stock counts in its database, written as the
// pull and the device merges store them, for the inventory adjustment
// review's cases. Each case runs in a private copy of the test program:
// the administration database lies in its folder.
#pragma once
#include "PrivateAdminTest.h"
#include "QX_DateTime.h"
#include "QX_Path.h"

#include <cstdint>
#include <string>
#include <vector>

class InvAdjFixture : public PrivateAdminTest {
 protected:
  static const int32_t kItem = 2900, kNonInventory = 3500, kService = 4900;

  void SetUp() override;

  struct ItemSpec {
    int32_t table;
    std::string listId, fullName, qoh;
    bool active;
    std::string desc, barcode;
    int32_t sublevel = 0;
  };
  // Answers the item's record id.
  int32_t AddItem(const ItemSpec& spec);
  int32_t AddItem(const char* listId, const char* fullName, const char* qoh) {
    return AddItem({kItem, listId, fullName, qoh, true, "", ""});
  }
  // A stock count made on a user's device; answers its record id.
  int32_t AddCount(int32_t userRecId, int32_t txnDate);
  int32_t AddLine(int32_t countRecId, int32_t itemRecId, double quantity);
  // An active expense account, as the pull stores it.
  void AddExpenseAccount(const char* listId, const char* name);

  struct Line {
    int32_t recId, header, item;
    double quantity;
    bool send;
  };
  // Every InvAdjustmentLine of the company database, in record id order.
  std::vector<Line> Lines();
  std::vector<Line> ReviewLines();
  // The RecIds of the company database's InvAdjustment records.
  std::vector<int32_t> CountIds();
  void SetCompanyField(int32_t fieldId, const char* text);
  // A local time as the program stores it.
  static QX_DateTime LocalTime(int year, int month, int day, int hour, int minute, int second);

  // Bolts (QOH 10, a TAB in its description) counted 4 by Rep1 and 5 by
  // Anne; Nuts (QOH 3) uncounted; Paint a non-inventory item; DevA and DevB
  // made on a device (no ListID), counted 1 and 2 by Rep1.
  void AddShop();

  int32_t mCompany = 0, mRep1 = 0, mAnne = 0;
  int32_t mBolts = 0, mNuts = 0, mPaint = 0, mDevA = 0, mDevB = 0, mCount1 = 0, mCount2 = 0;
  QX_Path mDb;
};
