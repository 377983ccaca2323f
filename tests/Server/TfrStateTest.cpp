#include "QX_Status.h"
#include "TfrStateClient.h"
#include "TfrStateServer.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(state.m_PrevSyncCompletedOk, c.prevOk);
    EXPECT_STREQ(state.m_SyncType.c_str(), c.syncType);
    EXPECT_EQ(state.m_TfrTime.GetTime(), c.time);
    EXPECT_EQ(state.m_CompanyRecId, c.company);
    EXPECT_EQ(state.m_PdaToUsrStarted, c.started);
    EXPECT_EQ(state.m_PdaToUsrPrepared, c.prepared);
    EXPECT_EQ(state.m_UsrToPdaReceived, c.received);
    EXPECT_EQ(state.m_UsrToPdaDeserialized, c.deserialized);
    EXPECT_STREQ(state.m_AppVersion.c_str(), c.version);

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
  state.m_SyncType = "TCP/IP";
  QX_Status status;
  state.FromString(status, "PrevSyncIncomplete,\"TCP,5,7");
  EXPECT_FALSE(status.Ok());
  EXPECT_TRUE(state.m_PrevSyncCompletedOk) << "the state keeps its values";
  EXPECT_STREQ(state.m_SyncType.c_str(), "TCP/IP");
}

TEST(TfrStateServer, TextsBothWays) {
  TfrStateServer state;
  EXPECT_STREQ(state.ToString().c_str(), "0,PdaToUsrNotReceived,0,UsrToPdaNotPrepared");
  EXPECT_FALSE(state.TfrCompleted());
  QX_Status status;
  state.FromString(status, "1700000000,PdaToUsrReceived,12,UsrToPdaPrepared");
  ASSERT_TRUE(status.Ok());
  EXPECT_EQ(state.m_TfrTime.GetTime(), 1700000000);
  EXPECT_TRUE(state.m_PdaToUsrReceived);
  EXPECT_EQ(state.m_CompanyRecId, 12);
  EXPECT_TRUE(state.TfrCompleted());
  EXPECT_STREQ(state.ToString().c_str(), "1700000000,PdaToUsrReceived,12,UsrToPdaPrepared");

  TfrStateServer copy;
  copy = state;
  EXPECT_STREQ(copy.ToString().c_str(), state.ToString().c_str());
  state.FromString(status, "5,pdatousrreceived");
  EXPECT_STREQ(state.ToString().c_str(), "5,PdaToUsrNotReceived,0,UsrToPdaNotPrepared")
      << "words compare with case; missing elements read empty";
}
