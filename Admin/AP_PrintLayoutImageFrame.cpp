/*
 * Maintains the printer images among the rows of the print info table. The recordset mImages
 * stands on the image shown, mCurrentIndex is its place in the list, and mModified says that the
 * row holds changes not yet stored; the three have to change together. SelectionChanged moves to
 * another row and ShowImage draws what its blob holds. Browse puts a new file into the blob, and
 * Update in SaveChanges stores the row. Leaving a row by a new choice, New or closing passes
 * through SaveChanges first, which asks and may list everything anew.
 */
#include "AP_PrintLayoutImageFrame.h"

#include "AP_ControlFieldIds.h"
#include "AP_ControlRec.h"
#include "AP_DbUtility.h"
#include "AP_NamePromptFrame.h"
#include "AP_OwnerCorner.h"
#include "AP_Path.h"
#include "AP_PrintImageBlob.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_FileDialog.h"
#include "QX_MessageBox.h"

using namespace AP_FieldId;

namespace {

const char* const kMsgTitle = "Melvar Admin Msg";
const char* const kImageType = "Image";

const char* ColourText(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
      return ",2 colors (1 bit)";
    case 4:
      return ",16 colors (4 bit)";
    case 8:
      return ",256 colors (8 bit)";
    case 16:
      return ",32k colors (16 bit)";
    case 24:
      return ",64k colors (24 bit)";
    case 32:
      return ",64k colors (32 bit)";
  }
  return ",Unknown";
}

// The bitmap file as a section of its own depth, at its natural size for
// 0, 0.
HBITMAP LoadBitmapFile(const QX_Path& path, int width, int height) {
  return static_cast<HBITMAP>(
      LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, width, height, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

}  // namespace

AP_PrintLayoutImageFrame::AP_PrintLayoutImageFrame(const QX_String& nameToAdd)
    : QX_Frame(IDD_PRINT_IMAGE, false, false),
      mList(this),
      mPath(this),
      mPicture(this),
      mSizeLine(this),
      mNameToAdd(nameToAdd),
      mCurrentIndex(-1),
      mModified(false) {}

bool AP_PrintLayoutImageFrame::OnInit() {
  AP_MoveToOwnerCorner(mHandle);
  SetText("Printer Image Maintenance");
  mList.Attach(GetItemHandle(IDC_IMAGE_LIST));
  mPath.Attach(GetItemHandle(IDC_IMAGE_PATH));
  mPicture.Attach(GetItemHandle(IDC_IMAGE_PICTURE));
  mSizeLine.Attach(GetItemHandle(IDC_IMAGE_SIZE));
  QX_Status status;
  RS_AdmRsForTableId(mImages, status, AP_TableId::kPrintInfo, -1);
  // Without the table the list stays empty; every command then reports
  // what it cannot do.
  if (!status.Ok()) mImages = nullptr;
  status.Reset();
  FillList(status);
  if (!status.Ok()) MessageBox(status.Description().c_str(), kMsgTitle, QXMB_OK);
  // With a name given, the dialog goes straight to adding that image and closes at once if that
  // comes to nothing.
  if (mNameToAdd.IsEmpty()) return QX_Frame::OnInit();
  status.Reset();
  if (!AddImage(status, mNameToAdd)) {
    // False with an Ok status means the file choice was cancelled, which needs no message.
    if (!status.Ok()) MessageBox(status.Description().c_str(), kMsgTitle, QXMB_OK);
    EndDialog(0);
  }
  return true;
}

LRESULT AP_PrintLayoutImageFrame::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The picture control does not free its bitmap, so it is taken back and deleted while the
  // control still exists.
  if (msg == WM_DESTROY && hwnd == mHandle) DeleteObject(mPicture.SetBitmap(nullptr));
  return QX_Frame::WndProc(hwnd, msg, wparam, lparam);
}

bool AP_PrintLayoutImageFrame::OnCommand(uint16_t id) {
  QX_Status status;
  RunCommand(status, id);
  if (!status.Ok()) MessageBox(status.Description().c_str(), kMsgTitle, QXMB_OK);
  return QX_Frame::OnCommand(id);
}

void AP_PrintLayoutImageFrame::RunCommand(QX_Status& status, uint16_t id) {
  switch (id) {
    case IDC_IMAGE_LIST: {
      static bool sBusy = false;
      if (sBusy) break;
      sBusy = true;
      SelectionChanged(status);
      sBusy = false;
      break;
    }
    case IDC_IMAGE_NEW:
      NewImage(status);
      break;
    case IDC_IMAGE_DELETE:
      DeleteImage(status);
      break;
    case IDC_IMAGE_BROWSE:
      if (Browse(status)) ShowImage(status);
      break;
    case IDC_IMAGE_SAVE:
      SaveChanges(status, false);
      break;
    // Esc and the close box close as Cancel does.
    case IDCANCEL:
    case IDC_IMAGE_CANCEL:
      SaveChanges(status, true);
      if (status.Ok()) EndDialog(0);
      break;
  }
}

