/*
 * Reads a company's items, the stock counts sent by its devices and the stored review lines into
 * memory, then saves, clears, exports or posts the review from that one picture. Load has to take
 * items first, then counts, then lines, because a line finds its item and its count through maps
 * the earlier steps fill. Steps report through the caller's QX_Status and stop once it has failed.
 * A failed load is also remembered in mLoadFailure, which blocks saving, exporting and committing;
 * ClearCountData still runs and resets it.
 */
#include "AP_InvAdjData.h"

#include "AP_AccessQbXml.h"
#include "AP_BusyCompanies.h"
#include "AP_ControlFieldIds.h"
#include "AP_ControlRec.h"
#include "AP_DbUtility.h"
#include "AP_ItemFieldIds.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "AP_TxnFieldIds.h"
#include "QXXML_Document.h"
#include "QXXML_Node.h"
#include "QX_Buffer.h"
#include "QX_DbCacheUse.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Msg.h"
#include "QX_Recordset.h"
#include "QX_StringUtility.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_set>

using namespace AP_FieldId;

namespace {

const char* const kMsgTitle = "Melvar Admin Msg";

// The tables and fields the review reads and writes.
// Offsets from an item table's id; both item tables share them, except the
// description, which is SalesDesc in one and Desc in the other.
const int32_t kRecIdOffset = 1, kListIdOffset = 5, kBarcodeOffset = 9, kNameOffset = 10, kFullNameOffset = 11;

// A review line's quantity equals the item's adjustment within this.
const double kSameQuantity = 0.0000001;

// The columns stand in the order in which WriteFile joins its cells, so a change here needs the
// same change there.
const char* const kExportHeader = "FullName\tDescription\tBarcode\tQuickBooks QOH\tPdaCount\tReviewAdjustment";

// A table of the company database, which must exist: the review never
// makes a company database.
QX_Ref<QX_Recordset> OpenTable(QX_Status& status, const QX_Path& dbPath, int32_t tableId, int32_t whereField,
                               int32_t value, int32_t indexId) {
  return RS_OpenTableWhere(status, SvrSchema, tableId, whereField, value, indexId, QX_DbDbTableCreate(dbPath, false));
}

// Testing both ends lets the MoveFirst/MoveNext loops below run no pass over an empty table.
bool OnRecord(QX_Recordset& rs) { return !rs.Bof() && !rs.Eof(); }

QX_String Text(QX_Recordset& rs, int32_t fieldId) { return rs.GetFieldById(fieldId)->GetString(); }

// A decimal field's value, 0 when it holds none.
double Quantity(QX_Recordset& rs, int32_t fieldId) {
  const QX_FieldValue* field = rs.GetFieldById(fieldId);
  return field->IsEmpty() ? 0 : field->GetDouble();
}

// A cell of the export: its tabs and line ends would break the row
// structure of a file that has no quoting, so they become blanks.
QX_String Cell(const QX_String& text) {
  std::string cell(text.c_str(), text.Length());
  // One blank replaces one character, so the length stays the same: a tab between two words
  // becomes one blank, and a CR LF pair becomes two.
  for (char& c : cell)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return QX_String(cell.c_str(), static_cast<int>(cell.size()));
}

void WriteLine(QX_Status& status, QX_File& file, const QX_String& line) {
  // WriteFile opens its file in binary mode, so the CR LF has to be written out here.
  const QX_String ended = line + "\r\n";
  file.Write(status, ended.c_str(), ended.Length());
}

// Returns the new child so that calls can nest: the inner call makes an ItemRef and the outer one
// puts a ListID inside it. The node is handed to its parent and is not deleted here.
QXXML::Node* AddChild(QXXML::Node* parent, const char* name, const char* text = "") {
  QXXML::Node* child = new QXXML::Node(name, text);
  parent->AppendChild(child);
  return child;
}

}  // namespace

// Adds up the item's lines over all the stock counts: 3 in one count and 4 in another give 7, and
// an item without lines gives 0.
double AP_InvAdjItem::TotalCount() const {
  double total = 0;
  for (const auto& line : mCountLines) total += line->mQuantity;
  return total;
}

