/*
 * Checks the text form of the messages a device and the desktop exchange, and where files sent
 * with a logon end up. A message is a type name followed by fields that each close with a vertical
 * bar; the tests write one with SerializeAll, or spell it out by hand, and read it back from a
 * received transaction. The logon tests share one request builder and differ in what the owner
 * answers: a database path puts the files beside that database, a refusal sends them to fixed
 * dummy files. A request that arrives incomplete must leave nothing on disk.
 */
#include "AP_TxnLogonOwner.h"
#include "AP_TxnLogonReq.h"
#include "AP_TxnLogonResp.h"
#include "AP_TxnPingReq.h"
#include "AP_TxnPingResp.h"
#include "EventRecorder.h"
#include "QX_File.h"
#include "QX_ModuleInfo.h"
#include "QX_Status.h"
#include "TestHooks.h"
#include "SppPair.h"
#include "TxnFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class FakeOwner : public AP_TxnLogonOwner {
 public:
  explicit FakeOwner(const char* user_db) : mUserDb(user_db) {}
  // An empty database name given to the constructor stands for an unknown user: the answer is
  // false and the path is left alone. Calls and the name asked for are recorded either way.
  bool FindDeviceUser(QX_Status&, const QX_String& pda_name, QX_Path& user_db_path) override {
    ++lookUps;
    askedFor = pda_name.c_str();
    if (mUserDb.empty()) return false;
    user_db_path = QX_Path(QXU_GetCurrentDir()) + mUserDb.c_str();
    return true;
  }
  int lookUps = 0;
  std::string askedFor;

 private:
  std::string mUserDb;
};

// Gives the full path, since log lines and failure texts name files that way.
std::string Here(const char* name) { return (QX_Path(QXU_GetCurrentDir()) + name).c_str(); }

std::string InAppFolder(const char* name) {
  QX_Path folder;
  QXU_GetAppDirectory(folder, nullptr);
  return (folder + name).c_str();
}

}  // namespace

