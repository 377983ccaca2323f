// Imports a device's upload that was copied to the desktop by hand into the
// user database of the device user it belongs to, exactly as a sync applies
// it, then clears the user's transfer state so that the device's next sync
// takes the user database for a new one and replaces the device's data.
#pragma once
#include "QX_ComboBox.h"
#include "QX_Frame.h"
#include "QX_Path.h"
#include "QX_Static.h"

#include <cstdint>

class QX_Status;

class AP_ImportTfrDialog : public QX_Frame {
  QX_DECLARE_TYPE(AP_ImportTfrDialog, QX_Frame)
 public:
  AP_ImportTfrDialog();

  bool OnCommand(uint16_t id) override;
  void OnTimer(uint16_t) override {}
  bool OnInit() override;

  // The device users not marked removed; the list sorts them by name.
  void FillUserList();
  // Asks for the file; a cancel leaves no file chosen.
  void ChooseFile();
  // Applies the chosen file to the selected user's database.
  void ImportTfrFile(QX_Status& status);

 private:
  // Backs the databases up and imports while no sync, batch or round trip
  // may write them; says how it went.
  void Import();

  QX_ComboBox mUserList;
  QX_Static mFileLabel;
  QX_Path mChosenFile;
  int32_t mUserRecId;
};