bool AP_InvAdjItem::DiffersFromDefault() const {
  // Having a line makes an item counted, whatever the quantity: a counted 0 still makes inclusion
  // the default.
  const bool counted = !mCountLines.empty();
  // Counted, included and adjustment 0 gives false. Counted but excluded, or uncounted but
  // included, gives true, and so does an adjustment other than 0 in either state.
  return counted != IsIncluded() || mAdjustment != 0;
}

QX_String AP_InvAdjQuantityText(double value) { return QXU_DoubleToFixedString(value, 5, 0); }

bool AP_InvAdjData::HasIncludedItem() const {
  for (const auto& item : mItems)
    if (item->IsIncluded()) return true;
  return false;
}

void AP_InvAdjData::Append(std::unique_ptr<AP_InvAdjItem> item) {
  // The map points at the heap object, which stays in place when mItems grows. The pointer is
  // taken before the move, which leaves item empty. For a record id already in the map, emplace
  // keeps the earlier entry.
  mItemByRecId.emplace(item->mRecId, item.get());
  mItems.push_back(std::move(item));
}

AP_InvAdjItem* AP_InvAdjData::ParentItem(QX_Status& status, int32_t itemRecId) {
  const auto found = mItemByRecId.find(itemRecId);
  if (found != mItemByRecId.end()) return found->second;
  status.SetDesc(QXU_Format("AP_InvAdjData::ParentItem(%d) failed to find item.", static_cast<int>(itemRecId)));
  return nullptr;
}

QX_String AP_InvAdjData::UserName(QX_Status& status, int32_t userRecId) {
  // The user list is read once, at the first call. The flag is set only after a complete pass, so
  // a failed read is tried again by the next call.
  if (!mUserNamesRead) {
    QX_Ref<QX_Recordset> users;
    RS_RsForTable(users, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(AP_TableId::kUserConfig), -1);
    if (!status.Ok()) return QX_String();
    for (users->MoveFirst(status); status.Ok() && OnRecord(*users); users->MoveNext(status))
      mUserNames.emplace(users->GetFieldById(UserConfig::kRecId)->GetInt32(), Text(*users, UserConfig::kUserName));
    if (!status.Ok()) return QX_String();
    mUserNamesRead = true;
  }
  // An unknown user gives an empty name and does not fail the status.
  const auto found = mUserNames.find(userRecId);
  return found == mUserNames.end() ? QX_String() : found->second;
}

void AP_InvAdjData::Load(QX_Status& status, int32_t companyRecId) {
  const QX_Path dbPath = PTH_CompanyDbPath(status, companyRecId);
  if (status.Ok() && QXU_FileExists(dbPath)) {
    // One read of the file's structure for all the tables below.
    QX_Ref<QX_Db> held = RS_KeepDbOpen(status, dbPath);
    // Both tables feed one list and one map, since a count line names its item by record id alone
    // and does not tell the table.
    LoadItems(status, dbPath, AP_TableId::kItem);
    LoadItems(status, dbPath, AP_TableId::kItemNonInventory);
    std::unordered_map<int32_t, AP_InvAdjCount*> countByRecId;
    LoadCounts(status, dbPath, countByRecId);
    LoadLines(status, dbPath, countByRecId);
  }
  // Items with neither a review line nor a count are still undecided here and become excluded.
  // This runs after a failed load too, so a partial list holds no undecided item.
  for (const auto& item : mItems)
    if (item->mSendToQB == AP_InvAdjItem::kUndecided) item->mSendToQB = 0;
  if (status.Ok()) return;
  mLoadFailure = status.Description();
  QXU_Log("Inventory adjustment review failed to load: %s", mLoadFailure.c_str());
}

void AP_InvAdjData::LoadItems(QX_Status& status, const QX_Path& dbPath, int32_t tableId) {
  if (!status.Ok()) return;
  // The FullName index holds the active items only.
  QX_Ref<QX_Recordset> rs = OpenTable(status, dbPath, tableId, 0, 0, tableId + kFullNameOffset);
  if (!status.Ok()) return;
  const bool inventory = tableId == AP_TableId::kItem;
  const int32_t count = rs->Count(status);
  for (int32_t position = 0; position < count && status.Ok(); ++position) {
    rs->Move(status, position);
    if (!status.Ok()) return;
    std::unique_ptr<AP_InvAdjItem> item(new AP_InvAdjItem);
    item->mRecId = rs->GetFieldById(tableId + kRecIdOffset)->GetInt32();
    item->mListId = Text(*rs, tableId + kListIdOffset);
    item->mItemType = inventory ? AP_InvAdjItem::kInventory : AP_InvAdjItem::kNonInventory;
    item->mName = Text(*rs, tableId + kNameOffset);
    item->mFullName = Text(*rs, tableId + kFullNameOffset);
    item->mDesc = Text(*rs, inventory ? Item::kSalesDesc : ItemNonInventory::kDesc);
    item->mBarcode = Text(*rs, tableId + kBarcodeOffset);
    // The inventory table's quantity on hand is read as text, and atof turns empty or non-numeric
    // text into 0. Non-inventory items get 0, so their Difference equals their NewQuantity.
    item->mQbQoh = inventory ? atof(Text(*rs, Item::kQuantityOnHand).c_str()) : 0;
    Append(std::move(item));
  }
}

