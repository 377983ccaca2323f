// Deleting by a path read from a record: only a database file directly in
// the administration database's folder goes, whatever else a damaged or
// hostile record names.
#include "AP_Path.h"
#include "AP_RecordDbFile.h"
#include "HeldFile.h"
#include "QX_File.h"
#include "QX_Msg.h"
#include "QX_Status.h"
#include "ScratchFolder.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// The stream is a temporary, so it is flushed and closed when the statement ends; an open handle
// could otherwise hinder the delete that follows.
void WriteFile(const QX_Path& path) { std::ofstream(path.c_str(), std::ios::binary) << "data"; }

}  // namespace

TEST(AP_RecordDbFileInPrivateProgram, OnlyDatabaseFilesOfTheProgramFolderAreDeleted) {
  ScratchFolder elsewhere;
  const QX_Path folder = PTH_ProgramFolder();
  // Kept as a std::string so the stored paths are joined as plain text, with climbs and slashes
  // just as each row spells them.
  const std::string dir = folder.c_str();
  struct Case {
    const char* what;
    QX_Path file;      // written before the call
    QX_String stored;  // what the record holds
    bool deleted;
  };
  // In the slash row, "sub/../Slash.krv" resolves to the very file written in the folder, yet it
  // is expected to stay: a stored path must be spelled plainly, not merely resolve to the right
  // place.
  const Case cases[] = {
      {"a user database", folder + "Co_Rep1_Palm.krv", (dir + "Co_Rep1_Palm.krv").c_str(), true},
      {"another case of the extension", folder + "Co_Anne_CE.KRV", (dir + "Co_Anne_CE.KRV").c_str(), true},
      {"the folder written in other case", folder + "Upper.krv", (dir + "Upper.krv").c_str(), true},
      {"no database file", folder + "notes.txt", (dir + "notes.txt").c_str(), false},
      {"another folder", elsewhere.File("Other.krv"), elsewhere.File("Other.krv").GetString(), false},
      {"a climb out of the folder", folder + "..\\MelvarClimb.krv", (dir + "..\\MelvarClimb.krv").c_str(), false},
      {"a relative path", elsewhere.File("Relative.krv"), "Relative.krv", false},
      {"forward slashes", folder + "Slash.krv", (dir + "sub/../Slash.krv").c_str(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.file);
    LogCapture log;
    QX_Status status;
    AP_DeleteRecordDbFile(status, c.stored);
    // Refusing a path is not an error: the status stays Ok for kept files too, and only the log
    // line tells the two outcomes apart.
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(!c.deleted, QXU_FileExists(c.file));
    EXPECT_EQ(!c.deleted, log.Contains("*** Not removing '")) << "a kept file is logged";
    // Removes what the call kept. The separate status lets this delete fail for a file already
    // gone without touching the result under test.
    QX_Status ignored;
    QXU_FileDelete(ignored, c.file);
  }
}

TEST(AP_RecordDbFileInPrivateProgram, AMissingFileIsNoFailureAndAHeldOneFails) {
  const QX_Path path = PTH_ProgramFolder() + "Held.krv";
  QX_Status missing;
  // One status serves both calls, so the single check below covers an absent file and an empty
  // path.
  AP_DeleteRecordDbFile(missing, path.GetString());
  AP_DeleteRecordDbFile(missing, "");
  EXPECT_TRUE(missing.Ok()) << missing.Description().c_str();

  WriteFile(path);
  QX_Status status;
  {
    // The block limits the hold to the call under test; the file must be free again before the
    // cleanup delete at the end.
    HeldFile held(path, 0);
    AP_DeleteRecordDbFile(status, path.GetString());
  }
  EXPECT_STREQ("ERR_FILE_DEL", status.GetMsgId().c_str());
  QX_String expected;
  QXU_MsgFormat(expected, "ERR_FILE_DEL", "file", path.c_str(), nullptr);
  EXPECT_STREQ(expected.c_str(), status.Description().c_str());
  EXPECT_TRUE(QXU_FileExists(path));
  QX_Status ignored;
  QXU_FileDelete(ignored, path);
}

// The record names the database, and the file to delete is found by swapping its extension:
// "Co_Rep1_Palm.krv" leads to "Co_Rep1_Palm.snc". "notes.snc" lies in the folder too but stays,
// because "notes.txt" is no database path.
TEST(AP_RecordDbFileInPrivateProgram, TheSyncTwinGoesOnlyBesideADatabaseOfTheFolder) {
  ScratchFolder elsewhere;
  const std::string dir = PTH_ProgramFolder().c_str();
  struct Case {
    const char* what;
    QX_Path twin;      // written before the call
    QX_String stored;  // the database path the record holds
    bool deleted;
  };
  const Case cases[] = {
      {"a user database's twin", (dir + "Co_Rep1_Palm.snc").c_str(), (dir + "Co_Rep1_Palm.krv").c_str(), true},
      {"no database file", (dir + "notes.snc").c_str(), (dir + "notes.txt").c_str(), false},
      {"another folder", elsewhere.File("Other.snc"), elsewhere.File("Other.krv").GetString(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the twin is created, so its removal must not depend on the database file being there.
    WriteFile(c.twin);
    QX_Status status;
    AP_DeleteRecordDbTwin(status, c.stored);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    EXPECT_EQ(!c.deleted, QXU_FileExists(c.twin));
    QX_Status ignored;
    QXU_FileDelete(ignored, c.twin);
  }
}
