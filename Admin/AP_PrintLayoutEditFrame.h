// The modal dialog in which the administrator edits the device print
// layouts of one layout type as XML text: picks a layout, edits, checks and
// saves it, makes a new one or a copy, puts back the built-in text, deletes
// a layout, and opens the printer-image editor. New layouts live only in
// the dialog's list until saved.
#pragma once
#include "AP_PrintLayoutProvider.h"
#include "QX_ComboBox.h"
#include "QX_EditCtrl.h"
#include "QX_Frame.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class AP_PrintLayoutEditFrame : public QX_Frame {
  QX_DECLARE_TYPE(AP_PrintLayoutEditFrame, QX_Frame)
 public:
  // typeName: "InvoicePrintLayout", "EstimatePrintLayout",
  // "PurchaseOrderPrintLayout" or "CreditMemoPrintLayout". Run by DoModal.
  explicit AP_PrintLayoutEditFrame(const QX_String& typeName);

  bool OnInit() override;
  bool OnCommand(uint16_t id) override;

  // The box's text and the stored text count as the same when they differ
  // only in line ends: the edit control shows every line feed as CR LF.
  static bool SameLayoutText(const QX_String& shown, const QX_String& stored);

 private:
  void RunCommand(QX_Status& status, uint16_t id);
  void FillList(QX_Status& status);
  bool IsModified(QX_Status& status);
  // Asks "Save Changes?" when modified; Yes saves.
  void AskToSave(QX_Status& status);
  // Leaves the checked text, normalised, in the box.
  void Check(QX_Status& status);
  void Save(QX_Status& status);
  void NewLayout(QX_Status& status, const QX_String& text);
  void Delete(QX_Status& status);
  void SelectionChanged(QX_Status& status);
  void RunImageEditor();

  QX_ComboBox mList;
  QX_EditCtrl mText;
  AP_PrintLayoutProvider mProvider;
  AP_PrintLayoutEntry* mCurrent;
  QX_String mTypeName;
};
