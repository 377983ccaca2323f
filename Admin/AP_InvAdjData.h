// The inventory adjustment review of one company: every active inventory
// and non-inventory item of its database, the stock counts the devices
// sent, and the administrator's review of each item (an adjustment and
// whether the item takes part), kept as review lines (InvAdjustmentLine
// records without a stock count). It saves the review, removes the count
// data, writes the included items to a file and commits them to QuickBooks
// as one inventory adjustment.
//
// The review and the company's other writers (timed batches, device syncs)
// share the company database: Save and ClearCountData take the company's
// busy claim and refuse while someone else holds it.
#pragma once
#include "AP_InvAdjItem.h"
#include "QX_DateTime.h"
#include "QX_Path.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class AP_InvAdjData {
 public:
  AP_InvAdjData() : mModified(false), mUserNamesRead(false) {}
  AP_InvAdjData(const AP_InvAdjData&) = delete;
  AP_InvAdjData& operator=(const AP_InvAdjData&) = delete;

  // Adds the company's items and counts to the lists. A company without a
  // database has none (no database is made). A failed load keeps what it
  // read, and Save, WriteFile and CommitToQuickBooks refuse from then on:
  // partial counts must never reach QuickBooks.
  void Load(QX_Status& status, int32_t companyRecId);
  // Writes a review line for each item that differs from its default and
  // deletes those of the items that no longer do.
  void Save(QX_Status& status, int32_t companyRecId);
  // Asks the administrator (owner is the asking window), then deletes the
  // stock counts and count lines this review loaded and every review line,
  // and empties the lists. Answers whether the data was removed.
  bool ClearCountData(QX_Status& status, int32_t companyRecId, void* owner);
  // The one item of the lists with that record id; null (and the status
  // failed) when there is none.
  AP_InvAdjItem* ParentItem(QX_Status& status, int32_t itemRecId);
  // The UserName of the administration database's user; empty when there
  // is no such user.
  QX_String UserName(QX_Status& status, int32_t userRecId);
  bool IsModified() const { return mModified; }
  void SetModified(bool modified) { mModified = modified; }

  // The tab-separated export of the included items (docs/inventory-adjustment.md).
  void WriteFile(QX_Status& status, const QX_Path& path);
  // Sends the included inventory items to the company's QuickBooks file as
  // one InventoryAdjustmentAdd, either as new quantities or as differences.
  void CommitToQuickBooks(QX_Status& status, int32_t companyRecId, bool newQuantity, const QX_DateTime& date);

  const std::vector<std::unique_ptr<AP_InvAdjItem>>& Items() const { return mItems; }
  const std::vector<std::unique_ptr<AP_InvAdjCount>>& Counts() const { return mCounts; }
  bool HasIncludedItem() const;

 private:
  void LoadItems(QX_Status& status, const QX_Path& dbPath, int32_t tableId);
  void LoadCounts(QX_Status& status, const QX_Path& dbPath, std::unordered_map<int32_t, AP_InvAdjCount*>& countByRecId);
  // The review lines and the count lines of the counts read.
  void LoadLines(QX_Status& status, const QX_Path& dbPath,
                 const std::unordered_map<int32_t, AP_InvAdjCount*>& countByRecId);
  void SaveReview(QX_Status& status, const QX_Path& dbPath);
  void DeleteCountData(QX_Status& status, const QX_Path& dbPath);
  // Fails the status when the review's data is incomplete.
  void CheckLoaded(QX_Status& status) const;
  // Refused with the sync-in-progress text while a batch or a device sync
  // holds the company.
  static void RefuseBusy(QX_Status& status);
  void Append(std::unique_ptr<AP_InvAdjItem> item);

  std::vector<std::unique_ptr<AP_InvAdjItem>> mItems;
  std::vector<std::unique_ptr<AP_InvAdjCount>> mCounts;
  bool mModified;
  // Every look-up by record id goes through these, never through a walk of
  // a list: a review holds tens of thousands of items and count lines.
  std::unordered_map<int32_t, AP_InvAdjItem*> mItemByRecId;
  std::unordered_map<int32_t, QX_String> mUserNames;
  bool mUserNamesRead;
  QX_String mLoadFailure;
  // Every stock count the load read, its lines with it: the ones
  // ClearCountData removes.
  std::vector<int32_t> mSeenCountIds;
};
