// The database viewer: a modeless window in which the administrator looks
// at any table of the administration database, of a company database or of
// a user database, record by record, and (after "Advanced ...") changes,
// adds or deletes records, or prints a sales document. While its editing
// controls show it holds DbLock as "MelvarDbViewer", so that no timed batch
// writes the same records under it. The object deletes itself when its
// window closes.
#pragma once
#include "QX_Button.h"
#include "QX_ComboBox.h"
#include "QX_EditCtrl.h"
#include "QX_Frame.h"
#include "QX_ListCtrl.h"
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Static.h"
#include "QX_String.h"

#include <cstdint>
#include <vector>

class QX_FieldValue;
class QX_Record;
class QX_Schema;
class QX_SchemaField;
class QX_SchemaTable;
class QX_Status;

class AP_MelvarViewerFrame : public QX_Frame {
  QX_DECLARE_TYPE(AP_MelvarViewerFrame, QX_Frame)
 public:
  enum Kind { kNoKind = -1, kAdmin = 0, kServer = 1, kUser = 2 };

  explicit AP_MelvarViewerFrame(const QX_Path& adminDbPath);
  ~AP_MelvarViewerFrame() override;

  // Creates the window and shows it maximised.
  bool Open();

  bool OnInit() override;
  bool OnCommand(uint16_t id) override;
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override;
  const int32_t* GetLayout() override;
  void Layout(int32_t width, int32_t height, int32_t rectIdx) override;
  void Close(int32_t result) override;

  // The steps behind the controls; a failing step leaves the status failed
  // and changes nothing stored.
  void LoadDatabaseList(QX_Status& status);
  void ChooseFile(QX_Status& status);
  void LoadTableList(QX_Status& status);
  void Reload(QX_Status& status, bool newSort);
  void ShowRecord(QX_Status& status, int32_t row);
  void SelectField(QX_Status& status, int32_t row);
  void SaveChange(QX_Status& status);
  void NewRecord(QX_Status& status);
  void DeleteRecord(QX_Status& status);
  void Print(QX_Status& status);
  // Shows or hides the editing controls; showing first takes DbLock and is
  // refused (the status says by whom) while the databases are busy.
  void ShowAdvanced(QX_Status& status, bool show);

 private:
  // A database file of the chosen kind and the caption it gives the viewer.
  struct FileEntry {
    QX_String path;
    QX_String suffix;
  };
  // How a control follows the window's size.
  enum Anchor { kGrow, kDown, kDownRight };
  struct Placed {
    int32_t id;
    Anchor anchor;
    bool advanced;
    RECT rect;  // in the template's layout, in pixels
  };

  QX_Schema& KindSchema() const;
  // The files of the current kind; a record without a path is left out and
  // named in the status.
  std::vector<FileEntry> ListFiles(QX_Status& status);
  void SetCaption(const QX_String& suffix);
  void OpenTable(QX_Status& status, bool newSort);
  QX_Ref<QX_Recordset> OpenRecordset(QX_Status& status);
  void ClearTable();
  // Wine's heading bar paints nothing once its last column is gone, which
  // would leave the previous table's headings on the screen: a grid without
  // columns shows no bar.
  void ShowHeadingBar(bool shown);
  void ShowDetails(QX_Record* record);
  void SelectRow(int32_t row);
  // The editor's field named in row of the details list; null, the status
  // failed, when it has none.
  QX_FieldValue* EditorField(QX_Status& status, int32_t row);
  void StoreEditedField(QX_Status& status);
  // Stores or deletes the editor's record under the access guard, then
  // shows the table again at the editor's position.
  void WriteEditor(QX_Status& status, void (QX_Recordset::*write)(QX_Status&));
  void ReleaseDbLock();
  bool Report(const QX_Status& status, const char* title);

  static QX_String FieldText(const QX_FieldValue* value);
  static void GridText(void* object, QX_String& text, QX_ListCtrl* list, int32_t item, int32_t subItem);
  void CellText(QX_String& text, int32_t row, int32_t column);

  QX_ComboBox mKindCombo;
  QX_ComboBox mFileCombo;
  QX_ComboBox mTableCombo;
  QX_ComboBox mSortCombo;
  QX_EditCtrl mTableNameEdit;
  QX_ListCtrl mGrid;
  QX_Static mDetailsLabel;
  QX_ListCtrl mDetails;
  QX_EditCtrl mValueEdit;
  QX_Button mSaveButton;
  QX_Button mNewButton;
  QX_Button mDeleteButton;
  QX_Button mPrintButton;
  QX_Button mAdvancedButton;
  QX_Button mCloseButton;

  QX_Path mAdminDbPath;
  QX_Path mDbPath;
  QX_String mTableName;
  int32_t mKind;
  QX_SchemaTable* mSchemaTable;
  int32_t mSortIndexId;
  int32_t mFieldRow;
  int32_t mRowCount;
  bool mAdvanced;
  bool mHoldsDbLock;
  QX_Ref<QX_Recordset> mReader;
  QX_Ref<QX_Recordset> mEditor;
  std::vector<const QX_SchemaField*> mColumns;

  std::vector<Placed> mPlaced;
  SIZE mTemplateSize;
  std::vector<int32_t> mLayout;
};
