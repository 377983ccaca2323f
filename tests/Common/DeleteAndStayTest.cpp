// DeleteAndStay deletes the current record and stands on the one that
// followed it. A busy file fails its status, and the caller learns whether
// the record went: busy before the delete keeps it (and the recordset on
// it); busy after it (another thread's scope took the file between the
// delete and the move) fails the status all the same, for a loop that must
// stop, with the record gone and the recordset on none.
#include "AP_DbUtility.h"
#include "AP_SyncUtility.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "OtherThreadScope.h"
#include "QX_DbClaim.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "QueuedScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

const int32_t kCustomer = 1900, kRecId = 1901, kName = 1909;

TEST(DeleteAndStay, TellsARecordDeletedFromOneKeptWhenTheFileIsBusy) {
  EnsureAppSchemas();
  QX_SeamOverride<uint32_t> shortWait(QX_DbClaim::sUiClaimWaitMs, 10);
  enum Busy { kFree, kBefore, kAfter };
  const struct {
    const char* what;
    Busy busy;
    bool ok, deleted;
    int32_t standsOn;  // RecId of the recordset's record afterwards, 0 none
    std::vector<int32_t> left;
  } cases[] = {
      {"a free file", kFree, true, true, 3, {1, 3}},
      {"busy before the delete", kBefore, false, false, 2, {1, 2, 3}},
      {"busy between the delete and the move", kAfter, false, true, 0, {1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTable(rs, status, folder.File("User.krv"), UsrSchema.FindTable(kCustomer), kRecId);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    QX_DbTable* table = rs->Table();
    for (int32_t recId : {1, 2, 3}) InsertNamed(table, recId, {{kName, "stored"}});
    ASSERT_TRUE(rs->FindRecId(status, 2));
    const auto insert = [table](int32_t recId) {
      return [table, recId](QX_Status&) { InsertNamed(table, recId, {{kName, "other thread"}}); };
    };
    std::unique_ptr<OtherThreadScope> held;
    std::unique_ptr<QueuedScope> queued;
    if (c.busy == kBefore) held = std::make_unique<OtherThreadScope>(insert(100));
    if (c.busy == kAfter) queued = std::make_unique<QueuedScope>(insert(100), insert(200));
    bool deleted = !c.deleted;
    const bool stands = DeleteAndStay(status, *rs, &deleted);
    EXPECT_EQ(c.ok, status.Ok()) << status.Description().c_str();
    EXPECT_EQ(c.deleted, deleted);
    EXPECT_EQ(c.ok, stands);
    EXPECT_EQ(c.standsOn != 0, IsOnRecord(*rs));
    if (c.standsOn && IsOnRecord(*rs)) EXPECT_EQ(c.standsOn, GetRecId(*rs->GetRecord()));
    held.reset();
    queued.reset();
    std::vector<int32_t> left;
    QX_Status walked;
    for (rs->MoveFirst(walked); walked.Ok() && IsOnRecord(*rs); rs->MoveNext(walked))
      left.push_back(GetRecId(*rs->GetRecord()));
    EXPECT_TRUE(walked.Ok()) << walked.Description().c_str();
    EXPECT_EQ(c.left, left);
  }
}

}  // namespace
