/*
 * Browses and edits the records of the administration, company and user databases. The choices
 * cascade: a kind fills the file list, a file fills the table list, and a table or sort order
 * leads to Reload, which opens the table twice. mReader feeds the virtual grid by row number while
 * mEditor stands on the shown record and holds its unsaved changes, so scrolling does not disturb
 * them. The editing controls appear once ShowAdvanced has claimed the DbLock registry value, and
 * Update and Delete both go through WriteEditor. Errors travel in a QX_Status up to OnCommand or
 * WndProc, which show them.
 */
#include "AP_MelvarViewerFrame.h"

#include "AP_App.h"
#include "AP_ControlFieldIds.h"
#include "AP_ControlRec.h"
#include "AP_DbAccessGuard.h"
#include "AP_DbUtility.h"
#include "AP_FrozenList.h"
#include "AP_LayoutSelector.h"
#include "AP_Path.h"
#include "AP_RecordCopy.h"
#include "AP_RegistryKey.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_DateTime.h"
#include "QX_DbDbTableCreate.h"
#include "QX_DbIndexVirtual.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Filter.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Record.h"
#include "QX_Registry.h"
#include "QX_SchemaField.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <commctrl.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

using namespace AP_FieldId;

namespace {

const char* const kCaption = "Melvar Database Viewer";
const char* const kMsgTitle = "Melvar DbViewer Msg";
const char* const kPrintTitle = "Melvar Printing";
const char* const kHolderName = "MelvarDbViewer";

// Tables the administration database holds, and those no kind of file
// shows (the database's bookkeeping, and the administration tables a
// company database does not hold).
const int32_t kAdminTables[] = {AP_TableId::kControl, AP_TableId::kUserConfig, AP_TableId::kQBCompany,
                                AP_TableId::kPrintInfo};
// LoadTableList uses this list and the next the other way round from kAdminTables: they name the
// tables to leave out, so a table added to the schema is offered unless it is entered here.
const int32_t kNotInServer[] = {AP_TableId::kUserConfig, 900, AP_TableId::kConflict, AP_TableId::kQBCompany,
                                AP_TableId::kPrintInfo};
const int32_t kNotInUser[] = {900, AP_TableId::kConflict, AP_TableId::kQBCompany};
// Sales documents the layout printers print.
const int32_t kDocumentTables[] = {7300, 7700, 8100, 8500};

// Administration-database fields naming the files.

template <size_t N>
bool Contains(const int32_t (&ids)[N], int32_t id) {
  return std::find(ids, ids + N, id) != ids + N;
}

// Whether the table keeps an index of its own under that id; a virtual
// index only orders another index's rows.
bool HasOwnIndex(QX_DbTable& table, int32_t indexId) {
  QX_DbIndexColl& indexes = table.IndexColl();
  for (int32_t i = 0; i < indexes.Count(); ++i)
    if (indexes.GetAt(i)->GetIndexId() == indexId) return !indexes.GetAt(i)->IsType(QX_DbIndexVirtual::GetStaticType());
  return false;
}

// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND window) {
  RECT rect = {};
  ::GetWindowRect(window, &rect);
  // A RECT has the layout of two POINTs, so one call converts both corners; the null window stands
  // for the screen.
  MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

AP_MelvarViewerFrame::AP_MelvarViewerFrame(const QX_Path& adminDbPath)
    : QX_Frame(IDD_DB_VIEWER, false, false),
      mKindCombo(this),
      mFileCombo(this),
      mTableCombo(this),
      mSortCombo(this),
      mTableNameEdit(this),
      mGrid(this),
      mDetailsLabel(this),
      mDetails(this),
      mValueEdit(this),
      mSaveButton(this),
      mNewButton(this),
      mDeleteButton(this),
      mPrintButton(this),
      mAdvancedButton(this),
      mCloseButton(this),
      mAdminDbPath(adminDbPath),
      mKind(kNoKind),
      mSchemaTable(nullptr),
      mSortIndexId(-1),
      mFieldRow(-1),
      mRowCount(0),
      mAdvanced(false),
      mHoldsDbLock(false),
      mTemplateSize{0, 0} {
  mWindowTitle = kCaption;
  // The window can be resized and maximised; Layout distributes the extra room.
  mWindowStyle |= WS_THICKFRAME | WS_MAXIMIZEBOX;
}

AP_MelvarViewerFrame::~AP_MelvarViewerFrame() {
  // Covers a frame destroyed without Close; the call does nothing when the lock is not held.
  ReleaseDbLock();
  mGrid.SetHandle(nullptr);
  mDetails.SetHandle(nullptr);
}

bool AP_MelvarViewerFrame::Open() {
  if (!Create(false) || !mHandle) return false;
  ShowWindow(mHandle, SW_SHOWMAXIMIZED);
  SetForegroundWindow(mHandle);
  return true;
}

bool AP_MelvarViewerFrame::OnInit() {
  mKindCombo.Attach(GetItemHandle(IDC_VIEWER_KIND));
  mFileCombo.Attach(GetItemHandle(IDC_VIEWER_FILE));
  mTableCombo.Attach(GetItemHandle(IDC_VIEWER_TABLE));
  mSortCombo.Attach(GetItemHandle(IDC_VIEWER_SORT));
  mTableNameEdit.Attach(GetItemHandle(IDC_VIEWER_TABLE_NAME));
  mDetailsLabel.Attach(GetItemHandle(IDC_VIEWER_DETAILS_LABEL));
  mValueEdit.Attach(GetItemHandle(IDC_VIEWER_VALUE));
  mSaveButton.Attach(GetItemHandle(IDC_VIEWER_SAVE));
  mNewButton.Attach(GetItemHandle(IDC_VIEWER_NEW));
  mDeleteButton.Attach(GetItemHandle(IDC_VIEWER_DELETE));
  mPrintButton.Attach(GetItemHandle(IDC_VIEWER_PRINT));
  mAdvancedButton.Attach(GetItemHandle(IDC_VIEWER_ADVANCED));
  mCloseButton.Attach(GetItemHandle(IDC_VIEWER_CLOSE));
  mKindCombo.AddString("Admin", kAdmin);
  mKindCombo.AddString("Server", kServer);
  mKindCombo.AddString("User", kUser);
  mGrid.SetHandle(GetItemHandle(IDC_VIEWER_GRID));
  // The grid stores no text. It asks GridText for each cell it needs, passing this frame as the
  // object, so a large table costs no more than setting its row count.
  mGrid.SetCallback(this, &AP_MelvarViewerFrame::GridText);
  ListView_SetExtendedListViewStyleEx(mGrid.GetHandle(), LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  mDetails.SetHandle(GetItemHandle(IDC_VIEWER_DETAILS));
  mDetails.InsertColumn("Field Name", 0, 130, LVCFMT_LEFT);
  mDetails.InsertColumn("Field Value", 1, 210, LVCFMT_LEFT);
  ListView_SetExtendedListViewStyleEx(mDetails.GetHandle(), LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);

  // The grid takes what the window grows by; what lies below it moves down.
  const struct {
    int32_t id;
    Anchor anchor;
    // Marks the controls that belong to the advanced mode; Layout combines it with mAdvanced.
    bool advanced;
  } placed[] = {{IDC_VIEWER_GRID, kGrow, false},          {IDC_VIEWER_DETAILS_LABEL, kDown, false},
                {IDC_VIEWER_DETAILS, kDown, false},       {IDC_VIEWER_VALUE, kDown, true},
                {IDC_VIEWER_SAVE, kDown, true},           {IDC_VIEWER_NEW, kDown, true},
                {IDC_VIEWER_DELETE, kDown, true},         {IDC_VIEWER_PRINT, kDown, false},
                {IDC_VIEWER_ADVANCED, kDown, false},      {IDC_VIEWER_CLOSE, kDownRight, false}};
  mPlaced.clear();
  // The rectangles are measured once, at template size. Layout computes from these originals at
  // each resize, so rounding or drift cannot build up.
  for (const auto& p : placed) mPlaced.push_back({p.id, p.anchor, p.advanced, RectInParent(GetItemHandle(p.id))});
  RECT client = {};
  GetClientRect(mChildDialog, &client);
  // A client rectangle starts at 0,0, so its right and bottom are the width and height.
  mTemplateSize = {client.right, client.bottom};

  QX_Status status;
  // The viewer opens for browsing: this hides the editing controls and claims no lock.
  ShowAdvanced(status, false);
  return true;
}

// Each control takes ten numbers: its id, a shown flag and its rectangle twice. A row of -1 ends
// the table, and before the first Layout call that row is all there is.
const int32_t* AP_MelvarViewerFrame::GetLayout() {
  if (mLayout.empty()) mLayout.assign(10, -1);
  return mLayout.data();
}

void AP_MelvarViewerFrame::Layout(int32_t width, int32_t height, int32_t rectIdx) {
  mLayout.clear();
  if (mChildDialog && mTemplateSize.cx > 0) {
    // Never smaller than the template: a small window scrolls nothing and
    // shows the lower part cut, rather than squeezing the grid away.
    const int32_t grownX = std::max<int32_t>(0, width - mTemplateSize.cx);
    const int32_t grownY = std::max<int32_t>(0, height - mTemplateSize.cy);
    SetWindowPos(mChildDialog, nullptr, 0, 0, mTemplateSize.cx + grownX, mTemplateSize.cy + grownY,
                 SWP_NOMOVE | SWP_NOZORDER);
    // With a 600 by 400 template and a window of 800 by 500, grownX is 200 and grownY is 100. The
    // grid becomes 200 wider and 100 taller, the controls below it move 100 down, and Close also
    // moves 200 to the right.
    for (const Placed& p : mPlaced) {
      const int32_t x = p.rect.left + (p.anchor == kDownRight ? grownX : 0);
      const int32_t y = p.rect.top + (p.anchor == kGrow ? 0 : grownY);
      const int32_t w = p.rect.right - p.rect.left + (p.anchor == kGrow ? grownX : 0);
      const int32_t h = p.rect.bottom - p.rect.top + (p.anchor == kGrow ? grownY : 0);
      // Without this flag a resize could bring back controls that ShowAdvanced has hidden.
      const int32_t shown = p.advanced && !mAdvanced ? 0 : 1;
      mLayout.insert(mLayout.end(), {p.id, shown, x, y, w, h, x, y, w, h});
    }
  }
  // The end row is added even when no control was placed, because a reader of the table relies on
  // it.
  mLayout.insert(mLayout.end(), 10, -1);
  QX_Frame::Layout(width, height, rectIdx);
}

LRESULT AP_MelvarViewerFrame::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (hwnd == mHandle && msg == WM_CLOSE) {
    // Routed through Close so that the table is let go and the lock released before the window
    // goes.
    Close(0);
    return 0;
  }
  // Catches a window destroyed by another route than Close.
  if (hwnd == mHandle && msg == WM_DESTROY) ReleaseDbLock();
  if (hwnd == mHandle && msg == WM_NOTIFY) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header->code == LVN_ITEMCHANGED) {
      const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(lparam);
      // The notification comes for other state changes too. Moving the selection from row 2 to row
      // 5 reports both rows, and only row 5, which gains the selected state, passes this test.
      const bool selected = (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED);
      QX_Status status;
      if (selected && change->iItem >= 0 && header->idFrom == IDC_VIEWER_GRID) {
        ShowRecord(status, change->iItem);
        // A newly shown record has no field selected yet, so text left from the previous record is
        // removed.
        mValueEdit.SetText("");
      } else if (selected && change->iItem >= 0 && header->idFrom == IDC_VIEWER_DETAILS) {
        SelectField(status, change->iItem);
      }
      // Notifications do not pass through OnCommand, so their errors have to be shown here.
      Report(status, kMsgTitle);
    }
  }
  return QX_Frame::WndProc(hwnd, msg, wparam, lparam);
}

