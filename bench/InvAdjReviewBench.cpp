// The inventory adjustment review of a company of 20,000 active items
// (15,000 inventory, 5,000 non-inventory) and 100,000 count lines (500 stock
// counts of 200 lines by 20 device users): Load, Save of 2,000 review lines
// (written, then saved again unchanged) and the review dialog's list fill,
// beside SQLite reading and writing the same rows into the same records
// (tables with a column per field, an index on the full name and one on the
// count line's header; synchronous=FULL, as the engine flushes at the end of
// its scope) and beside the same rows sent to a list view as bare messages.
// Measured in the same run; the figure is the ratio. Needs a display (the
// list fill): under Xvfb, xvfb-run -a wine build/bench/inv_adj_review_bench.exe.
// The program copies itself into a temporary folder and runs there: the
// review finds its company through the administration database beside it.
#include "AP_InvAdjData.h"
#include "AP_InventoryAdjFrame.h"
#include "AP_Path.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "BenchCheck.h"
#include "BenchCompany.h"
#include "BenchProgramCopy.h"
#include "BenchSqlite.h"
#include "BenchWindows.h"
#include "QX_DbCacheUse.h"
#include "QX_StringUtility.h"

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// The company's record id in the administration database, and the key by which Load, Save and the
// review dialog are told which company to use.
const int32_t kCompany = 1;
const int32_t kInventoryItems = 15000, kNonInventoryItems = 5000;
const int32_t kUsers = 20, kCounts = 500, kLinesPerCount = 200;
// Every tenth item is left out of the review: one review line each.
const int32_t kLeftOutEvery = 10;
// Record ids: users 1.., items 1001.., counts 30001.., lines 40001...
const int32_t kFirstItem = 1001, kFirstCount = 30001, kFirstLine = 40001;
const int32_t kItems = kInventoryItems + kNonInventoryItems;

int32_t ItemOf(int32_t count, int32_t line) { return kFirstItem + (count * kLinesPerCount + line) % kItems; }

void WriteEngineDatabases(const QX_Path& admin, const QX_Path& company) {
  // Enters the company's path under kCompany in the administration database, which is how the
  // review gets from the id to the file.
  TableWriter(SvrSchema, 700, admin).Add({{701, kCompany}}, {{705, company.c_str()}, {708, "Bench"}});
  {
    TableWriter users(SvrSchema, 300, admin);
    for (int32_t u = 1; u <= kUsers; ++u) users.Add({{301, u}}, {{305, Id("User", u)}});
  }
  QX_DbCacheUse cacheUse(QX_DbCacheUse::Kind::kDefer);
  {
    TableWriter(SvrSchema, 100, company).Add({{101, 1}, {103, 1000000}});
    TableWriter inventory(SvrSchema, 2900, company);
    TableWriter nonInventory(SvrSchema, 3500, company);
    for (int32_t i = 0; i < kItems; ++i) {
      // Adding 100000 gives every name six digits, so sorting by name as text gives the same order
      // as sorting by i.
      const std::string name = Id("Item ", 100000 + i), listId = Id("80000001-", i), barcode = Id("BC", i);
      // The first 15,000 items go to the inventory table, the rest to the non-inventory one. Only
      // the former get a quantity in field 2933; WriteSqlite mirrors this with "12" or an empty
      // text.
      if (i < kInventoryItems)
        inventory.Add({{2901, kFirstItem + i}},
                      {{2905, listId}, {2909, barcode}, {2910, name}, {2911, name}, {2920, "Counted on the shelf"},
                       {2933, "12"}},
                      {{2912, true}});
      else
        nonInventory.Add({{3501, kFirstItem + i}},
                         {{3505, listId}, {3509, barcode}, {3510, name}, {3511, name}, {3521, "Counted on the shelf"}},
                         {{3512, true}});
    }
    TableWriter counts(SvrSchema, 7150, company);
    TableWriter lines(SvrSchema, 7200, company);
    for (int32_t c = 0; c < kCounts; ++c) {
      // The users take turns: count 0 belongs to user 1, count 19 to user 20 and count 20 to user
      // 1 again, so each has 25 counts.
      counts.Add({{7151, kFirstCount + c}, {7154, 16}, {7161, 1078498800}, {7163, 1 + c % kUsers}});
      for (int32_t l = 0; l < kLinesPerCount; ++l)
        lines.Add({{7201, kFirstLine + c * kLinesPerCount + l}, {7204, 16}, {7208, kFirstCount + c},
                   {7211, ItemOf(c, l)}, {7213, 1078498800}},
                  {{7217, "3"}});
    }
  }
  QX_Status status;
  // The inner block has ended, so the company's table writers are gone before the deferred work is
  // closed and its status read.
  cacheUse.End(status);
  Require(status, "write company database");
}

