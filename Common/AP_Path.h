// Where the program's files lie: the program folder, the administration
// database in it, and the fixed names of the device application and the
// device-side database. No function keeps state between calls.
#pragma once
#include "QX_Path.h"

// The folder of the program's module, a trailing build folder cut.
QX_Path PTH_ProgramFolder();
QX_Path PTH_ProgramFolderPath();
// The program folder joined with "MelvarAdmin.krv"; empty when the program
// folder is empty.
QX_Path PTH_MelvarAdminDbPath();
// True when the path, one trailing separator dropped, ends in "Admin" in any
// case: the development layout.
bool PTH_IsAdminFolder(const QX_Path& path);
// The device application sent to an outdated PocketPC device: the
// development build output in the development layout, else "Melvar.exe" in
// the program folder.
QX_Path PTH_PdaProgramPath();
// The database as it lies on a device.
QX_Path PTH_PdaDbPath();
