// The modal dialog that maintains the printer images device print layouts
// name: the PrintInfo rows of type "Image". The administrator picks an
// image by name and sees it, adds one from a Windows bitmap file, replaces
// an image's bitmap and deletes images. A new image or bitmap is stored
// only by saving.
#pragma once
#include "QX_ComboBox.h"
#include "QX_EditCtrl.h"
#include "QX_Frame.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Static.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class AP_PrintLayoutImageFrame : public QX_Frame {
  QX_DECLARE_TYPE(AP_PrintLayoutImageFrame, QX_Frame)
 public:
  // Pictures are shown at most this large; a larger bitmap is squeezed.
  static const int32_t kMaxShownWidth = 610;
  static const int32_t kMaxShownHeight = 300;

  // With a name, the dialog starts by adding an image of that name. Run by
  // DoModal.
  explicit AP_PrintLayoutImageFrame(const QX_String& nameToAdd);

  bool OnInit() override;
  bool OnCommand(uint16_t id) override;
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override;

 private:
  void RunCommand(QX_Status& status, uint16_t id);
  // Lists the image rows; the first becomes current and is shown.
  void FillList(QX_Status& status);
  void SelectionChanged(QX_Status& status);
  void ShowImage(QX_Status& status);
  // Shows nothing: no picture, path or size line.
  void ShowNothing();
  // Takes a bitmap file into the current row; false when none was chosen
  // or it was refused (the status then says why).
  bool Browse(QX_Status& status);
  void NewImage(QX_Status& status);
  // False when the image was not added (no file chosen, or a failure).
  bool AddImage(QX_Status& status, const QX_String& name);
  void DeleteImage(QX_Status& status);
  void SaveChanges(QX_Status& status, bool ask);
  // Drops the unsaved change and lists the rows again.
  void Discard(QX_Status& status);
  // Whether any PrintInfo row, of any type, has the name in any case.
  static bool NameTaken(QX_Status& status, const QX_String& name);

  QX_ComboBox mList;
  QX_EditCtrl mPath;
  QX_Static mPicture;
  QX_Static mSizeLine;
  QX_String mNameToAdd;
  int32_t mCurrentIndex;
  bool mModified;
  QX_Ref<QX_Recordset> mImages;
};