bool AP_MelvarViewerFrame::OnCommand(uint16_t id) {
  QX_Status status;
  switch (id) {
    case IDC_VIEWER_KIND: {
      const int32_t kind = static_cast<int32_t>(mKindCombo.GetSelectedData());
      // The combo box sends the same command for events other than a new choice. Reloading only on
      // a change keeps the current table and any unsaved edit from being thrown away.
      if (kind == mKind || kind == CB_ERR) break;
      mKind = kind;
      LoadDatabaseList(status);
      break;
    }
    case IDC_VIEWER_FILE:
      // The administration kind lists a single file, so there is nothing to switch to.
      if (mKind != kServer && mKind != kUser) break;
      if (QX_Path(mFileCombo.GetSelectedText()) == mDbPath) break;
      ChooseFile(status);
      break;
    case IDC_VIEWER_TABLE: {
      // Gaining the focus sends the same command: only another table acts.
      if (mTableCombo.GetCurSel() < 0) break;
      const QX_String name = mTableCombo.GetSelectedText();
      if (name == mTableName) break;
      mTableName = name;
      mTableNameEdit.SetText(name.c_str());
      // A new table needs its own sort list and default order, hence true; picking a sort order
      // below passes false to keep the list and the picked index.
      Reload(status, true);
      break;
    }
    case IDC_VIEWER_SORT: {
      const intptr_t indexId = mSortCombo.GetSelectedData();
      if (indexId == CB_ERR || indexId == mSortIndexId) break;
      mSortIndexId = static_cast<int32_t>(indexId);
      Reload(status, false);
      break;
    }
    case IDC_VIEWER_ADVANCED:
      ShowAdvanced(status, !mAdvanced);
      break;
    case IDC_VIEWER_SAVE:
      SaveChange(status);
      break;
    case IDC_VIEWER_NEW:
      NewRecord(status);
      break;
    case IDC_VIEWER_DELETE:
      DeleteRecord(status);
      break;
    case IDC_VIEWER_PRINT:
      Print(status);
      // Print shows its own errors, under two different titles, so it returns here and does not
      // reach the common report.
      return true;
    case IDC_VIEWER_CLOSE:
    case IDCANCEL:
      Close(0);
      return true;
  }
  Report(status, kMsgTitle);
  return true;
}

