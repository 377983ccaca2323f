// The application's message catalogue: every id is in the message table once
// the program has started, placeholders format their named arguments, and the
// developers' dump lists the whole catalogue.
#include "QX_File.h"
#include "QX_ModuleInfo.h"
#include "QX_Msg.h"
#include "QX_MsgFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Checks the registered messages against a fixed list of ids, whose order is part of the test. Two
// small helpers look an id up in the live message table, and the tests use them to compare entry
// fields, order and exact wording. Formatting is tested through the public call with named
// arguments. The last test has the table written to a text file, finds a line for each listed id
// and removes the file again.
const char* const kCatalogue[] = {
    "ERR_MULTIPLE_INSTANCES", "ERR_QB_FILE_INIT",      "ERR_QB_LOGIN_PERMISSION", "ERR_QB_LOCKED",
    "ERR_QB_DIFFERENT_FILE",  "ERR_NO_SETTINGS_CE",    "ERR_NO_SETTINGS_PALM",    "ERR_ROM_OUT_OF_DATE",
    "ERR_NO_PRINTER",         "ERR_MISSING_REGISTRY",  "ERR_INVALID_REGISTRY",    "ERR_MISSING_ADMIN_DB",
    "ERR_UNKNOWN_USER",       "ERR_USER_NOT_ASSOCIATED", "ERR_DB_LOCK",           "ERR_OLE_INIT",
    "ERR_USER_PATH_MISSING",  "ERR_SERVER_PATH_MISSING", "ERR_QB_START",          "ERR_SYNC_IN_PROGRESS",
    "ERR_LOAD_PALM_DLL",      "ERR_PDA_DEL_REC",       "ERR_PDA_INS_REC",         "ERR_PDA_UPD_REC",
    "ERR_PDA_UPD_IDX",        "ERR_OLE_FAILED",        "ERR_XML_BAD_TAG",         "ERR_XML_FIELD_EMPTY",
    "ERR_OUT_OF_MEMORY",      "ERR_QB_UNEXPECTED",     "ERR_QB_INTERNAL",         "ERR_UPGRADE_USER_ABORT",
    "ERR_FILE_DEL",           "ERR_VER_DIFF"};

// The entry's place in the message table, -1 when it is missing.
int32_t IndexOf(const char* id) {
  // The cast only drops const for the count and index calls; nothing is changed through it. A
  // table that does not exist is treated like a missing id.
  QX_ArrayT<QX_MsgDef>* table = const_cast<QX_ArrayT<QX_MsgDef>*>(QXU_MsgTable());
  if (table)
    for (int32_t i = 0; i < table->Count(); ++i)
      if (std::string((*table)[i].name) == id) return i;
  return -1;
}

// Returns a pointer into the live table, or null for an unknown id. The tests that read text
// straight from the result rely on the id being registered.
const QX_MsgDef* Find(const char* id) {
  const int32_t at = IndexOf(id);
  return at < 0 ? nullptr : &(*const_cast<QX_ArrayT<QX_MsgDef>*>(QXU_MsgTable()))[at];
}

TEST(AP_ErrorDef, EveryEntryIsRegisteredInOrderWithLanguageAndIntegers) {
  int32_t previous = -1;
  for (const char* id : kCatalogue) {
    const QX_MsgDef* def = Find(id);
    ASSERT_NE(nullptr, def) << id;
    EXPECT_EQ(1033, def->language) << id;
    EXPECT_EQ(nullptr, def->detail) << id;
    EXPECT_EQ(0, def->reserved1) << id;
    EXPECT_EQ(-1, def->reserved2) << id;
    const int32_t at = IndexOf(id);
    // Strictly rising places prove the order and rule out two ids sharing an entry. Starting from
    // -1 lets the first id sit at place 0, and other messages may lie in between.
    EXPECT_GT(at, previous) << id << " out of catalogue order";
    previous = at;
  }
}

TEST(AP_ErrorDef, TextsKeepTheirExactWording) {
  EXPECT_STREQ("System Version %s or greater is required to run this application.",
               Find("ERR_ROM_OUT_OF_DATE")->text);
  EXPECT_STREQ(
      "Unable to gain database access!\n\nIt appears that {user=%s} is currently using the database.\n"
      "Please wait for this process to finish then retry.",
      Find("ERR_DB_LOCK")->text);
  const std::string init = Find("ERR_QB_FILE_INIT")->text;
  EXPECT_NE(std::string::npos, init.find("by MelvarAdmin beforeand therefore"));
  EXPECT_NE(std::string::npos, init.find("\n 11: Ensure that"));
  // "company." has eight characters, so finding its last occurrence at size - 8 means the text
  // ends with it.
  EXPECT_EQ(init.size() - 8, init.rfind("company."));
}

TEST(AP_ErrorDef, FormatsNamedArguments) {
  QX_String out;
  QXU_MsgFormat(out, "ERR_FILE_DEL", "file", "C:\\data\\old.krv", nullptr);
  EXPECT_STREQ("MsgId: MSG_FILE_DEL\n\nUnable to Remove(C:\\data\\old.krv)", out.c_str());
  // Arguments are name and value pairs closed by a null pointer, and are matched by name: "err" is
  // passed first here although the text shows the dll first.
  QXU_MsgFormat(out, "ERR_LOAD_PALM_DLL", "err", 126, "dll", "helper.dll", nullptr);
  EXPECT_STREQ("MsgId: MSG_LOAD_PALM_DLL\n\nUnable to load Palm helper dll helper.dll. Status 126", out.c_str());
  QXU_MsgFormat(out, "ERR_OLE_FAILED", "func", "Open", "hr", 0x80040154, nullptr);
  EXPECT_STREQ("MsgId: MSG_OLE_FAILED\n\nOpen failed with hr=0x80040154 and ::GetErrorInfo() failed.", out.c_str());
}

TEST(AP_ErrorDef, DumpListsTheCatalogue) {
  QXU_MsgWriteFile();
  QX_Path folder;
  QXU_GetAppDirectory(folder, nullptr);
  const QX_Path path = folder + "QX_Msg.txt";
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Closed before the removal at the end, because Windows normally refuses to delete a file that
  // is still open.
  in.close();
  const std::string dump = text.str();
  for (const char* id : kCatalogue) {
    // Skipping four characters drops "ERR_", so ERR_NO_PRINTER is looked for as MSG_NO_PRINTER
    // followed by a comma and a quote. It counts only at the start of the dump or right after a
    // line break, not inside another message's text.
    const std::string line = std::string("MSG_") + (id + 4) + ",\"";
    EXPECT_TRUE(dump.compare(0, line.size(), line) == 0 || dump.find("\r\n" + line) != std::string::npos) << id;
  }
  EXPECT_NE(std::string::npos, dump.find("MSG_NO_PRINTER,\"No Printer\",\"\"\r\n"));
  QX_File(path, "").Remove();
}

}  // namespace
