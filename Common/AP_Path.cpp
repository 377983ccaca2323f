#include "AP_Path.h"

#include "QX_ModuleInfo.h"

QX_Path PTH_ProgramFolder() {
  QX_Path folder;
  QXU_GetAppDirectory(folder, nullptr);
  return folder;
}

QX_Path PTH_ProgramFolderPath() { return PTH_ProgramFolder(); }

QX_Path PTH_MelvarAdminDbPath() {
  const QX_Path folder = PTH_ProgramFolder();
  return folder.IsEmpty() ? QX_Path() : folder + "MelvarAdmin.krv";
}

bool PTH_IsAdminFolder(const QX_Path& path) {
  QX_String text = path.GetString();
  if (!text.IsEmpty()) {
    const char last = text.c_str()[text.Length() - 1];
    if (last == '\\' || last == '/') text = text.Left(text.Length() - 1);
  }
  return text.Length() >= 5 && text.Right(5).CompareNoCase("Admin") == 0;
}

QX_Path PTH_PdaProgramPath() {
  const QX_Path folder = PTH_ProgramFolder();
  if (PTH_IsAdminFolder(folder)) return folder + "..\\Pda\\Win32\\BLD\\WIN32_CE\\ARM\\IPAQ\\HW\\DEBUG\\Melvar.exe";
  return folder + "Melvar.exe";
}

QX_Path PTH_PdaDbPath() { return QX_Path("\\Melvar.krv"); }