void AP_MelvarViewerFrame::Close(int32_t result) {
  QXU_Log("DbViewer closes and releases DbLock.");
  // The recordsets are let go before the lock, so the next holder does not find them still open
  // here.
  ClearTable();
  ReleaseDbLock();
  QX_Frame::Close(result);
}

bool AP_MelvarViewerFrame::Report(const QX_Status& status, const char* title) {
  if (status.Ok()) return true;
  MessageBox(status.Description().c_str(), title, QXMB_OK);
  return false;
}

// The administration and company databases share one schema; kAdminTables and kNotInServer
// separate their tables in the list.
QX_Schema& AP_MelvarViewerFrame::KindSchema() const {
  if (mKind == kUser) return UsrSchema;
  return SvrSchema;
}

std::vector<AP_MelvarViewerFrame::FileEntry> AP_MelvarViewerFrame::ListFiles(QX_Status& status) {
  std::vector<FileEntry> files;
  if (mKind == kAdmin) {
    files.push_back({mAdminDbPath.c_str(), " -- Viewing Admin database"});
    return files;
  }
  const bool users = mKind == kUser;
  // Both lists come from the administration database: user records name the user files, company
  // records the company files. The index id is the table's id plus 1, the same default order
  // OpenTable uses.
  QX_SchemaTable* table = SvrSchema.FindTable(users ? AP_TableId::kUserConfig : AP_TableId::kQBCompany);
  QX_Ref<QX_Recordset> rs(QX_NEW QX_Recordset(QX_NEW QX_Filter(table, table->Id() + 1)));
  QX_Ref<QX_DbDbTableCreate> create(QX_NEW QX_DbDbTableCreate(mAdminDbPath, false));
  rs->Open(status, create.Get());
  // An administration database without companies or users lists nothing.
  if (!status.Ok()) {
    status.Reset();
    return files;
  }
  QX_String missing;
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
    QX_Record* record = rs->GetRecord();
    const QX_FieldValue* path = record->FieldById(users ? UserConfig::kUserFilePath : QBCompany::kServerFilePath);
    const QX_FieldValue* name = record->FieldById(users ? UserConfig::kUserName : QBCompany::kCompanyName);
    const QX_String nameText = name ? name->GetString() : QX_String();
    // A record without a path cannot be opened. Its name is collected and reported at the end
    // while the loop goes on with the others.
    if (!path || path->GetString().IsEmpty()) {
      missing += QXU_Format("\n    %s", nameText.c_str());
      continue;
    }
    QX_String suffix;
    if (users) {
      const QX_FieldValue* company = record->FieldById(UserConfig::kCompanyName);
      suffix = QXU_Format(" -- Viewing user %s's data for company %s", nameText.c_str(),
                          company ? company->GetString().c_str() : "");
    } else {
      suffix = QX_String(" -- Viewing Server data for company ") + nameText;
    }
    files.push_back({path->GetString(), suffix});
  }
  // The status can therefore carry an error while files holds usable entries, so a caller must not
  // take a failed status for an empty list.
  if (status.Ok() && !missing.IsEmpty())
    status.SetDesc(QXU_Format("These %s have no database file and are not listed:%s",
                              users ? "users" : "companies", missing.c_str()));
  return files;
}