sqlite3* WriteSqlite(const std::string& path) {
  sqlite3* db = SqliteOpenNew(path);
  SqliteExec(db, "BEGIN");
  SqliteExec(db, "CREATE TABLE user_config (rec_id INTEGER PRIMARY KEY, user_name TEXT)");
  SqliteExec(db,
             "CREATE TABLE item (rec_id INTEGER PRIMARY KEY, kind INTEGER, list_id TEXT, barcode TEXT, name TEXT, "
             "full_name TEXT, is_active INTEGER, description TEXT, qoh TEXT)");
  // The columns follow LoadSqlite's query: equality on kind and is_active, then the order by full
  // name. SQLite can so read the rows in order from the index without sorting them.
  SqliteExec(db, "CREATE INDEX item_full_name ON item (kind, is_active, full_name COLLATE NOCASE)");
  SqliteExec(db,
             "CREATE TABLE inv_adjustment (rec_id INTEGER PRIMARY KEY, sync_flags INTEGER, txn_date INTEGER, "
             "user_rec_id INTEGER)");
  // Holds two sorts of row, told apart by header: a count's record id for a counted line, 0 for a
  // review line. In a review line, quantity is the adjustment and send the decision to include the
  // item.
  SqliteExec(db,
             "CREATE TABLE inv_adjustment_line (rec_id INTEGER PRIMARY KEY, sync_flags INTEGER, header INTEGER, "
             "item_rec_id INTEGER, item_list_id TEXT, date_time INTEGER, quantity REAL, send INTEGER)");
  // Serves the load, which reads in header order, and the save, which picks out header 0.
  SqliteExec(db, "CREATE INDEX inv_adjustment_line_header ON inv_adjustment_line (header)");
  sqlite3_stmt* user = SqlitePrepare(db, "INSERT INTO user_config VALUES (?1, ?2)");
  for (int32_t u = 1; u <= kUsers; ++u) {
    const std::string name = Id("User", u);
    sqlite3_bind_int(user, 1, u);
    sqlite3_bind_text(user, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    Require(sqlite3_step(user) == SQLITE_DONE, "SQLite user");
    sqlite3_reset(user);
  }
  sqlite3_finalize(user);
  sqlite3_stmt* item =
      SqlitePrepare(db, "INSERT INTO item VALUES (?1, ?2, ?3, ?4, ?5, ?5, 1, 'Counted on the shelf', ?6)");
  for (int32_t i = 0; i < kItems; ++i) {
    const bool isInventory = i < kInventoryItems;
    const std::string listId = Id("80000001-", i), barcode = Id("BC", i), name = Id("Item ", 100000 + i);
    sqlite3_bind_int(item, 1, kFirstItem + i);
    sqlite3_bind_int(item, 2, isInventory ? AP_InvAdjItem::kInventory : AP_InvAdjItem::kNonInventory);
    sqlite3_bind_text(item, 3, listId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(item, 4, barcode.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(item, 5, name.c_str(), -1, SQLITE_TRANSIENT);
    // SQLITE_STATIC is enough here because both texts are literals. The names above are locals of
    // the loop, so SQLite is told to copy them.
    sqlite3_bind_text(item, 6, isInventory ? "12" : "", -1, SQLITE_STATIC);
    Require(sqlite3_step(item) == SQLITE_DONE, "SQLite item");
    sqlite3_reset(item);
  }
  sqlite3_finalize(item);
  sqlite3_stmt* count = SqlitePrepare(db, "INSERT INTO inv_adjustment VALUES (?1, 16, 1078498800, ?2)");
  sqlite3_stmt* line =
      SqlitePrepare(db, "INSERT INTO inv_adjustment_line VALUES (?1, 16, ?2, ?3, '', 1078498800, 3, 1)");
  for (int32_t c = 0; c < kCounts; ++c) {
    sqlite3_bind_int(count, 1, kFirstCount + c);
    sqlite3_bind_int(count, 2, 1 + c % kUsers);
    Require(sqlite3_step(count) == SQLITE_DONE, "SQLite count");
    sqlite3_reset(count);
    for (int32_t l = 0; l < kLinesPerCount; ++l) {
      sqlite3_bind_int(line, 1, kFirstLine + c * kLinesPerCount + l);
      sqlite3_bind_int(line, 2, kFirstCount + c);
      sqlite3_bind_int(line, 3, ItemOf(c, l));
      Require(sqlite3_step(line) == SQLITE_DONE, "SQLite line");
      sqlite3_reset(line);
    }
  }
  sqlite3_finalize(count);
  sqlite3_finalize(line);
  SqliteExec(db, "COMMIT");
  return db;
}

// Turns an SQL NULL into an empty string, as a std::string must not be built from a null pointer.
// It returns a copy because SQLite's text lasts only until the statement is stepped, reset or
// finalized.
std::string Column(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// The same records as AP_InvAdjData builds, read from SQLite with the same
// look-ups by record id.
struct SqliteReview {
  std::vector<std::unique_ptr<AP_InvAdjItem>> items;
  std::vector<std::unique_ptr<AP_InvAdjCount>> counts;
  std::unordered_map<int32_t, AP_InvAdjItem*> itemByRecId;
};

// Reads items, users and counts before the lines, since each line is joined to its item and count
// through the maps filled earlier. It appends to the review it is given, so the caller passes an
// empty one.
void LoadSqlite(sqlite3* db, SqliteReview& review) {
  SqliteExec(db, "BEGIN");
  sqlite3_stmt* items = SqlitePrepare(db,
                                      "SELECT rec_id, list_id, kind, name, full_name, description, barcode, qoh FROM "
                                      "item WHERE kind = ?1 AND is_active = 1 ORDER BY full_name COLLATE NOCASE");
  // One pass per kind puts all inventory items ahead of the non-inventory ones, each group sorted
  // by full name.
  for (int32_t kind : {AP_InvAdjItem::kInventory, AP_InvAdjItem::kNonInventory}) {
    sqlite3_bind_int(items, 1, kind);
    while (sqlite3_step(items) == SQLITE_ROW) {
      std::unique_ptr<AP_InvAdjItem> item(new AP_InvAdjItem);
      item->mRecId = sqlite3_column_int(items, 0);
      item->mListId = Column(items, 1).c_str();
      item->mItemType = sqlite3_column_int(items, 2);
      item->mName = Column(items, 3).c_str();
      item->mFullName = Column(items, 4).c_str();
      item->mDesc = Column(items, 5).c_str();
      item->mBarcode = Column(items, 6).c_str();
      // A non-inventory item has an empty text here, which atof turns into 0.
      item->mQbQoh = atof(Column(items, 7).c_str());
      review.itemByRecId.emplace(item->mRecId, item.get());
      review.items.push_back(std::move(item));
    }
    sqlite3_reset(items);
  }
  sqlite3_finalize(items);
  std::unordered_map<int32_t, QX_String> users;
  sqlite3_stmt* userRows = SqlitePrepare(db, "SELECT rec_id, user_name FROM user_config");
  while (sqlite3_step(userRows) == SQLITE_ROW)
    users.emplace(sqlite3_column_int(userRows, 0), Column(userRows, 1).c_str());
  sqlite3_finalize(userRows);
  std::unordered_map<int32_t, AP_InvAdjCount*> countByRecId;
  sqlite3_stmt* counts = SqlitePrepare(db, "SELECT rec_id, txn_date, user_rec_id FROM inv_adjustment");
  while (sqlite3_step(counts) == SQLITE_ROW) {
    std::unique_ptr<AP_InvAdjCount> count(new AP_InvAdjCount);
    count->mRecId = sqlite3_column_int(counts, 0);
    count->mTxnDate = QX_DateTime(sqlite3_column_int(counts, 1));
    count->mUserRecId = sqlite3_column_int(counts, 2);
    count->mUserName = users[count->mUserRecId];
    countByRecId.emplace(count->mRecId, count.get());
    review.counts.push_back(std::move(count));
  }
  sqlite3_finalize(counts);
  sqlite3_stmt* lines = SqlitePrepare(db,
                                      "SELECT rec_id, header, item_rec_id, date_time, quantity, send FROM "
                                      "inv_adjustment_line ORDER BY header");
  // Rows come in header order, so the review lines with header 0 are read before any count line. A
  // stored decision is therefore already set when the item's count lines arrive.
  while (sqlite3_step(lines) == SQLITE_ROW) {
    // An unknown id makes operator[] add a null entry, which the check below turns into a stop
    // instead of a crash.
    AP_InvAdjItem* item = review.itemByRecId[sqlite3_column_int(lines, 2)];
    Require(item != nullptr, "every line's item");
    const int32_t header = sqlite3_column_int(lines, 1);
    if (header == 0) {
      item->mAdjustment = sqlite3_column_double(lines, 4);
      item->mSendToQB = sqlite3_column_int(lines, 5);
      continue;
    }
    AP_InvAdjCount* count = countByRecId[header];
    if (!count) continue;
    std::unique_ptr<AP_InvAdjCountLine> line(new AP_InvAdjCountLine);
    line->mRecId = sqlite3_column_int(lines, 0);
    line->mDateTime = QX_DateTime(sqlite3_column_int(lines, 3));
    line->mQuantity = sqlite3_column_double(lines, 4);
    line->mCount = count;
    line->mItem = item;
    // The plain pointer has to be taken before the next statement moves the line into its item;
    // afterwards line is empty.
    count->mLines.push_back(line.get());
    item->mCountLines.push_back(std::move(line));
    // Being counted includes an item by default, but only while it is undecided: an item whose
    // review line says 0 keeps 0 through all five of its count lines.
    if (item->mSendToQB == AP_InvAdjItem::kUndecided) item->mSendToQB = 1;
  }
  sqlite3_finalize(lines);
  SqliteExec(db, "COMMIT");
  // Whatever is still undecided has neither a review line nor a count line and is left out. It
  // must wait until all lines are read, or the test above would no longer see those items as
  // undecided.
  for (const auto& item : review.items)
    if (item->mSendToQB == AP_InvAdjItem::kUndecided) item->mSendToQB = 0;
}

// Writes a review line for each item that differs from its default and has
// none, and rewrites those whose values moved; answers the lines written.
int32_t SaveSqlite(sqlite3* db, const SqliteReview& review) {
  SqliteExec(db, "BEGIN");
  // Filled before any insert, from the review lines already in the table. Its keys are what keep a
  // repeated save from adding a second line for the same item.
  std::unordered_map<int32_t, std::pair<bool, double>> stored;
  sqlite3_stmt* lines =
      SqlitePrepare(db, "SELECT item_rec_id, send, quantity FROM inv_adjustment_line WHERE header = 0");
  while (sqlite3_step(lines) == SQLITE_ROW)
    stored[sqlite3_column_int(lines, 0)] = {sqlite3_column_int(lines, 1) != 0, sqlite3_column_double(lines, 2)};
  sqlite3_finalize(lines);
  // The literal 0 marks a review line for the next load. rec_id is not given, so SQLite assigns
  // one.
  sqlite3_stmt* add = SqlitePrepare(db,
                                    "INSERT INTO inv_adjustment_line (header, item_rec_id, item_list_id, quantity, "
                                    "send) VALUES (0, ?1, ?2, ?3, ?4)");
  int32_t written = 0;
  for (const auto& item : review.items) {
    if (!item->DiffersFromDefault() || stored.count(item->mRecId)) continue;
    sqlite3_bind_int(add, 1, item->mRecId);
    sqlite3_bind_text(add, 2, item->mListId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(add, 3, item->mAdjustment);
    sqlite3_bind_int(add, 4, item->IsIncluded() ? 1 : 0);
    Require(sqlite3_step(add) == SQLITE_DONE, "SQLite review line");
    sqlite3_reset(add);
    ++written;
  }
  sqlite3_finalize(add);
  SqliteExec(db, "COMMIT");
  return written;
}

// Goes by position, not by record id: 0, 10, 20 and so on. The engine's list and SQLite's must be
// in the same order for the same items to be left out. It is a template so that it can take either
// list.
template <typename Items>
void LeaveOut(const Items& items) {
  for (size_t i = 0; i < items.size(); i += kLeftOutEvery) items[i]->mSendToQB = 0;
}

struct ListFill {
  double review = 0;  // the dialog's own refill of every row
  double bare = 0;    // the same rows as bare list view messages, redraw off
  int32_t rows = 0;
};

// The message takes the row as its first parameter and only the column and text from the
// structure. The list view copies the text and does not write to it, so the cast and a temporary
// string are both fine.
void SetText(HWND list, int32_t row, int32_t column, const char* text) {
  LVITEMA cell = {};
  cell.iSubItem = column;
  cell.pszText = const_cast<char*>(text);
  SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&cell));
}

void Insert(HWND list, const AP_InvAdjData& data, bool all) {
  int32_t row = 0;
  for (const auto& item : data.Items()) {
    if (!all && !item->IsIncluded()) continue;
    LVITEMA entry = {};
    entry.mask = LVIF_TEXT | LVIF_PARAM;
    entry.iItem = row;
    entry.pszText = const_cast<char*>(item->mFullName.c_str());
    entry.lParam = reinterpret_cast<LPARAM>(item.get());
    // The list view answers the index the row really got. The check box and the other columns must
    // go to that index, not to the one asked for.
    row = static_cast<int32_t>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&entry)));
    ListView_SetCheckState(list, row, item->IsIncluded());
    SetText(list, row, 1, AP_InvAdjQuantityText(item->mQbQoh).c_str());
    SetText(list, row, 2, AP_InvAdjQuantityText(item->TotalCount()).c_str());
    SetText(list, row, 3, AP_InvAdjQuantityText(item->mAdjustment).c_str());
    SetText(list, row, 4, AP_InvAdjQuantityText(item->Difference()).c_str());
    ++row;
  }
}

