// A page that shows the records of one table one at a time: a drop-down
// lists them, the page's tabs edit the shown one through a bound
// recordset, and Apply, Cancel and Close act on those edits. The Company
// and User pages are such pages.
#pragma once
#include "QX_BoundRecordset.h"
#include "QX_Button.h"
#include "QX_ComboBox.h"
#include "QX_TabCtrlPage.h"

#include <cstdint>
#include <memory>

class QX_Status;

class AP_RecordListPage : public QX_TabCtrlPage {
  QX_DECLARE_TYPE(AP_RecordListPage, QX_TabCtrlPage)
 public:
  // Apply and Cancel.
  bool OnCommand(uint16_t id) override;

  // True, the status failed with ERR_SYNC_IN_PROGRESS, while a sync or a
  // batch holds the databases.
  static bool IsDbLocked(QX_Status& status);

 protected:
  AP_RecordListPage(QX_Wnd* parent, uint16_t dialogId);

  // Opens the table bound to the page, in the order of keyFieldId, and
  // attaches the list (listId) and the Apply, Cancel and Close (closeId)
  // buttons; false, said in the log, when the table does not open.
  bool OpenRecords(int32_t tableId, int32_t keyFieldId, uint16_t listId, uint16_t closeId);
  // Lets the list and the buttons go, then the records; after the tabs,
  // whose pages store their bound items into the records.
  void CloseRecords();
  // The record id of the selected list entry; 0 without one.
  int32_t SelectedRecId();
  // Selects the record's list entry again.
  void SelectListed(int32_t recId);
  // The save question for the shown record's edits: true when the page may
  // leave the record (no edits, the edits dropped, or SaveEdits saved
  // them); a failed save is shown and keeps the edits.
  bool LeaveRecord();
  // Saves the edits the administrator chose to save; false when it did not
  // try, which drops them.
  virtual bool SaveEdits(QX_Status& status) = 0;

  std::unique_ptr<QX_BoundRecordset> mRecords;
  QX_ComboBox mRecordList;
  QX_Button mApplyButton;
  QX_Button mCancelButton;
  QX_Button mCloseButton;
};