void AP_MelvarViewerFrame::SetCaption(const QX_String& suffix) {
  SetText((QX_String(kCaption) + suffix).c_str());
}

void AP_MelvarViewerFrame::LoadDatabaseList(QX_Status& status) {
  mFileCombo.ResetContent();
  // Cleared first, so that an unknown kind or an empty list leaves no earlier file for Reload to
  // open.
  mDbPath = QX_Path();
  if (mKind != kAdmin && mKind != kServer && mKind != kUser) {
    status.SetDesc(QXU_Format("Unknown database type %d.", static_cast<int>(mKind)));
    return;
  }
  const std::vector<FileEntry> files = ListFiles(status);
  for (const FileEntry& file : files) mFileCombo.AddString(file.path.c_str(), 0);
  SetCaption(files.empty() ? QX_String() : files[0].suffix);
  // The missing paths are reported once the others are shown.
  QX_Status listed;
  if (!files.empty()) {
    // Setting the selection from code sends no selection command, so the path is set and the
    // tables are loaded directly below.
    mFileCombo.SetCurSel(0);
    mDbPath = QX_Path(files[0].path);
  }
  // The tables are listed even when there is no file; Reload then finds an empty path and leaves
  // the grid blank.
  LoadTableList(listed);
  if (listed.Ok()) Reload(listed, true);
  if (listed.Ok()) return;
  // ListFiles may have reported missing paths already. When loading fails as well, both texts go
  // into one message.
  if (status.Ok())
    status = listed;
  else
    status.SetDesc(status.Description() + "\n\n" + listed.Description());
}

void AP_MelvarViewerFrame::ChooseFile(QX_Status& status) {
  const QX_Path chosen(mFileCombo.GetSelectedText());
  // The list is read again because the administration records may have changed since the combo box
  // was filled.
  const std::vector<FileEntry> files = ListFiles(status);
  // A complaint about other records without a path does not matter for this choice, and it would
  // also stop the load below.
  status.Reset();
  const auto named = std::find_if(files.begin(), files.end(),
                                  [&](const FileEntry& file) { return QX_Path(file.path) == chosen; });
  if (named == files.end()) {
    status.SetDesc(QXU_Format("No record of the administration database names the file %s any more.", chosen.c_str()));
    return;
  }
  SetCaption(named->suffix);
  mDbPath = chosen;
  LoadTableList(status);
  if (status.Ok()) Reload(status, true);
}