void AP_InvAdjData::LoadCounts(QX_Status& status, const QX_Path& dbPath,
                               std::unordered_map<int32_t, AP_InvAdjCount*>& countByRecId) {
  if (!status.Ok()) return;
  QX_Ref<QX_Recordset> counts = OpenTable(status, dbPath, AP_TableId::kInvAdjustment, 0, 0, -1);
  if (!status.Ok()) return;
  for (counts->MoveFirst(status); status.Ok() && OnRecord(*counts); counts->MoveNext(status)) {
    std::unique_ptr<AP_InvAdjCount> count(new AP_InvAdjCount);
    count->mRecId = counts->GetFieldById(InvAdjustment::kRecId)->GetInt32();
    count->mUserRecId = counts->GetFieldById(InvAdjustment::kUserRecId)->GetInt32();
    count->mTxnDate = QX_DateTime(counts->GetFieldById(InvAdjustment::kTxnDate)->GetInt32());
    // A count whose user is unknown is kept with an empty name; only a failed read of the user
    // list fails the load.
    count->mUserName = UserName(status, count->mUserRecId);
    mSeenCountIds.push_back(count->mRecId);
    // The map borrows the pointer before ownership moves to mCounts. LoadLines uses it to attach
    // lines and to recognise the counts of this review.
    countByRecId.emplace(count->mRecId, count.get());
    mCounts.push_back(std::move(count));
  }
}

void AP_InvAdjData::LoadLines(QX_Status& status, const QX_Path& dbPath,
                              const std::unordered_map<int32_t, AP_InvAdjCount*>& countByRecId) {
  if (!status.Ok()) return;
  // One pass over the table in header order: the review lines (header 0)
  // come first, so each item's review line decides its inclusion before
  // any of its counts can.
  QX_Ref<QX_Recordset> lines = OpenTable(status, dbPath, AP_TableId::kInvAdjustmentLine, 0, 0, InvAdjustmentLine::kHeaderRecId);
  if (!status.Ok()) return;
  for (lines->MoveFirst(status); status.Ok() && OnRecord(*lines); lines->MoveNext(status)) {
    const int32_t header = lines->GetFieldById(InvAdjustmentLine::kHeaderRecId)->GetInt32();
    const auto count = countByRecId.find(header);
    // A line of no stock count read here is no count of this review.
    if (header != 0 && count == countByRecId.end()) continue;
    // An item that is not in the lists fails the load here, unlike a line of an unknown count,
    // which is passed over.
    AP_InvAdjItem* item = ParentItem(status, lines->GetFieldById(InvAdjustmentLine::kItemRecId)->GetInt32());
    if (!item) return;
    if (header == 0) {
      item->mAdjustment = Quantity(*lines, InvAdjustmentLine::kQuantity);
      // Storing 0 or 1 ends the undecided state, so the item's count lines, which follow, leave
      // the administrator's choice alone.
      item->mSendToQB = lines->GetFieldById(InvAdjustmentLine::kSendToQuickBooks)->GetBool() ? 1 : 0;
      continue;
    }
    std::unique_ptr<AP_InvAdjCountLine> line(new AP_InvAdjCountLine);
    line->mRecId = lines->GetFieldById(InvAdjustmentLine::kRecId)->GetInt32();
    line->mDateTime = QX_DateTime(lines->GetFieldById(InvAdjustmentLine::kDateTime)->GetInt32());
    line->mQuantity = Quantity(*lines, InvAdjustmentLine::kQuantity);
    line->mCount = count->second;
    line->mItem = item;
    // The item owns the line and the count only points at it, so the plain pointer must be stored
    // before the move on the next line.
    count->second->mLines.push_back(line.get());
    item->mCountLines.push_back(std::move(line));
    // A counted item without a review line becomes included. One whose review line said no already
    // holds 0 and stays excluded, even with a count of 5.
    if (item->mSendToQB == AP_InvAdjItem::kUndecided) item->mSendToQB = 1;
  }
}