// A shown list view of the review list's size, columns and check boxes,
// filled with the same rows as bare messages with redraw off, on this
// thread as the dialog fills its own.
double FillBare(const AP_InvAdjData& data, int32_t& rows) {
  HWND frame = CreateWindowExA(0, WC_STATICA, "bare", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 650, nullptr,
                               nullptr, nullptr, nullptr);
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 10, 760, 560, frame,
                              nullptr, nullptr, nullptr);
  // Must come before the first insert, because ListView_SetCheckState works through the state
  // images that the check box style brings.
  ListView_SetExtendedListViewStyleEx(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                                      LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  const int widths[] = {290, 50, 70, 70, 70};
  for (int column = 0; column < 5; ++column) {
    LVCOLUMNA spec = {};
    spec.mask = LVCF_WIDTH | LVCF_TEXT;
    spec.cx = widths[column];
    spec.pszText = const_cast<char*>("Column");
    SendMessageA(list, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&spec));
  }
  // As in the dialog, the included items' rows are there before.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  // Not timed. It gives the timed part rows to delete first, as the dialog has when "View All
  // Items" is turned on.
  Insert(list, data, false);
  const auto start = std::chrono::steady_clock::now();
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  Insert(list, data, true);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  // Paints at once instead of when the queue is next idle, so that the drawing falls inside the
  // measured time.
  UpdateWindow(list);
  const double seconds = Seconds(start);
  rows = static_cast<int32_t>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  DestroyWindow(frame);
  return seconds;
}