void AP_MelvarViewerFrame::LoadTableList(QX_Status& status) {
  mTableCombo.ResetContent();
  mTableName = QX_String();
  for (QX_SchemaTableIter it = KindSchema().TableIter(); !it.Eof(); it.Next()) {
    const int32_t id = it.Current()->Id();
    const bool offered = mKind == kAdmin    ? Contains(kAdminTables, id)
                         : mKind == kServer ? !Contains(kNotInServer, id)
                                            : !Contains(kNotInUser, id);
    if (offered) mTableCombo.AddString(it.Current()->Name().c_str(), id);
  }
  // The second entry is the one preselected, so a list of one is treated like an empty one.
  if (mTableCombo.ItemCount() < 2) {
    status.SetDesc("The database type offers no table to show.");
    return;
  }
  mTableCombo.SetCurSel(1);
  mTableName = mTableCombo.GetSelectedText();
  mTableNameEdit.SetText(mTableName.c_str());
}

void AP_MelvarViewerFrame::ClearTable() {
  // The recordsets and the row count go before the grid is touched: it may ask for cells while it
  // is being emptied, and CellText returns at once when there is no reader.
  mReader = nullptr;
  mEditor = nullptr;
  mRowCount = 0;
  mFieldRow = -1;
  mColumns.clear();
  if (!mGrid.GetHandle()) return;
  mGrid.SetItemCount(0);
  mDetails.DeleteAllItems();
  // Deleting column 0 moves the others up, and the call fails once none is left, which ends the
  // loop.
  while (ListView_DeleteColumn(mGrid.GetHandle(), 0)) {
  }
  ShowHeadingBar(false);
}

void AP_MelvarViewerFrame::ShowHeadingBar(bool shown) {
  const HWND grid = mGrid.GetHandle();
  const LONG_PTR style = GetWindowLongPtrA(grid, GWL_STYLE);
  SetWindowLongPtrA(grid, GWL_STYLE, shown ? style & ~LVS_NOCOLUMNHEADER : style | LVS_NOCOLUMNHEADER);
}

QX_Ref<QX_Recordset> AP_MelvarViewerFrame::OpenRecordset(QX_Status& status) {
  // Each call gives a separate recordset with its own position, over the table and index currently
  // in mSchemaTable and mSortIndexId, so both must be set first.
  QX_Ref<QX_Recordset> rs(QX_NEW QX_Recordset(QX_NEW QX_Filter(mSchemaTable, mSortIndexId)));
  // A file the administration database names but which is gone is
  // reported, never made anew.
  QX_Ref<QX_DbDbTableCreate> create(QX_NEW QX_DbDbTableCreate(mDbPath, false));
  rs->Open(status, create.Get());
  if (!status.Ok()) return QX_Ref<QX_Recordset>();
  return rs;
}

void AP_MelvarViewerFrame::OpenTable(QX_Status& status, bool newSort) {
  mSchemaTable = KindSchema().FindTableByName(mTableName.c_str());
  if (!mSchemaTable) {
    status.SetDesc(QXU_Format("The table %s is not known.", mTableName.c_str()));
    return;
  }
  // Must be set before the recordsets are opened, since their filter takes the index from here.
  if (newSort) mSortIndexId = mSchemaTable->Id() + 1;
  if (!QXU_FileExists(mDbPath)) {
    status.SetDesc(QXU_Format("The database file %s does not exist.", mDbPath.c_str()));
    return;
  }
  mReader = OpenRecordset(status);
  // Both recordsets use the same table and index, so a row number means the same record in either.
  // ShowRecord relies on this when it moves both to one row.
  if (status.Ok()) mEditor = OpenRecordset(status);
  if (!status.Ok()) {
    // Either both are open or neither: a failed second open has already left mEditor empty.
    mReader = nullptr;
    return;
  }
  // Opening the same table in another order keeps the sort list and its selection.
  if (!newSort) return;
  mSortCombo.ResetContent();
  for (QX_SchemaFieldIter it = mSchemaTable->FieldIter(); !it.Eof(); it.Next()) {
    // A field is offered only if the table has a real index under the field's own id, because that
    // id is later used as the index id.
    if (!HasOwnIndex(*mReader->Table(), it.Current()->Id())) continue;
    mSortCombo.AddString(it.Current()->Name().c_str(), it.Current()->Id());
  }
  if (mSortCombo.ItemCount() > 0) mSortCombo.SetCurSel(0);
}

