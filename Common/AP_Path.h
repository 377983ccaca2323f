// Where the program's files lie: the program folder, the administration
// database in it, and the fixed names of the device application and the
// device-side database, and each company's and user's database as the
// administration database records it. No function keeps state between calls.
#pragma once
#include "QX_Path.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

// The folder of the program's module, a trailing build folder cut.
QX_Path PTH_ProgramFolder();
QX_Path PTH_ProgramFolderPath();
// The program folder joined with "MelvarAdmin.krv"; empty when the program
// folder is empty.
QX_Path PTH_MelvarAdminDbPath();
// The ServerFilePath of the company's QBCompany row; empty, the status failed
// (and an unknown id logged), when there is none.
QX_Path PTH_CompanyDbPath(QX_Status& status, int32_t companyRecId);
// The UserFilePath of the UserConfig row of that user name; empty, the status
// failed (and an unknown name logged), when there is none.
QX_Path PTH_UserDbPath(QX_Status& status, const QX_String& userName);
// True when the path, one trailing separator dropped, ends in "Admin" in any
// case: the development layout.
bool PTH_IsAdminFolder(const QX_Path& path);
// A file the program installs or sends, found in the program folder: its
// development build output (developmentFile, relative to the folder) when
// the folder is the development layout and that file exists, else
// programFile in the folder. A folder ending in "Admin" (an installed
// "MelvarAdmin", the build's own) need not hold the development tree.
QX_Path PTH_InstallSource(const QX_Path& folder, const char* programFile, const char* developmentFile);
// The device application sent to an outdated PocketPC device: its
// PTH_InstallSource in the program folder.
QX_Path PTH_PdaProgramPath();
// The database as it lies on a device.
QX_Path PTH_PdaDbPath();