void AP_PrintLayoutImageFrame::FillList(QX_Status& status) {
  mList.ResetContent();
  // Without this, SelectionChanged below would take entry 0 for the one already shown when the old
  // index was also 0, and return early.
  mCurrentIndex = -1;
  if (mImages.IsSet()) {
    for (mImages->MoveFirst(status); status.Ok() && !mImages->Bof() && !mImages->Eof(); mImages->MoveNext(status)) {
      if (mImages->GetFieldById(PrintInfo::kType)->GetString() != kImageType) continue;
      mList.AddString(mImages->GetFieldById(PrintInfo::kName)->GetString().c_str(),
                      mImages->GetFieldById(PrintInfo::kRecId)->GetInt32());
    }
  }
  if (!status.Ok() || mList.ItemCount() == 0) {
    ShowNothing();
    return;
  }
  mList.SetCurSel(0);
  // The loop has run past the last row; this brings the recordset back to the one selected.
  SelectionChanged(status);
}

void AP_PrintLayoutImageFrame::SelectionChanged(QX_Status& status) {
  const int32_t index = mList.GetCurSel();
  if (index < 0 || index == mCurrentIndex) return;
  // Read before SaveChanges, which may refill the list and shift the indexes.
  const int32_t recId = static_cast<int32_t>(mList.GetItemData(index));
  SaveChanges(status, true);
  if (!status.Ok()) return;
  // Declining to save lists the rows again: the chosen one is looked up
  // there, unless it was the unsaved image that went.
  int32_t chosen = -1;
  // Say the list holds ids 10, 11 and the unsaved 12, and the user goes from 12 to 11 and declines
  // to save. The refill lists 10 and 11 and shows 10, so mCurrentIndex is 0; id 11 is found at 1
  // and shown next. Had 10 been chosen, it would be on display already and the method would end
  // here.
  for (int32_t i = 0; i < mList.ItemCount() && chosen < 0; ++i)
    if (mList.GetItemData(i) == recId) chosen = i;
  if (chosen < 0 || chosen == mCurrentIndex) return;
  mList.SetCurSel(chosen);
  // A false result with an Ok status means no such row, so the message is made here; a real error
  // keeps its own.
  if (!mImages->FindRecId(status, recId) && status.Ok())
    status.SetDesc(QXU_Format("Image not found for RecId(%d).", recId));
  if (!status.Ok()) return;
  mCurrentIndex = chosen;
  ShowImage(status);
}

void AP_PrintLayoutImageFrame::ShowNothing() {
  mPath.SetText("");
  mSizeLine.SetText("");
  DeleteObject(mPicture.SetBitmap(nullptr));
}

