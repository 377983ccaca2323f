/*
 * Keeps one process-wide list with one entry per path, guarded by one lock. Add writes or replaces
 * an entry; Finding answers while the stored state equals the caller's and otherwise drops the
 * entry.
 */
#include "QX_DbDamagedFiles.h"

#include "QX_Mutex.h"

#include <vector>

namespace {

struct Listed {
  QX_Path mPath;
  QX_DbDamagedFiles::State mState;
  QX_String mFinding;
};

// The list under its lock; files are few, so it is searched in order.
QX_Mutex<std::vector<Listed>>& List() {
  static QX_Mutex<std::vector<Listed>> list;
  return list;
}

// All three must agree, so a rewrite that keeps the size can still show in the write time or the
// header bytes.
bool Same(const QX_DbDamagedFiles::State& a, const QX_DbDamagedFiles::State& b) {
  return a.mSize == b.mSize && a.mWriteTime == b.mWriteTime && a.mHeader == b.mHeader;
}

}  // namespace

void QX_DbDamagedFiles::Add(const QX_Path& path, const State& state, const QX_String& finding) {
  std::vector<Listed>* list = List().Lock();
  auto listed = list->begin();
  while (listed != list->end() && !(listed->mPath == path)) ++listed;
  if (listed == list->end())
    list->push_back(Listed{path, state, finding});
  else
    *listed = Listed{path, state, finding};
  List().Unlock();
}

QX_String QX_DbDamagedFiles::Finding(const QX_Path& path, const State& state) {
  std::vector<Listed>* list = List().Lock();
  QX_String finding;
  for (size_t i = 0; i < list->size(); i++) {
    if (!((*list)[i].mPath == path)) continue;
    if (Same((*list)[i].mState, state))
      finding = (*list)[i].mFinding;
    else
      list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
    // Add keeps one entry per path, so nothing further on can match.
    break;
  }
  List().Unlock();
  return finding;
}