void AP_InvAdjData::CheckLoaded(QX_Status& status) const {
  // An earlier failure is kept as it is, so the caller sees the first cause.
  if (!status.Ok() || mLoadFailure.IsEmpty()) return;
  status.SetDesc(QXU_Format("The inventory count data did not load completely:\n%s\n\nNothing is saved, committed to "
                            "QuickBooks or written to a file until it loads.",
                            mLoadFailure.c_str()));
}

void AP_InvAdjData::RefuseBusy(QX_Status& status) {
  QX_String text;
  QXU_MsgFormat(text, "ERR_SYNC_IN_PROGRESS", nullptr);
  status.SetError(text, "ERR_SYNC_IN_PROGRESS");
}

void AP_InvAdjData::Save(QX_Status& status, int32_t companyRecId) {
  CheckLoaded(status);
  const QX_Path dbPath = status.Ok() ? PTH_CompanyDbPath(status, companyRecId) : QX_Path();
  if (!status.Ok()) return;
  {
    // Declared first in the block and so destroyed last: the database handle and the deferred
    // cache use both end while the company is still claimed.
    AP_BusyCompanyClaim claim(companyRecId);
    if (!claim.Claimed()) return RefuseBusy(status);
    // Without a company database the review has no item to save.
    if (QXU_FileExists(dbPath)) {
      // One change of the file for the whole review: thousands of review
      // lines each waiting for the disk would take minutes.
      QX_DbCacheUse cacheUse(QX_DbCacheUse::Kind::kDefer, status);
      QX_Ref<QX_Db> held = RS_KeepDbOpen(status, dbPath);
      SaveReview(status, dbPath);
    }
  }
  // Tested after the block has ended, so a failed save leaves the review marked as modified. A
  // company without a database counts as saved.
  if (status.Ok()) mModified = false;
}