void AP_MelvarViewerFrame::Reload(QX_Status& status, bool newSort) {
  AP_FrozenList grid(mGrid.GetHandle()), details(mDetails.GetHandle());
  ClearTable();
  if (newSort) mSortCombo.ResetContent();
  if (mDbPath.IsEmpty() || mTableName.IsEmpty()) return;
  OpenTable(status, newSort);
  if (!status.Ok()) return;
  // A failed or empty count leaves the grid without columns or headings, though an empty table
  // stays open so that a first record can be added.
  mRowCount = mReader->Count(status);
  if (!status.Ok() || mRowCount <= 0) {
    mRowCount = 0;
    return;
  }
  int32_t column = 0;
  for (QX_SchemaFieldIter it = mSchemaTable->FieldIter(); !it.Eof(); it.Next(), ++column) {
    const QX_String name = it.Current()->Name();
    // The width is ten pixels for each character of the name: "RecId" gets 50.
    mGrid.InsertColumn(name.c_str(), column, 10 * name.Length(), LVCFMT_LEFT);
    // Kept in grid column order, so CellText can turn a column number straight into its field.
    mColumns.push_back(it.Current());
  }
  ShowHeadingBar(true);
  mGrid.SetItemCount(mRowCount);
  // Selecting the row raises the change notification, and it is WndProc that then fills the
  // details through ShowRecord.
  SelectRow(0);
}

void AP_MelvarViewerFrame::SelectRow(int32_t row) {
  if (mRowCount <= 0) return;
  // Brings the wanted row into range: with 9 rows left, row 9 becomes 8. This covers a position
  // that no longer exists after a delete.
  row = std::min(std::max(row, 0), mRowCount - 1);
  mGrid.SelectItem(row);
  mGrid.EnsureSelectedVisible();
}

QX_String AP_MelvarViewerFrame::FieldText(const QX_FieldValue* value) {
  if (!value) return QX_String();
  // A date value of 0 means no date and is shown as empty text instead of a calendar day.
  if (value->Type() == QXFT_DATE) return value->GetInt32() ? QX_DateTime(value->GetInt32()).Format("%Y-%m-%d") : "";
  QX_String text;
  value->GetAsString(text, true);
  return text;
}

void AP_MelvarViewerFrame::GridText(void* object, QX_String& text, QX_ListCtrl*, int32_t item, int32_t subItem) {
  // Emptied first, so a cell that cannot be read stays blank and does not show text left in the
  // buffer.
  text = QX_String();
  if (item < 0) return;
  static_cast<AP_MelvarViewerFrame*>(object)->CellText(text, item, subItem);
}

void AP_MelvarViewerFrame::CellText(QX_String& text, int32_t row, int32_t column) {
  if (!mReader.IsSet() || row >= mRowCount || column < 0 || column >= static_cast<int32_t>(mColumns.size())) return;
  QX_Status status;
  // The grid tends to ask for several cells of one row in turn, so the reader moves only when the
  // row differs.
  if (mReader->CurrentIdx() != row) mReader->Move(status, row);
  // A read error gives a blank cell without a message, since a message box while the list is
  // painting would cause more painting.
  if (!status.Ok() || mReader->Bof() || mReader->Eof()) return;
  text = FieldText(mReader->GetRecord()->FieldBySchemaField(mColumns[column]));
}

void AP_MelvarViewerFrame::ShowDetails(QX_Record* record) {
  AP_FrozenList details(mDetails.GetHandle());
  mDetails.DeleteAllItems();
  mFieldRow = -1;
  for (QX_SchemaFieldIter it = mSchemaTable->FieldIter(); !it.Eof(); it.Next()) {
    // The name written here is also the key by which EditorField later finds the field, so it must
    // stay the plain schema name.
    const int32_t item = mDetails.AddItem(it.Current()->Name().c_str());
    mDetails.SetItemText(item, 1, FieldText(record->FieldBySchemaField(it.Current())).c_str());
  }
}

void AP_MelvarViewerFrame::ShowRecord(QX_Status& status, int32_t row) {
  mDetails.DeleteAllItems();
  mFieldRow = -1;
  if (!mReader.IsSet() || row < 0 || row >= mRowCount) return;
  mReader->Move(status, row);
  // The editor follows the reader to the same row, because Save and Delete act on the editor's
  // position.
  if (status.Ok()) mEditor->Move(status, row);
  if (!status.Ok() || mEditor->Bof() || mEditor->Eof()) return;
  // The details come from the edit record, the same one StoreEditedField changes and Update
  // writes.
  ShowDetails(mEditor->GetEditRecord());
}

QX_FieldValue* AP_MelvarViewerFrame::EditorField(QX_Status& status, int32_t row) {
  QX_String name;
  mDetails.GetItemText(name, row, 0);
  // The field is looked up by the name in the details row, not by row number. A null result comes
  // with an error in the status.
  const QX_SchemaField* field = mSchemaTable ? mSchemaTable->FindFieldByName(name.c_str()) : nullptr;
  QX_Record* record = mEditor.IsSet() && !mEditor->Bof() && !mEditor->Eof() ? mEditor->GetEditRecord() : nullptr;
  QX_FieldValue* value = field && record ? record->FieldBySchemaField(field, true) : nullptr;
  if (!value) status.SetDesc(QXU_Format("The field %s cannot be changed: no record is shown.", name.c_str()));
  return value;
}

