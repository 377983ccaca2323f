/*
 * Opens a scope in QX_Db and closes it at most once, through End, Abandon or the destructor;
 * mEnded turns later calls into no-ops.
 */
#include "QX_DbCacheUse.h"

#include "QX_Db.h"
#include "QX_Log.h"
#include "QX_Status.h"

QX_DbCacheUse::QX_DbCacheUse(Kind kind) : mKind(kind), mBound(nullptr), mEnded(false) { QX_Db::ScopeOpen(mKind); }

QX_DbCacheUse::QX_DbCacheUse(Kind kind, QX_Status& status) : QX_DbCacheUse(kind) { mBound = &status; }

QX_DbCacheUse::~QX_DbCacheUse() {
  if (mEnded) return;
  QX_Status status;
  End(status);
  if (status.Ok()) return;
  QXU_Log("********CacheUseDecrement() failed *******");
  QXU_Log("%s", status.Description().c_str());
  if (mBound && mBound->Ok()) *mBound = status;
}

void QX_DbCacheUse::End(QX_Status& status) {
  if (mEnded) return;
  // Set before the call, so the destructor does not repeat a failed end.
  mEnded = true;
  QX_Db::ScopeEnd(status, mKind);
}

void QX_DbCacheUse::Abandon(QX_Status& status) {
  if (mEnded) return;
  mEnded = true;
  QX_Db::ScopeAbandon(status, mKind);
}