// Works in two passes. The first goes through the stored review lines, deleting those no longer
// needed and updating those that changed; the second adds lines for departing items that had none.
// The set written carries what the first pass met over to the second.
void AP_InvAdjData::SaveReview(QX_Status& status, const QX_Path& dbPath) {
  QX_Ref<QX_Recordset> lines = OpenTable(status, dbPath, AP_TableId::kInvAdjustmentLine,
                                         InvAdjustmentLine::kHeaderRecId, 0, InvAdjustmentLine::kHeaderRecId);
  if (!status.Ok()) return;
  std::unordered_set<const AP_InvAdjItem*> written;
  int32_t position = 0;
  // The count is read anew each round because deletions shrink it, and position moves on only past
  // a line that stays. With lines A, B, C and A deleted at position 0, B is handled at 0 and C at
  // 1, and the loop ends at position 2 with a count of 2.
  while (status.Ok()) {
    const int32_t count = lines->Count(status);
    if (!status.Ok() || position >= count) break;
    lines->Move(status, position);
    if (!status.Ok()) return;
    const auto found = mItemByRecId.find(lines->GetFieldById(InvAdjustmentLine::kItemRecId)->GetInt32());
    // A review line whose item was not loaded is left untouched.
    if (found == mItemByRecId.end()) {
      ++position;
      continue;
    }
    const AP_InvAdjItem& item = *found->second;
    // Items whose line is deleted below are entered too; the second pass skips them anyway, since
    // they no longer differ from their default.
    written.insert(&item);
    if (!item.DiffersFromDefault()) {
      // The following line moves up into this position.
      lines->Delete(status);
      continue;
    }
    QX_FieldValue* send = lines->GetFieldById(InvAdjustmentLine::kSendToQuickBooks);
    QX_FieldValue* quantity = lines->GetFieldById(InvAdjustmentLine::kQuantity);
    const double stored = quantity->IsEmpty() ? 0 : quantity->GetDouble();
    // Unchanged lines are not rewritten. A stored 2.5 against 2.50000001 is within the tolerance
    // and counts as equal; against 2.50001 it is written. A changed inclusion is enough on its
    // own.
    if (send->GetBool() != item.IsIncluded() || std::abs(stored - item.mAdjustment) > kSameQuantity) {
      send->SetBool(item.IsIncluded());
      quantity->SetDouble(item.mAdjustment);
      lines->Update(status);
    }
    ++position;
  }
  if (!status.Ok()) return;
  std::vector<const AP_InvAdjItem*> added;
  for (const auto& item : mItems)
    if (item->DiffersFromDefault() && !written.count(item.get())) added.push_back(item.get());
  if (added.empty()) return;
  AP_ControlRec control(SvrSchema);
  control.Open(status, dbPath);
  // Takes one run of ids for all the new lines instead of one reservation per line. If the run
  // starts at 100 and three items are added, they get 100, 101 and 102.
  const int32_t first = status.Ok() ? control.ReserveRecIds(status, static_cast<int32_t>(added.size())) : -1;
  int32_t next = first;
  for (const AP_InvAdjItem* item : added) {
    if (!status.Ok()) break;
    lines->AddNew(status);
    if (!status.Ok()) break;
    // The id counts as used from here on, even when the Update below fails, so it is not among
    // those given back.
    lines->GetFieldById(InvAdjustmentLine::kRecId)->SetInt32(next++);
    lines->GetFieldById(InvAdjustmentLine::kItemRecId)->SetInt32(item->mRecId);
    lines->GetFieldById(InvAdjustmentLine::kItemListId)->SetString(item->mListId);
    lines->GetFieldById(InvAdjustmentLine::kSendToQuickBooks)->SetBool(item->IsIncluded());
    lines->GetFieldById(InvAdjustmentLine::kQuantity)->SetDouble(item->mAdjustment);
    lines->Update(status);
  }
  // Gives back the unused end of the run after a failure. With ids 100 to 102 and a failure at the
  // second AddNew, next is 101, and the call passes 101 and the exclusive end 103. A status of its
  // own keeps the original failure in place.
  if (first != -1 && next != first + static_cast<int32_t>(added.size())) {
    QX_Status returned;
    control.ReturnRecIds(returned, next, first + static_cast<int32_t>(added.size()));
  }
}

// Does not call CheckLoaded, so data that would not load completely can still be removed. A false
// answer with a good status means that the administrator declined; a failure or a busy company
// fails the status.
bool AP_InvAdjData::ClearCountData(QX_Status& status, int32_t companyRecId, void* owner) {
  const QX_Path dbPath = PTH_CompanyDbPath(status, companyRecId);
  if (!status.Ok()) return false;
  // Asked before the claim is taken, so an open question does not keep batches and syncs away from
  // the company.
  if (QXU_MessageBox(owner, "Proceed to remove the InventoryCount data from MelvarAdmin?", kMsgTitle, QXMB_YESNO,
                     QXMB_ICON_QUESTION) != QXMB_RESULT_YES)
    return false;
  {
    AP_BusyCompanyClaim claim(companyRecId);
    if (!claim.Claimed()) {
      RefuseBusy(status);
      return false;
    }
    if (QXU_FileExists(dbPath)) {
      // One change of the file, as Save's: a hundred thousand count lines
      // deleted one disk wait each would take hours.
      QX_DbCacheUse cacheUse(QX_DbCacheUse::Kind::kDefer, status);
      QX_Ref<QX_Db> held = RS_KeepDbOpen(status, dbPath);
      DeleteCountData(status, dbPath);
    }
  }
  if (!status.Ok()) return false;
  // The lists are emptied only after the deletion succeeded, so a failed one keeps its ids for
  // another try. The user names stay, as they come from the administration database and not from
  // this company.
  mItems.clear();
  mCounts.clear();
  mItemByRecId.clear();
  mSeenCountIds.clear();
  mLoadFailure = QX_String();
  QXU_MessageBox(owner, "Inventory adjustment data removed.", kMsgTitle, QXMB_OK);
  return true;
}

