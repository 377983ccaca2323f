#include "QX_DbCacheUse.h"

#include "QX_Db.h"
#include "QX_Log.h"
#include "QX_Status.h"

QX_DbCacheUse::QX_DbCacheUse(int32_t kind) : mKind(kind), mEnded(false) {
  if (++QX_Db::sSlotCacheUseCount == 1) QX_Db::sScopeSerial++;
  if (mKind == 1) QX_Db::sCacheUseKind1++;
  if (mKind == 2) QX_Db::sCacheUseKind2++;
}

QX_DbCacheUse::QX_DbCacheUse(bool defer_only) : QX_DbCacheUse(static_cast<int32_t>(defer_only ? 0 : 1)) {}

QX_DbCacheUse::~QX_DbCacheUse() {
  if (mEnded) return;
  QX_Status status;
  End(status);
  if (status.Ok()) return;
  QXU_Log("********CacheUseDecrement() failed *******");
  QXU_Log("%s", status.Description().c_str());
}

void QX_DbCacheUse::End(QX_Status& status) {
  if (mEnded) return;
  mEnded = true;
  if (mKind == 1) QX_Db::sCacheUseKind1--;
  if (mKind == 2) QX_Db::sCacheUseKind2--;
  QX_Db::CacheUseDecrement(status);
}
