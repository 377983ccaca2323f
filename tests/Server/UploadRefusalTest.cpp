// A device whose upload is refused by the desktop is told why and keeps its
// data: a new record under a RecId that the user database holds for another
// record is refused at every sync, the reason naming table and RecId, until
// the device asks for all of its data again. The cases run in a private copy
// of this program (they write its folder) and hold the registry lock (the
// server's port and the administration database are named there).
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AP_TxnServer.h"
#include "AdminDbValue.h"
#include "AppSchemas.h"
#include "DeviceRun.h"
#include "QX_File.h"
#include "SocketServerFixture.h"
#include "UserDbRecords.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const int32_t kUserConfig = 300, kQBCompany = 700, kClass = 1300;

// Device tables lie in "Melvar.krv" of the current folder: the device's
// while it runs.
class InFolder {
 public:
  explicit InFolder(const QX_Path& folder) {
    GetCurrentDirectoryA(MAX_PATH, mPrevious);
    SetCurrentDirectoryA(folder.c_str());
  }
  ~InFolder() { SetCurrentDirectoryA(mPrevious); }

 private:
  char mPrevious[MAX_PATH];
};

// The Class rows as RecId|Name|SyncFlags.
std::vector<std::string> Classes(const QX_Schema& schema, const QX_Path& db) {
  return TableRows(schema, db, kClass, {1301, 1309, 1304});
}

void AddClass(const QX_Schema& schema, const QX_Path& db, int32_t recId, int32_t flags, const char* name) {
  AddRecord(schema, db, kClass, {{{1301, recId}, {1304, flags}}, {{1309, name}, {1310, name}}, {{1311, true}}});
}

class UploadRefusalInPrivateProgram : public AP_SocketServerFixture {
 protected:
  UploadRefusalInPrivateProgram() : AP_SocketServerFixture(AP_TxnServer::AddDefaultWorkers) {}
  void SetUp() override {
    AP_SocketServerFixture::SetUp();
    EnsureAppSchemas();
    const QX_Path admin = PTH_MelvarAdminDbPath();
    mAdminDb.reset(new AdminDbValue(admin.c_str()));
    mFolder = PTH_ProgramFolder();
    mUsr = mFolder + "anne.krv";
    AddRecord(SvrSchema, admin, kQBCompany, {{{701, 1}, {709, 0}}, {{705, (mFolder + "company.krv").c_str()}}, {}});
    AddRecord(SvrSchema, admin, kUserConfig, {{{301, 11}, {307, 1}}, {{305, "anne"}, {306, mUsr.c_str()}}, {}});
    AddRecord(UsrSchema, mUsr, kUserConfig, {{{301, 11}, {304, 0x01}}, {{305, "anne"}}, {}});
    AddClass(UsrSchema, mUsr, 12, 0x01, "Desktop 12");
    Start();
  }
  void TearDown() override {
    AP_SocketServerFixture::TearDown();
    mAdminDb.reset();
  }
  DeviceRun Sync(const std::string& more = "") {
    return RunDevice(mDevice, "--port " + std::to_string(port) + " --wait 60 --name anne " + more);
  }

  QX_Path mFolder, mUsr;
  QX_Path mDevice = PTH_ProgramFolder() + "device\\";
  std::unique_ptr<AdminDbValue> mAdminDb;
};

}  // namespace

TEST_F(UploadRefusalInPrivateProgram, ANewRecordUnderAHeldRecIdIsToldAndWaitsOnTheDeviceUntilARefresh) {
  DeviceRun first = Sync();
  ASSERT_EQ(first.exitCode, 0) << first.status;
  // Since the download, the desktop took Class 13 from the company, and the
  // device made a Class of its own under the same RecId.
  AddClass(UsrSchema, mUsr, 13, 0x00, "Desktop 13");
  {
    InFolder device(mDevice);
    AddClass(PdaSchema, "Melvar.krv", 13, 0x10, "Device 13");
  }
  const std::vector<std::string> desktop = {"12|Desktop 12|0", "13|Desktop 13|0"};

  for (int attempt = 0; attempt < 2; ++attempt) {
    DeviceRun refused = Sync();
    ASSERT_EQ(refused.exitCode, 0) << refused.status;
    EXPECT_NE(refused.Message().find("new 'Class' record from the device has RecId(13)"), std::string::npos)
        << "attempt " << attempt << ": " << refused.Message();
    EXPECT_EQ(refused.Files(), "") << "attempt " << attempt;
    EXPECT_EQ(refused.state.substr(0, 19), "PrevSyncIncomplete,")
        << "attempt " << attempt << ": the device reports the refused sync as not completed";
    EXPECT_EQ(Classes(UsrSchema, mUsr), desktop) << "attempt " << attempt;
  }
  {
    InFolder device(mDevice);
    EXPECT_EQ(Classes(PdaSchema, "Melvar.krv"), std::vector<std::string>({"12|Desktop 12|0", "13|Device 13|0"}))
        << "the device keeps its data";
  }

  DeviceRun refreshed = Sync("--refresh");
  ASSERT_EQ(refreshed.exitCode, 0) << refreshed.status;
  EXPECT_EQ(refreshed.Message(), "");
  EXPECT_EQ(refreshed.Files(), "UsrToPda.tfr");
  InFolder device(mDevice);
  EXPECT_EQ(Classes(PdaSchema, "Melvar.krv"), desktop);
}