void AP_InvAdjData::DeleteCountData(QX_Status& status, const QX_Path& dbPath) {
  // Only the counts this review saw: one that a device sync brought since
  // the load stays for the next review.
  QX_Ref<QX_Recordset> counts = OpenTable(status, dbPath, AP_TableId::kInvAdjustment, 0, 0, InvAdjustment::kRecId);
  for (int32_t countRecId : mSeenCountIds) {
    if (!status.Ok()) return;
    QX_Ref<QX_Recordset> lines =
        OpenTable(status, dbPath, AP_TableId::kInvAdjustmentLine, InvAdjustmentLine::kHeaderRecId, countRecId,
                  InvAdjustmentLine::kHeaderRecId);
    // The lines go before their count, so that stopping between the two does not leave lines whose
    // count is gone.
    if (status.Ok()) lines->DeleteAll(status);
    // A count that is no longer there is passed over. The status is tested again after the
    // look-up, because FindRecId can fail it.
    if (status.Ok() && counts->FindRecId(status, countRecId) && status.Ok()) counts->Delete(status);
  }
  if (!status.Ok()) return;
  // Takes all lines with header 0, including those whose item was not loaded, which SaveReview
  // leaves alone.
  QX_Ref<QX_Recordset> review = OpenTable(status, dbPath, AP_TableId::kInvAdjustmentLine,
                                          InvAdjustmentLine::kHeaderRecId, 0, InvAdjustmentLine::kHeaderRecId);
  if (status.Ok()) review->DeleteAll(status);
}

void AP_InvAdjData::WriteFile(QX_Status& status, const QX_Path& path) {
  // Comes before the file is opened, so a refused export does not touch a file already at that
  // path.
  CheckLoaded(status);
  if (!status.Ok()) return;
  QX_File file(path, "w+b");
  file.Open(status);
  if (!status.Ok()) return;
  WriteLine(status, file, kExportHeader);
  for (const auto& item : mItems) {
    if (!status.Ok()) break;
    if (!item->IsIncluded()) continue;
    // PdaCount is the bare counted total and the adjustment has its own column, so a reader must
    // add the two to get the new quantity. Included non-inventory items are exported as well,
    // although the commit leaves them out.
    WriteLine(status, file,
              Cell(item->mFullName) + "\t" + Cell(item->mDesc) + "\t" + Cell(item->mBarcode) + "\t" +
                  AP_InvAdjQuantityText(item->mQbQoh) + "\t" + AP_InvAdjQuantityText(item->TotalCount()) + "\t" +
                  AP_InvAdjQuantityText(item->mAdjustment));
  }
  // The durable close can report a failure of its own and is used only for a complete file. After
  // an error the plain close leaves the first failure in the status.
  if (status.Ok())
    file.CloseDurably(status);
  else
    file.Close();
}