void AP_PrintLayoutImageFrame::ShowImage(QX_Status& status) {
  QX_String path;
  const uint8_t* file = nullptr;
  int32_t fileSize = 0;
  if (!AP_PrintImageBlob::Decode(*mImages->GetFieldById(PrintInfo::kBlob)->GetBlob(), path, file, fileSize)) {
    ShowNothing();
    return;
  }
  mPath.SetText(path.c_str());
  // The system loads bitmaps from files only.
  const QX_Path temp = QXU_GetTempFileName("Mel");
  QX_File out(temp, "w+b");
  out.Open(status);
  if (status.Ok()) out.Write(status, file, fileSize);
  out.Close();
  HBITMAP bitmap = status.Ok() ? LoadBitmapFile(temp, 0, 0) : nullptr;
  BITMAP info = {};
  if (bitmap && GetObjectA(bitmap, sizeof info, &info) != 0) {
    const QX_String sizeLine =
        QXU_Format("Width %d, Height %d %s", static_cast<int>(info.bmWidth), static_cast<int>(info.bmHeight),
                   ColourText(info.bmBitsPixel));
    if (info.bmWidth > kMaxShownWidth || info.bmHeight > kMaxShownHeight) {
      DeleteObject(bitmap);
      // Each side is capped on its own: a picture that is only too wide is narrowed and keeps its
      // height, so its proportions change.
      info.bmWidth = info.bmWidth > kMaxShownWidth ? kMaxShownWidth : info.bmWidth;
      info.bmHeight = info.bmHeight > kMaxShownHeight ? kMaxShownHeight : info.bmHeight;
      bitmap = LoadBitmapFile(temp, info.bmWidth, info.bmHeight);
    }
    if (bitmap) {
      DeleteObject(mPicture.SetBitmap(bitmap));
      mSizeLine.SetText(sizeLine.c_str());
      // Puts the size line below the picture: for a height of 100 its top is at 181. The two zeros
      // are ignored because of SWP_NOSIZE.
      SetWindowPos(mSizeLine.GetHandle(), nullptr, 10, info.bmHeight + 81, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (status.Ok() && !bitmap) {
    ShowNothing();
    mPath.SetText(path.c_str());
  }
  // A status of its own, so a temporary file that cannot be deleted is not reported as a failure
  // to show the image.
  QX_Status removed;
  QXU_FileDelete(removed, temp);
}

bool AP_PrintLayoutImageFrame::Browse(QX_Status& status) {
  if (mCurrentIndex < 0) {
    status.SetDesc("Choose an image, or add one with New, first.");
    return false;
  }
  QX_String shown;
  mPath.GetText(shown);
  QX_Path chosen;
  QXU_ChooseOpenFile(chosen, status, mHandle, "Image File", QX_Path(), "Bitmap Files (*.bmp)\0*.bmp\0",
                     QX_Path(shown));
  if (!status.Ok() || chosen.IsEmpty()) return false;
  // Changes just the row in the recordset, which is stored by Update. A refused file leaves the
  // blob as it was.
  AP_PrintImageBlob::Import(status, *mImages->GetFieldById(PrintInfo::kBlob)->GetBlob(), chosen);
  if (!status.Ok()) return false;
  mPath.SetText(chosen.c_str());
  mModified = true;
  return true;
}

bool AP_PrintLayoutImageFrame::NameTaken(QX_Status& status, const QX_String& name) {
  QX_Ref<QX_Recordset> rows;
  // A recordset of its own, so that mImages stays on its row. Rows of every type are compared, so
  // a name used by a row of another type is taken too.
  RS_AdmRsForTableId(rows, status, AP_TableId::kPrintInfo, -1);
  if (!status.Ok()) return false;
  for (rows->MoveFirst(status); status.Ok() && !rows->Bof() && !rows->Eof(); rows->MoveNext(status))
    if (rows->GetFieldById(PrintInfo::kName)->GetString().CompareNoCase(name) == 0) return true;
  return false;
}

void AP_PrintLayoutImageFrame::NewImage(QX_Status& status) {
  // The current row has to be settled before AddNew moves the recordset to a new one.
  SaveChanges(status, true);
  if (!status.Ok()) return;
  for (;;) {
    AP_NamePromptFrame prompt("New Image Name");
    if (prompt.DoModal(mHandle) != AP_NamePromptFrame::kAccepted || prompt.GetName().IsEmpty()) return;
    const bool taken = NameTaken(status, prompt.GetName());
    if (!status.Ok()) return;
    if (!taken) {
      AddImage(status, prompt.GetName());
      return;
    }
    MessageBox(QXU_Format("The name %s already exists. Please select another name", prompt.GetName().c_str()).c_str(),
               "Name Exists", QXMB_OK);
  }
}

bool AP_PrintLayoutImageFrame::AddImage(QX_Status& status, const QX_String& name) {
  if (!mImages.IsSet()) {
    status.SetDesc("The printer images cannot be read.");
    return false;
  }
  AP_ControlRec control(SvrSchema);
  control.Open(status, PTH_MelvarAdminDbPath());
  const int32_t recId = status.Ok() ? control.NextRecId(status) : -1;
  if (status.Ok()) mImages->AddNew(status);
  if (!status.Ok()) return false;
  mImages->GetFieldById(PrintInfo::kRecId)->SetInt32(recId);
  mImages->GetFieldById(PrintInfo::kType)->SetString(kImageType);
  mImages->GetFieldById(PrintInfo::kName)->SetString(name);
  // Browse refuses to work while mCurrentIndex is negative, so the new entry is made current
  // first.
  mCurrentIndex = mList.AddString(name.c_str(), recId);
  mList.SetCurSel(mCurrentIndex);
  if (Browse(status)) {
    ShowImage(status);
    return true;
  }
  // The new row goes; the browse failure, if any, is what is reported.
  QX_Status listed;
  // Discard refills the list only while its status is Ok, so it gets a fresh one instead of the
  // status that may hold the browse error.
  Discard(listed);
  status.KeepFirstError(listed);
  return false;
}

void AP_PrintLayoutImageFrame::DeleteImage(QX_Status& status) {
  if (mList.GetCurSel() < 0) {
    MessageBox("Nothing to delete", "Confirm Delete", QXMB_OK);
    return;
  }
  const QX_String name = mList.GetSelectedText();
  if (MessageBox(QXU_Format("Are you sure you want to delete %s", name.c_str()).c_str(), "Confirm Delete",
                 QXMB_YESNO) != QXMB_RESULT_YES)
    return;
  // Cleared first, or the refill could ask to save the row that has just been deleted.
  mModified = false;
  mCurrentIndex = -1;
  if (mImages->IsNew())
    mImages->CancelNew(status);
  else
    mImages->Delete(status);
  if (status.Ok()) FillList(status);
}

void AP_PrintLayoutImageFrame::SaveChanges(QX_Status& status, bool ask) {
  if (!mModified) return;
  if (ask && MessageBox("Save Changes?", kMsgTitle, QXMB_YESNO) != QXMB_RESULT_YES) {
    Discard(status);
    return;
  }
  mImages->Update(status);
  // On failure mModified stays set, so the row still counts as unsaved and the dialog stays open.
  if (status.Ok()) mModified = false;
}

void AP_PrintLayoutImageFrame::Discard(QX_Status& status) {
  // Cleared before FillList, which comes back to SaveChanges through SelectionChanged and would
  // ask the same question again.
  mModified = false;
  if (mImages->IsNew()) mImages->CancelNew(status);
  if (status.Ok()) FillList(status);
}