// Moves the text of the edit box into the edit record in memory only; SaveChange writes it to the
// file. With no field selected, mFieldRow is -1 and nothing happens.
void AP_MelvarViewerFrame::StoreEditedField(QX_Status& status) {
  if (mFieldRow < 0) return;
  QX_FieldValue* value = EditorField(status, mFieldRow);
  if (!value) return;
  QX_String text;
  mValueEdit.GetText(text);
  // A refused value leaves the text in the box, where the user can correct it.
  if (!value->SetAsString(text, true)) {
    status.SetDesc(QXU_Format("\"%s\" is not a value the field can hold.", text.c_str()));
    return;
  }
  mDetails.SetItemText(mFieldRow, 1, FieldText(value).c_str());
}

void AP_MelvarViewerFrame::SelectField(QX_Status& status, int32_t row) {
  // Moving to another field keeps what was typed for the previous one. If that value is refused,
  // mFieldRow stays put and the typed text is not replaced.
  if (row != mFieldRow) StoreEditedField(status);
  if (!status.Ok()) return;
  mFieldRow = row;
  QX_FieldValue* value = EditorField(status, row);
  // A null value is allowed here: FieldText turns it into empty text, and EditorField has already
  // set the error.
  mValueEdit.SetText(FieldText(value).c_str());
}

void AP_MelvarViewerFrame::SaveChange(QX_Status& status) {
  if (!mEditor.IsSet()) {
    status.SetDesc("No table is open.");
    return;
  }
  // The field in the edit box is otherwise stored only when another one is selected, so the last
  // edit would be missing from the update.
  StoreEditedField(status);
  if (status.Ok()) WriteEditor(status, &QX_Recordset::Update);
}

// Runs either Update or Delete, passed as a member pointer, so that both share the guard, the
// reload and the reselection. The guard lasts until the method returns and so covers the reload
// too.
void AP_MelvarViewerFrame::WriteEditor(QX_Status& status, void (QX_Recordset::*write)(QX_Status&)) {
  // A device sync changes the same records: never both at once.
  AP_DbAccessGuard guard;
  if (!guard.Claimed()) {
    status.SetDesc("Server is accessing databases.\n\nPlease wait till Server has finished\nprocessing sync.");
    return;
  }
  ((*mEditor).*write)(status);
  if (!status.Ok()) return;
  // Read before Reload, which replaces mEditor and with it the position.
  const int32_t position = mEditor->CurrentIdx();
  Reload(status, false);
  if (status.Ok()) SelectRow(position);
}

void AP_MelvarViewerFrame::NewRecord(QX_Status& status) {
  if (!mEditor.IsSet()) {
    status.SetDesc("No table is open.");
    return;
  }
  // The new record starts as a copy of the record shown, when there is one.
  QX_Record working;
  const int32_t shown = mGrid.GetSelectedIndex();
  if (shown >= 0 && shown < mRowCount) {
    // Taken from the reader, so the copy starts from the stored values and not from unsaved
    // changes in mEditor. The separate working record keeps them while the editor moves on to its
    // new record.
    mReader->Move(status, shown);
    if (!status.Ok()) return;
    for (QX_SchemaFieldIter it = mSchemaTable->FieldIter(); !it.Eof(); it.Next())
      if (const QX_FieldValue* stored = mReader->GetRecord()->FieldBySchemaField(it.Current()))
        working.FieldBySchemaField(it.Current(), true)->Assign(*stored);
  }
  // Pressing New twice gives up the first unsaved record before another is begun.
  if (mEditor->IsNew()) mEditor->CancelNew(status);
  mEditor->AddNew(status);
  if (!status.Ok()) return;
  QX_Record* record = mEditor->GetEditRecord();
  // Has to come before the copy, so that the new record has a place for each field of the table.
  record->HoldEveryField(mSchemaTable);
  CopyFieldsById(mSchemaTable, working, *record);

  AP_ControlRec control(KindSchema());
  control.Open(status, mDbPath);
  // The id comes from the control record of the same database. It is set after the copy, which
  // would otherwise leave the new record with the id of its source.
  const int32_t recId = status.Ok() ? control.NextRecId(status) : -1;
  if (!status.Ok()) return;
  QX_FieldValue* recIdField = record->FieldFind("RecId", true);
  if (!recIdField) {
    status.SetDesc(QXU_Format("The table %s has no RecId field.", mTableName.c_str()));
    return;
  }
  recIdField->SetInt32(recId);
  // The copied sync state belongs to the source record, so it is replaced here. Fields the table
  // lacks are skipped, and administration records are left as copied.
  if (mKind == kServer || mKind == kUser) {
    if (QX_FieldValue* flags = record->FieldFind("SyncFlags")) flags->SetAsString("16", true);
    if (QX_FieldValue* sequence = record->FieldFind("EditSequence")) sequence->Clear();
  }
  if (mKind == kServer) {
    // QuickBooks identifies list entries by ListID and transactions by TxnID. The copy must not
    // carry the source's identity or times, so whichever id exists is cleared together with them.
    QX_FieldValue* listId = record->FieldFind("ListID");
    if (!listId) listId = record->FieldFind("TxnID");
    for (QX_FieldValue* cleared : {listId, record->FieldFind("TimeCreated"), record->FieldFind("TimeModified")})
      if (cleared) cleared->Clear();
  }
  // Nothing is in the file yet: the record lives in mEditor until Save writes it.
  ShowDetails(record);
  mValueEdit.SetText("");
}