// The review dialog run as the Items tab runs it; a second thread turns
// "View All Items" off and times turning it on again: every row filled
// again, by the dialog's own thread.
ListFill MeasureListFill(const AP_InvAdjData& rows) {
  ListFill fill;
  std::thread driver([&] {
    HWND dialog = nullptr;
    // Waits for the dialog to appear, up to 6,000 tries of 10 ms or about a minute.
    for (int tries = 0; tries < 6000 && !(dialog = FindWindowA(nullptr, "Melvar Inventory Adjustment Review"));
         ++tries)
      Sleep(10);
    Require(dialog != nullptr, "the review dialog");
    HWND viewAll = GetDlgItem(dialog, IDC_INVADJ_VIEW_ALL);
    // BM_SETCHECK changes the box without notifying its parent, so each change is followed by the
    // WM_COMMAND that a click would have sent.
    SendMessageA(viewAll, BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageA(dialog, WM_COMMAND, IDC_INVADJ_VIEW_ALL, reinterpret_cast<LPARAM>(viewAll));
    SendMessageA(viewAll, BM_SETCHECK, BST_CHECKED, 0);
    const auto start = std::chrono::steady_clock::now();
    // A message sent to another thread's window returns only when that thread has handled it, so
    // the time covers the whole refill.
    SendMessageA(dialog, WM_COMMAND, IDC_INVADJ_VIEW_ALL, reinterpret_cast<LPARAM>(viewAll));
    UpdateWindow(GetDlgItem(dialog, IDC_INVADJ_LIST));
    fill.review = Seconds(start);
    fill.rows = static_cast<int32_t>(SendMessageA(GetDlgItem(dialog, IDC_INVADJ_LIST), LVM_GETITEMCOUNT, 0, 0));
    // Posted, not sent, so the driver can end without waiting for the dialog to close. It is the
    // last step, as the list's row count must be read while the window exists.
    PostMessageA(dialog, WM_COMMAND, IDC_INVADJ_CLOSE, 0);
  });
  AP_InventoryAdjFrame review(kCompany);
  review.DoModal(nullptr);
  // The driver writes into fill by reference, so its results may be read only after this.
  driver.join();
  int32_t bareRows = 0;
  fill.bare = FillBare(rows, bareRows);
  Require(bareRows == fill.rows, "the same rows in both lists");
  return fill;
}

// A ratio above 1 means the engine's side took longer: 0.300 against 0.200 prints 1.50.
void PrintRow(const char* what, double engine, double other) {
  std::printf("  %-44s %9.3f %9.3f %8.2f\n", what, engine, other, engine / other);
}

// Both targets must be empty, as LoadSqlite appends. The checks stand outside the two timers, and
// equal numbers of items and counts are required before a ratio is printed.
void Load(sqlite3* db, const char* what, AP_InvAdjData& data, SqliteReview& sqlite) {
  QX_Status status;
  auto start = std::chrono::steady_clock::now();
  data.Load(status, kCompany);
  const double load = Seconds(start);
  Require(status, "Load");
  start = std::chrono::steady_clock::now();
  LoadSqlite(db, sqlite);
  const double sqliteLoad = Seconds(start);
  Require(data.Items().size() == sqlite.items.size() && data.Counts().size() == sqlite.counts.size(),
          "both read the same rows");
  PrintRow(what, load, sqliteLoad);
}

int RunInside() {
  StartBenchWindows();
  AP_SchemaInit();
  const QX_Path folder = PTH_ProgramFolder();
  const QX_Path company = folder + "Company.krv";
  WriteEngineDatabases(PTH_MelvarAdminDbPath(), company);
  sqlite3* db = WriteSqlite((folder + "Company.sqlite").c_str());

  std::printf("Inventory adjustment review of %d items and %d count lines (seconds; ratio = ours / other)\n", kItems,
              kCounts * kLinesPerCount);
  std::printf("  %-44s %9s %9s %8s\n", "", "ours", "other", "ratio");
  AP_InvAdjData data;
  SqliteReview sqlite;
  Load(db, "Load (SQLite reading the same rows)", data, sqlite);
  // Made on both sides after loading, so the two saves have the same items to write.
  LeaveOut(data.Items());
  LeaveOut(sqlite.items);
  for (const char* run : {"Save, 2,000 new review lines (SQLite)", "Save again, nothing changed (SQLite)"}) {
    // Set again before each save, because LeaveOut writes straight into the items and the second
    // pass alters nothing.
    data.SetModified(true);
    QX_Status status;
    auto start = std::chrono::steady_clock::now();
    data.Save(status, kCompany);
    const double save = Seconds(start);
    Require(status, "Save");
    start = std::chrono::steady_clock::now();
    SaveSqlite(db, sqlite);
    PrintRow(run, save, Seconds(start));
  }
  // New objects, so that this load reads the saved review lines from disk and does not add to the
  // lists already filled.
  AP_InvAdjData reloaded;
  SqliteReview sqliteReloaded;
  Load(db, "Load with 2,000 review lines (SQLite)", reloaded, sqliteReloaded);

  const ListFill fill = MeasureListFill(reloaded);
  Require(fill.rows == kItems, "every item in the list");
  PrintRow("list fill, every item (bare messages)", fill.review, fill.bare);
  sqlite3_close(db);
  return 0;
}

}  // namespace

// The first start, without the argument, copies the program and runs the copy with "--inside"; the
// copy then does the measuring. The databases are so made in the copy's folder.
int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--inside") != 0)
    return RunCopyInTempFolder(argv[0], "inv_adj_review_bench", "--inside");
  return RunInside();
}
