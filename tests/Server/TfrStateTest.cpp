/*
 * Exercises the comma-separated text form of the two transfer states and the storing of the server
 * state in the user database. The text tests feed FromString, look at the fields and compare what
 * ToString writes. The storage test is one chain over a single file: the control record is set up
 * first, then the state is loaded, saved twice, read back as a raw record and loaded into a second
 * object, so each step depends on what the earlier ones left there.
 */
#include "AP_ControlRec.h"
#include "AP_DbUtility.h"
#include "AP_Schema.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Recordset.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"
#include "TfrStateClient.h"
#include "TfrStateServer.h"

#include <gtest/gtest.h>

// The first text has eight elements and no word for started, so its fifth element is read as the
// prepared word; the next two have nine, the last two four. In the last one the lower-case word
// gives false and "abc" gives time 0, yet the status stays good.
TEST(TfrStateClient, CommaTextsOfEveryLengthParse) {
  struct Case {
    const char* text;
    bool prevOk;
    const char* syncType;
    int32_t time, company;
    bool started, prepared, received, deserialized;
    const char* version;
  } cases[] = {
      {"PrevSyncIncomplete,TCP/IP,1700000000,12,PdaToUsrPrepared,UsrToPdaNotReceived,UsrToPdaNotDeserialized,5.0.017.0",
       false, "TCP/IP", 1700000000, 12, false, true, false, false, "5.0.017.0"},
      {"PrevSyncCompletedOk,TCP/IP,5,-7,PdaToUsrStarted,PdaToUsrPrepared,UsrToPdaReceived,UsrToPdaDeserialized,5.0.017.0",
       true, "TCP/IP", 5, -7, true, true, true, true, "5.0.017.0"},
      {"PrevSyncCompletedOk,TCP/IP,5,7,PdaToUsrNotStarted,PdaToUsrNotPrepared,UsrToPdaReceived,x,v",
       true, "TCP/IP", 5, 7, false, false, true, false, "v"},
      {"PrevSyncCompletedOk,TCP/IP,5,7", true, "TCP/IP", 5, 7, false, false, false, false, ""},
      {"prevsynccompletedok,TCP/IP,abc,7", false, "TCP/IP", 0, 7, false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TfrStateClient state;
    QX_Status status;
    state.FromString(status, c.text);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(state.mPrevSyncCompletedOk, c.prevOk);
    EXPECT_STREQ(state.mSyncType.c_str(), c.syncType);
    EXPECT_EQ(state.mTfrTime.GetTime(), c.time);
    EXPECT_EQ(state.mCompanyRecId, c.company);
    EXPECT_EQ(state.mPdaToUsrStarted, c.started);
    EXPECT_EQ(state.mPdaToUsrPrepared, c.prepared);
    EXPECT_EQ(state.mUsrToPdaReceived, c.received);
    EXPECT_EQ(state.mUsrToPdaDeserialized, c.deserialized);
    EXPECT_STREQ(state.mAppVersion.c_str(), c.version);

    // Compared with the state's own text, not with the input: eight or four elements may go in,
    // but nine come out.
    TfrStateClient again;
    again.FromString(status, state.ToString().c_str());
    EXPECT_STREQ(again.ToString().c_str(), state.ToString().c_str()) << "its own text reads back the same";
  }
}

TEST(TfrStateClient, AlwaysWritesNineElementsAndRefusesUnsplittableText) {
  TfrStateClient state;
  EXPECT_STREQ(state.ToString().c_str(),
               "PrevSyncCompletedOk,,0,0,PdaToUsrNotStarted,PdaToUsrNotPrepared,UsrToPdaNotReceived,"
               "UsrToPdaNotDeserialized,");
  state.mSyncType = "TCP/IP";
  QX_Status status;
  // The quote is never closed, so the text cannot be split. Its first word would turn the flag to
  // false, which makes the unchanged true below a sign that nothing was assigned.
  state.FromString(status, "PrevSyncIncomplete,\"TCP,5,7");
  EXPECT_FALSE(status.Ok());
  EXPECT_TRUE(state.mPrevSyncCompletedOk) << "the state keeps its values";
  EXPECT_STREQ(state.mSyncType.c_str(), "TCP/IP");
}

TEST(TfrStateServer, TextsBothWays) {
  TfrStateServer state;
  EXPECT_STREQ(state.ToString().c_str(), "0,PdaToUsrNotReceived,0,UsrToPdaNotPrepared");
  EXPECT_FALSE(state.TfrCompleted());
  QX_Status status;
  state.FromString(status, "1700000000,PdaToUsrReceived,12,UsrToPdaPrepared");
  ASSERT_TRUE(status.Ok());
  EXPECT_EQ(state.mTfrTime.GetTime(), 1700000000);
  EXPECT_TRUE(state.mPdaToUsrReceived);
  EXPECT_EQ(state.mCompanyRecId, 12);
  EXPECT_TRUE(state.TfrCompleted());
  EXPECT_STREQ(state.ToString().c_str(), "1700000000,PdaToUsrReceived,12,UsrToPdaPrepared");

  TfrStateServer copy;
  copy = state;
  EXPECT_STREQ(copy.ToString().c_str(), state.ToString().c_str());
  // The state held company 12 and a prepared flag before this; both are reset, so a short text
  // leaves no older values standing.
  state.FromString(status, "5,pdatousrreceived");
  EXPECT_STREQ(state.ToString().c_str(), "5,PdaToUsrNotReceived,0,UsrToPdaNotPrepared")
      << "words compare with case; missing elements read empty";
}

TEST(TfrStateServer, StoredAsTheOneRecordOfTheUserDatabase) {
  static const bool built = (AP_SchemaInit(), true);
  (void)built;
  QX_Status status;
  // The process id keeps concurrent runs apart, and the test needs a database that starts empty.
  const QX_Path folder = QXU_GetTempDir() + QXU_Format("tfrstate_%lu", GetCurrentProcessId());
  if (QXU_FileExists(folder)) QXU_RemoveTree(status, folder);
  QXU_CreateDirectories(status, folder);
  const QX_Path db = folder + "anne.krv";
  // The control record hands out ids from 40 on.
  AP_ControlRec control(UsrSchema);
  control.Open(status, db);
  // Field 103 holds the next id to give: the state's record gets 40, and NextRecId below gives 41
  // because the second save reuses that record.
  control.GetFieldById(103)->SetInt32(40);
  control.Update(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  TfrStateServer state;
  state.Load(status, db);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // A new object says NotReceived and NotPrepared, so Load itself turns both flags on when there
  // is no record.
  EXPECT_STREQ("0,PdaToUsrReceived,0,UsrToPdaPrepared", state.ToString().c_str()) << "an empty table";

  state.mCompanyRecId = 12;
  // Load left the prepared flag on and no line here turns it off, yet the stored text expected
  // below has it off: the clearing is left to this call.
  state.SetAndSave(status, db, QX_DateTime(1700000000));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  state.mPdaToUsrReceived = true;
  state.Save(status, db);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, db, UsrSchema.FindTable(280), -1);
  ASSERT_TRUE(status.Ok());
  ASSERT_EQ(1, rs->Count(status)) << "saved twice, one record";
  rs->MoveFirst(status);
  EXPECT_EQ(40, rs->GetFieldById(281)->GetInt32());
  EXPECT_STREQ("1700000000,PdaToUsrReceived,12,UsrToPdaNotPrepared", rs->GetFieldById(283)->GetString().c_str());
  EXPECT_EQ(41, control.NextRecId(status)) << "one id taken";

  TfrStateServer loaded;
  loaded.Load(status, db);
  EXPECT_STREQ(state.ToString().c_str(), loaded.ToString().c_str());
  EXPECT_FALSE(loaded.TfrCompleted());

  // A database that cannot be opened leaves the state as it was.
  loaded.Load(status, QX_Path());
  EXPECT_FALSE(status.Ok());
  EXPECT_STREQ(state.ToString().c_str(), loaded.ToString().c_str());
}