void AP_MelvarViewerFrame::DeleteRecord(QX_Status& status) {
  // A new record that was never saved has nothing in the file to delete, so it is refused like a
  // missing selection.
  if (!mEditor.IsSet() || mEditor->IsNew() || mEditor->Bof() || mEditor->Eof() || mGrid.GetSelectedIndex() < 0) {
    status.SetDesc("Unable to delete as there is no record selected");
    return;
  }
  WriteEditor(status, &QX_Recordset::Delete);
}

void AP_MelvarViewerFrame::Print(QX_Status& status) {
  const int32_t row = mGrid.GetSelectedIndex();
  // For a table without printable documents, or with no row selected, the button does nothing and
  // gives no message.
  if (!mReader.IsSet() || mRowCount <= 0 || row < 0 || !mSchemaTable || !Contains(kDocumentTables, mSchemaTable->Id()))
    return;
  mReader->Move(status, row);
  const QX_FieldValue* recId = status.Ok() ? mReader->GetRecord()->FieldFind("RecId") : nullptr;
  if (!recId) status.KeepFirstError("The document has no RecId.");
  if (!Report(status, kMsgTitle)) return;
  // Copied out before the layout choice opens. recId points into the reader's record, and a
  // repaint of the grid in the meantime moves the reader to other rows.
  const int32_t documentId = recId->GetInt32();
  AP_LayoutSelector selector;
  std::unique_ptr<AP_LayoutPrint> printer(
      selector.SelectLayout(status, PTH_ProgramFolder(), &KindSchema(), mDbPath));
  // Cancelled: nothing to print, nothing to say.
  if (printer) printer->Print(status, mSchemaTable->Id(), documentId);
  Report(status, kPrintTitle);
}

void AP_MelvarViewerFrame::ShowAdvanced(QX_Status& status, bool show) {
  // The lock is claimed once, on entering the advanced mode, and kept until it is hidden again or
  // the viewer closes.
  if (show && !mHoldsDbLock) {
    const QX_String holder = AP_App::GetDbLockHolder();
    AP_App* app = AP_App::GetApp();
    // A sync or batch chain can run while the registry value says "None", so it is asked about
    // separately.
    const bool chain = app && app->GetBatchChain().IsActive();
    if (holder != "None" || chain) {
      const QX_String who = holder.IsEmpty() ? QX_String("an unknown holder (the registry cannot be read)")
                            : holder != "None" ? holder
                                               : QX_String("a sync or batch update");
      status.SetDesc(QXU_Format("The databases are in use by %s.\n\nPlease wait until this completes before "
                                "changing records.",
                                who.c_str()));
      // Leaves before anything is changed: the controls, the button text and mAdvanced stay as
      // they were.
      return;
    }
    QX_Registry(AP_REGISTRY_KEY).SetString(status, "DbLock", kHolderName);
    if (!status.Ok()) return;
    // Set only after the registry write has succeeded, so ReleaseDbLock does not try to give back
    // a lock never obtained.
    mHoldsDbLock = true;
  }
  if (!show) ReleaseDbLock();
  mAdvanced = show;
  for (QX_Wnd* control : std::initializer_list<QX_Wnd*>{&mValueEdit, &mNewButton, &mDeleteButton, &mSaveButton})
    control->Show(show);
  mAdvancedButton.SetText(show ? "Hide Advanced" : "Advanced...");
}

void AP_MelvarViewerFrame::ReleaseDbLock() {
  if (!mHoldsDbLock) return;
  // Cleared first, so the later calls from WM_DESTROY and the destructor after a Close do nothing.
  mHoldsDbLock = false;
  QX_Status status;
  QX_Registry registry(AP_REGISTRY_KEY);
  // A holder that took the databases since is left as it is.
  if (registry.GetString(status, "DbLock", "None") == kHolderName) registry.SetString(status, "DbLock", "None");
  if (!status.Ok()) QXU_Log("%s", status.Description().c_str());
}