TEST(AP_TxnPing, RequestAndResponseTexts) {
  AP_TxnPingReq request;
  EXPECT_EQ(SerializeAll(request, 100), "KRV_PING_REQ|");
  AP_TxnPingResp response;
  EXPECT_EQ(SerializeAll(response, 100), "KRV_PING_RESP||");
  EXPECT_EQ(response.Length(), 15);
  EXPECT_EQ(response.TypeId(), 2);

  // The error field is present even when empty, so a good answer ends in two bars. With only one,
  // the field is never closed and reading fails instead of taking it as empty.
  struct Case {
    std::string bytes, error, failure;
  } cases[] = {
      {"KRV_PING_RESP||", "", ""},
      {"KRV_PING_RESP|Server busy|", "Server busy", ""},
      {"KRV_PING_RESP|", "", "SERIALIZE_FROM_BUF_TO_STRING() failed; Field separator not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::unique_ptr<QX_Txn> txn(ReceivedTxn(c.bytes));
    AP_TxnPingResp read;
    QX_Status status;
    read.SerializeIn(status, *txn);
    EXPECT_EQ(read.mError.c_str(), c.error);
    EXPECT_EQ(status.Description().c_str(), c.failure);
  }
  std::unique_ptr<QX_Txn> bare(ReceivedTxn("KRV_PING_REQ|"));
  QX_Status status;
  request.SerializeIn(status, *bare);
  EXPECT_TRUE(status.Ok()) << "nothing after the type field is valid";
}

TEST(AP_TxnLogonResp, SeparatorsInTextsAreReplacedAndLineFeedsKept) {
  AP_TxnLogonResp response;
  // A bar inside the text would end the field early, so it is written as a slash. Nothing marks
  // the change, and reading gives the slash back.
  response.mMessage = "QuickBooks said: a|b\nline two";
  response.mServerTime = 1700000000;
  response.mUsrDbNew = true;
  response.mTfrStateServer.mCompanyRecId = 12;
  const std::string expected =
      "KRV_LOGON_RESP|2|QuickBooks said: a/b\nline two|1700000000|1|0,PdaToUsrNotReceived,12,UsrToPdaNotPrepared|0|2|0|";
  EXPECT_EQ(SerializeAll(response, 7), expected);
  EXPECT_EQ(response.Length(), static_cast<int32_t>(expected.size()));

  std::unique_ptr<QX_Txn> txn(ReceivedTxn(expected));
  AP_TxnLogonResp read;
  QX_Status status;
  read.SerializeIn(status, *txn);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_STREQ(read.mMessage.c_str(), "QuickBooks said: a/b\nline two");
  EXPECT_EQ(read.mServerTime.GetTime(), 1700000000);
  EXPECT_TRUE(read.mUsrDbNew);
  EXPECT_EQ(read.mTfrStateServer.mCompanyRecId, 12);

  // The field behaves like a number that is true when not zero: 10 counts as true, while x1 and an
  // empty field count as false.
  struct Flag {
    const char* field;
    bool value;
  } flags[] = {{"1", true}, {"10", true}, {"0", false}, {"x1", false}, {"", false}};
  for (const Flag& flag : flags) {
    SCOPED_TRACE(flag.field);
    std::unique_ptr<QX_Txn> flagged(ReceivedTxn(std::string("KRV_LOGON_RESP|2|m|5|") + flag.field + "|0,a,0,b|0|2|0|"));
    AP_TxnLogonResp one;
    // Starting from the opposite value makes sure that reading really sets the flag.
    one.mUsrDbNew = !flag.value;
    one.SerializeIn(status, *flagged);
    EXPECT_TRUE(status.Ok());
    EXPECT_EQ(one.mUsrDbNew, flag.value);
  }
}

// A logon request as a device sends it, with its three files and one the
// desktop does not know, the upload's name in other capitals.
std::string DeviceLogonRequest(const char* pda_name) {
  // Tests run side by side in this folder: each has source files of its own.
  const std::string source = pda_name;
  WriteBytes(source + "Upload.src", "upload bytes");
  WriteBytes(source + "Log.src", "log bytes");
  WriteBytes(source + "Check.src", "check bytes");
  WriteBytes(source + "Other.src", "other bytes");
  // No owner is needed here, because this request is only written, not read.
  AP_TxnLogonReq request(nullptr);
  request.mDeviceText1 = "text1";
  request.mDeviceText2 = "text2";
  request.mPdaName = pda_name;
  request.mPdaType = "PocketPC";
  request.mDeviceValue = -3;
  request.mTfrStateClient.mSyncType = "TCP/IP";
  request.mTfrStateClient.mAppVersion = "5.0.017.0";
  QX_Status status;
  request.AddFile(status, (source + "Upload.src").c_str(), "PDATOUSR.TFR");
  // Sent between two known files, so the reader has to get past its bytes to find the log. The
  // name also tries to climb out of the folder.
  request.AddFile(status, (source + "Other.src").c_str(), "..\\..\\Other.bin");
  request.AddFile(status, (source + "Log.src").c_str(), "Melvar.log");
  request.AddFile(status, (source + "Check.src").c_str(), "MelvarDbCheckReport.txt");
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return SerializeAll(request, 50000);
}

TEST(AP_TxnLogonReq, AKnownUsersFilesGoBesideTheUserDatabase) {
  std::unique_ptr<QX_Txn> txn(ReceivedTxn(DeviceLogonRequest("Dev1")));
  FakeOwner owner("KnownUser.dat");
  // The recorder and the log capture are set up before SerializeIn, which raises the events and
  // log lines checked below.
  EventRecorder events;
  LogCapture log;
  AP_TxnLogonReq request(&owner);
  QX_Status status;
  request.SerializeIn(status, *txn);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();

  EXPECT_STREQ(request.mDeviceText1.c_str(), "text1");
  EXPECT_STREQ(request.mDeviceText2.c_str(), "text2");
  EXPECT_STREQ(request.mPdaName.c_str(), "Dev1");
  EXPECT_STREQ(request.mPdaType.c_str(), "PocketPC");
  EXPECT_EQ(request.mDeviceValue, -3);
  EXPECT_STREQ(request.mTfrStateClient.mAppVersion.c_str(), "5.0.017.0");
  EXPECT_EQ(owner.lookUps, 1) << "one look-up per request";
  EXPECT_EQ(owner.askedFor, "Dev1");

  // The stored name comes from the database name without its extension plus a fixed ending, not
  // from the name the device sent: PDATOUSR.TFR becomes KnownUser_PdaToUsr.tfr.
  EXPECT_EQ(ReadBytes("KnownUser_PdaToUsr.tfr"), "upload bytes");
  EXPECT_EQ(ReadBytes("KnownUser_Melvar.log"), "log bytes");
  EXPECT_EQ(ReadBytes("KnownUser_DbCheck.txt"), "check bytes");
  EXPECT_FALSE(FileExists("Other.bin") || FileExists("..\\..\\Other.bin")) << "an unknown name is never stored";
  // Only the three known files are announced; the unknown one raises no event.
  EXPECT_EQ(events.Events(), std::vector<std::string>({"'Dev1' - transfer file received from pda.",
                                                        "'Dev1' - logfile received from pda.",
                                                        "'Dev1' - DbCheck file received from pda."}));
  EXPECT_TRUE(log.Contains("'Dev1' - logfile received from pda; '" + Here("KnownUser_Melvar.log") + "'"))
      << "the log line names the local path";
}

TEST(AP_TxnLogonReq, AnUnknownUsersFilesReplaceTheDummyFiles) {
  // An older upload is put in place first, to show that it is overwritten rather than kept or
  // added to.
  WriteBytes(InAppFolder("DummyTemp.tfr"), "previous upload");
  std::unique_ptr<QX_Txn> txn(ReceivedTxn(DeviceLogonRequest("Stranger")));
  FakeOwner owner("");
  EventRecorder events;
  AP_TxnLogonReq request(&owner);
  QX_Status status;
  request.SerializeIn(status, *txn);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ(ReadBytes(InAppFolder("DummyTemp.tfr")), "upload bytes");
  EXPECT_EQ(ReadBytes(InAppFolder("DummyTemp.log")), "log bytes");
  EXPECT_EQ(ReadBytes(InAppFolder("DummyDbCheck.log")), "check bytes");
  // One event for the whole request, in place of one for each file.
  EXPECT_EQ(events.Events(), std::vector<std::string>({"*** UnknownUser 'Stranger' ***"}));
}

TEST(AP_TxnLogonReq, ARequestCutShortStoresNothing) {
  // The check report was added last, so dropping the final three bytes damages that file while the
  // upload and the log before it are complete. They must not be stored either.
  const std::string whole = DeviceLogonRequest("Dev2");
  struct Case {
    const char* what;
    std::string bytes, failure;
  } cases[] = {
      {"last field without its separator", "KRV_LOGON_REQ|2|a|b|Dev2|Palm|0|PrevSyncCompletedOk,TCP/IP,0,0",
       "SERIALIZE_FROM_BUF_TO_STRING() failed; Field separator not found."},
      {"last file cut short", whole.substr(0, whole.size() - 3),
       "SERIALIZE_FROM_BUF_TO_FILE(" + Here("Cut_DbCheck.txt") + ") failed; Insufficient bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<QX_Txn> txn(ReceivedTxn(c.bytes));
    FakeOwner owner("Cut.dat");
    AP_TxnLogonReq request(&owner);
    QX_Status status;
    request.SerializeIn(status, *txn);
    EXPECT_EQ(status.Description().c_str(), c.failure);
    // The owner's database is Cut.dat, so files stored for this user would start with Cut.
    EXPECT_EQ(CountFiles("Cut"), 0) << "neither a file nor a temporary file stays";
  }
}