// Checks the company's settings, builds the whole request in memory and only then opens the
// QuickBooks session, so a missing setting or an empty selection ends the commit before QuickBooks
// is involved.
void AP_InvAdjData::CommitToQuickBooks(QX_Status& status, int32_t companyRecId, bool newQuantity,
                                       const QX_DateTime& date) {
  CheckLoaded(status);
  // Called only for the failure it may report; the path itself is not used.
  if (status.Ok()) PTH_CompanyDbPath(status, companyRecId);
  QX_Ref<QX_Recordset> company;
  if (status.Ok()) RS_AdmRsForTableId(company, status, AP_TableId::kQBCompany, -1);
  if (!status.Ok()) return;
  if (!company->FindRecId(status, companyRecId) || !status.Ok() ||
      company->GetFieldById(QBCompany::kRecId)->GetInt32() != companyRecId)
    return status.SetDesc(
        QXU_Format("Unable to find Company record for RecId(%d).", static_cast<int>(companyRecId)));
  // Both values come from the stored company record, so an account picked in the commit dialog
  // takes effect only once it has been written there.
  const QX_String quickBooksFile = Text(*company, QBCompany::kQuickbooksFilePath);
  const QX_String account = Text(*company, QBCompany::kAdjustmentAccount);
  if (quickBooksFile.IsEmpty()) return status.SetDesc("QuickBooks file path is missing.");
  if (account.IsEmpty()) return status.SetDesc("QuickBooks ItemAdjustment expense account has not been set.");

  QXXML::Document document;
  QXXML::Node* root = new QXXML::Node("QBXML");
  document.SetRoot(root);
  QXXML::Node* messages = AddChild(root, "QBXMLMsgsRq");
  messages->Attribute("onError") = "continueOnError";
  QXXML::Node* message = AddChild(messages, "InventoryAdjustmentAddRq");
  // The request carries a single message, so a fixed id is enough; the answer is looked up by its
  // element name.
  message->Attribute("requestID") = "1234";
  QXXML::Node* add = AddChild(message, "InventoryAdjustmentAdd");
  // qbXML prescribes the order of child elements: the account, then the date, then the item lines
  // appended in the loop.
  AddChild(AddChild(add, "AccountRef"), "ListID", account.c_str());
  AddChild(add, "TxnDate", date.Format("%Y-%m-%d").c_str());
  int32_t sent = 0;
  for (const auto& item : mItems) {
    if (!item->IsIncluded()) continue;
    // QuickBooks adjusts the quantities of its own inventory items only.
    if (item->mItemType != AP_InvAdjItem::kInventory || item->mListId.IsEmpty()) {
      QXU_Log("Item '%s' is not a QuickBooks inventory item: its count is not sent to QuickBooks.",
              item->mFullName.c_str());
      continue;
    }
    QXXML::Node* line = AddChild(add, "InventoryAdjustmentLineAdd");
    AddChild(AddChild(line, "ItemRef"), "ListID", item->mListId.c_str());
    // With 10 on hand, counts of 4 and 3 and an adjustment of 1, the new quantity is 8 and the
    // difference -2. The two agree only while QuickBooks still holds the quantity that was loaded:
    // if it holds 9 by now, the difference leads to 7 and the new quantity to 8.
    const double quantity = newQuantity ? item->NewQuantity() : item->Difference();
    AddChild(AddChild(line, "QuantityAdjustment"), newQuantity ? "NewQuantity" : "QuantityDifference",
             AP_InvAdjQuantityText(quantity).c_str());
    ++sent;
  }
  if (sent == 0) return status.SetDesc("There were no items selected for sending to QuickBooks.");
  QX_Buffer text;
  // WriteText takes no status and reports through the thread's status instead. That is reset first
  // so that an older error is not taken for one of this call; the parse of the answer below does
  // the same.
  QXU_ThreadStatus().Reset();
  document.WriteText(text, true);
  if (QXU_TakeThreadStatus(status)) return;

  AP_AccessQbXml session("Zell Technologies", "MelvarAdmin", 0, QX_Path(quickBooksFile.c_str()));
  const bool supported = session.HasQbXmlVersion(status, "2.0", 0);
  if (!status.Ok()) return;
  if (!supported)
    return status.SetDesc(
        "Sending InventoryAdjustments to QuickBooks is not\n supported with the version of QuickBooks.\n\n"
        "QuickBooks 2003 or later is required.");
  // The text returned here goes ahead of the document as the request's prolog.
  const QX_String prolog = session.IsVersionSupported(status);
  if (!status.Ok()) return;
  const QX_String request =
      prolog + "\n" + QX_String(reinterpret_cast<const char*>(text.Data()), static_cast<int>(text.Length()));
  // This copy is written before sending, so its failure can still stop the commit with nothing
  // posted.
  WriteQbXmlFile(status, request, PTH_ProgramFolder() + "QB_ItemAdjustmentReq.xml");
  if (!status.Ok()) return;
  const QX_String response = session.ProcessRequest(status, request);
  if (!status.Ok()) return;
  // QuickBooks has acted: a failed trace copy must not read as a failed
  // commit, which the administrator would repeat.
  QX_Status traced;
  WriteQbXmlFile(traced, response, PTH_ProgramFolder() + "QB_ItemAdjustmentResp.xml");
  if (!traced.Ok()) QXU_Log("%s", traced.Description().c_str());
  QXXML::Document answer;
  QXU_ThreadStatus().Reset();
  answer.Parse(response.c_str(), response.Length());
  if (QXU_TakeThreadStatus(status)) return;
  QXXML::Node* result = answer.FindNode("InventoryAdjustmentAddRs");
  if (!result) return status.SetDesc("Error: MelvarAdmin expected an 'InventoryAdjustmentAddRs' from QuickBooks.");
  QX_String code, statusMessage;
  result->GetAttribute(code, "statusCode", "");
  // Only the code "0" is success. A missing statusCode reads as empty and is therefore reported as
  // a failure.
  if (code == "0") return;
  result->GetAttribute(statusMessage, "statusMessage", "");
  status.SetDesc(
      QXU_Format("Send of InventoryAdjustment to QuickBooks failed with msg '%s'", statusMessage.c_str()));
}
