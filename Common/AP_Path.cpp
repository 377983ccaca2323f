/*
 * Builds paths in two ways: from fixed names joined to the folder of the running program, and from
 * a path field stored in a row of the administration database. Both stored lookups go through
 * StoredPath, which opens a table on an index, lets the search it was given position the
 * recordset, and reads the path from the row found. The overloads without an administration path
 * fill it in with PTH_MelvarAdminDbPath. Test the status, not just the path: a row whose path
 * field is empty gives an empty path with a good status.
 */
#include "AP_Path.h"

#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_ModuleInfo.h"
#include "QX_SchemaTable.h"

#include <functional>

using namespace AP_FieldId;

namespace {

// The path field of the administration database's row that search finds in
// the table ordered by the index; empty, the status failed, when the
// database cannot be read or no row matches (then unknown is logged too).
QX_Path StoredPath(QX_Status& status, const QX_Path& adminPath, int32_t tableId, int32_t indexId,
                   int32_t pathFieldId, const std::function<bool(QX_Recordset&, QX_Status&)>& search,
                   const QX_String& unknown) {
  if (adminPath.IsEmpty()) {
    status.SetDesc("*** PTH_MelvarAdminDbPath() returned empty path ***");
    return QX_Path();
  }
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, adminPath, SvrSchema.FindTable(tableId), indexId);
  // rs is dereferenced next, so a failed open has to leave here.
  if (!status.Ok()) return QX_Path();
  const bool found = search(*rs, status);
  // A failed search is kept apart from one without a match, so that its own error is not replaced
  // by the unknown text.
  if (!status.Ok()) return QX_Path();
  if (!found) {
    // The text may hold a user name, whose percent signs would be read as directives if it were
    // the format itself.
    QXU_Log("%s", unknown.c_str());
    status.SetDesc(unknown);
    return QX_Path();
  }
  return QX_Path(rs->GetFieldById(pathFieldId)->GetString());
}

}  // namespace

QX_Path PTH_ProgramFolder() {
  QX_Path folder;
  QXU_GetAppDirectory(folder, nullptr);
  return folder;
}

QX_Path PTH_ProgramFolderPath() { return PTH_ProgramFolder(); }

QX_Path PTH_MelvarAdminDbPath() {
  const QX_Path folder = PTH_ProgramFolder();
  // An empty folder must stay an empty path, because that is how StoredPath recognises that there
  // is no database to open.
  return folder.IsEmpty() ? QX_Path() : folder + "MelvarAdmin.krv";
}

bool PTH_IsAdminFolder(const QX_Path& path) {
  QX_String text = path.GetString();
  if (!text.IsEmpty()) {
    const char last = text.c_str()[text.Length() - 1];
    if (last == '\\' || last == '/') text = text.Left(text.Length() - 1);
  }
  // The length test comes first so that Right(5) has five characters to take. "MelvarAdmin\" and
  // "admin" match; "Admins" ends in "dmins" and does not.
  return text.Length() >= 5 && text.Right(5).CompareNoCase("Admin") == 0;
}

QX_Path PTH_InstallSource(const QX_Path& folder, const char* programFile, const char* developmentFile) {
  if (PTH_IsAdminFolder(folder) && QXU_FileExists(folder + developmentFile)) return folder + developmentFile;
  return folder + programFile;
}

QX_Path PTH_PdaProgramPath() {
  return PTH_InstallSource(PTH_ProgramFolder(), "Melvar.exe",
                           "..\\Pda\\Win32\\BLD\\WIN32_CE\\ARM\\IPAQ\\HW\\DEBUG\\Melvar.exe");
}

QX_Path PTH_PdaDbPath() { return QX_Path("\\Melvar.krv"); }

QX_Path PTH_CompanyDbPath(QX_Status& status, int32_t companyRecId) {
  return PTH_CompanyDbPath(status, PTH_MelvarAdminDbPath(), companyRecId);
}

QX_Path PTH_CompanyDbPath(QX_Status& status, const QX_Path& adminDbPath, int32_t companyRecId) {
  // The unknown text is formatted before the lookup starts, whether or not it is needed.
  return StoredPath(
      status, adminDbPath, AP_TableId::kQBCompany, QBCompany::kRecId, QBCompany::kServerFilePath,
      [companyRecId](QX_Recordset& rs, QX_Status& st) { return rs.FindRecId(st, companyRecId); },
      QXU_Format("CompanyRecId(%d) is unknown to MelvarAdmin.", companyRecId));
}

QX_Path PTH_UserDbPath(QX_Status& status, const QX_String& userName) {
  return PTH_UserDbPath(status, PTH_MelvarAdminDbPath(), userName);
}

QX_Path PTH_UserDbPath(QX_Status& status, const QX_Path& adminDbPath, const QX_String& userName) {
  // Capturing userName by reference holds because StoredPath runs the search before it returns.
  return StoredPath(
      status, adminDbPath, AP_TableId::kUserConfig, UserConfig::kUserName, UserConfig::kUserFilePath,
      [&userName](QX_Recordset& rs, QX_Status& st) {
        QX_Ref<QX_FieldValue> value(
            QX_NEW QX_FieldValue(rs.SchemaTable()->FindField(UserConfig::kUserName), userName.c_str()));
        return rs.Find(st, value.Get());
      },
      QXU_Format("User(%s) is unknown to MelvarAdmin.", userName.c_str()));
}
