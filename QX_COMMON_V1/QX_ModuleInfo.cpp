/*
 * Finds a module's path, reads the texts of its version resource and works out its program folder.
 * Path() is the base of the rest: it asks the system once and keeps the answer. The version
 * getters go through Loaded(), which runs Load() on first need, while the folder and name
 * questions need the path alone. Both caches are filled without a lock.
 */
#include "QX_ModuleInfo.h"

#include "QX_Buffer.h"

#include <strings.h>

const QX_Path& QX_ModuleInfo::Path() {
  if (!mPath.IsEmpty()) return mPath;
  // Grows until the whole name fits: a cut-off path would name another folder.
  for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
    QX_Buffer name(static_cast<int32_t>(size));
    DWORD n = GetModuleFileNameA(mModule, reinterpret_cast<char*>(name.Data()), size);
    if (n == 0) break;
    // A result equal to size means the name was cut off, so the buffer doubles: 260, 520 and so on
    // up to 16640. If none fits, mPath stays empty and the next call tries again.
    if (n < size) {
      mPath = QX_String(reinterpret_cast<const char*>(name.Data()), static_cast<int>(n));
      break;
    }
  }
  return mPath;
}

void QX_ModuleInfo::Load() {
  const QX_Path& path = Path();
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return;
  QX_Buffer info(static_cast<int32_t>(size));
  if (!GetFileVersionInfoA(path.c_str(), 0, size, info.Data())) return;

  struct Translation {
    WORD language, codePage;
  };
  Translation* pairs = nullptr;
  UINT length = 0;
  if (VerQueryValueA(info.Data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pairs), &length)) {
    // Each language block overwrites the texts of the one before, so the last block wins, even
    // where it lacks a text.
    for (UINT i = 0; i < length / sizeof(Translation); ++i) {
      QX_String prefix = QXU_Format("\\StringFileInfo\\%04x%04x\\", pairs[i].language, pairs[i].codePage);
      auto text = [&](const char* name) {
        char* value = nullptr;
        UINT chars = 0;
        QX_String key = prefix + name;
        if (!VerQueryValueA(info.Data(), key.c_str(), reinterpret_cast<void**>(&value), &chars) || !value)
          return QX_String();
        // The reported length may count the terminating null; strnlen stops there and never reads
        // past the value.
        return QX_String(value, static_cast<int>(strnlen(value, chars)));
      };
      // "5, 0, 17, 0" reads 5.0.17.0.
      QX_String version = text("ProductVersion");
      mProductVersion.Empty();
      for (const char* p = version.c_str(); *p; ++p)
        if (*p != ' ') mProductVersion += *p == ',' ? '.' : *p;
      mSpecialBuild = text("SpecialBuild");
      mLegalTrademarks = text("LegalTrademarks");
      mLegalNotice = text("LegalCopyright");
      mComments = text("Comments");
    }
  }
  mLoaded = true;
}

// text refers to a member of this object, so what Load() assigns is seen through the same
// reference.
const QX_String& QX_ModuleInfo::Loaded(const QX_String& text) {
  if (!mLoaded) Load();
  return text;
}

QX_String QX_ModuleInfo::GetFileName() { return Path().GetName(); }
QX_String QX_ModuleInfo::GetExtension() { return Path().GetExt(); }

QX_Path QX_ModuleInfo::GetDirectory(bool strip) {
  QX_String dir = Path().GetDriveDir();
  if (!strip) return dir;
  // The start of the last whole component with each name; the first name
  // found wins.
  static const char* const kBuildFolders[] = {"BLD", "Debug", "Release"};
  int found[3] = {-1, -1, -1};
  const char* text = dir.c_str();
  // Runs one step past the last character so that a final component without a separator is tested
  // too.
  for (int start = 0, end = 0; end <= dir.Length(); ++end) {
    if (end < dir.Length() && !QX_Path::IsDirSep(text[end])) continue;
    for (int k = 0; k < 3; ++k)
      if (end - start == static_cast<int>(strlen(kBuildFolders[k])) &&
          strncasecmp(text + start, kBuildFolders[k], static_cast<size_t>(end - start)) == 0)
        found[k] = start;
    start = end + 1;
  }
  for (int k = 0; k < 3; ++k)
    if (found[k] > 0) return dir.Left(found[k]);
  return dir;
}

void QXU_GetAppDirectory(QX_Path& path, HMODULE module) { path = QX_ModuleInfo(module).GetDirectory(true); }
