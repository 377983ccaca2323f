/*
 * Checks the text file that lists the registered messages, one per line. It plants an older file
 * in the program's folder, registers two messages, writes the dump and compares the end of the
 * file, since other messages may have been registered before.
 */
#include "QX_File.h"
#include "QX_ModuleInfo.h"
#include "QX_Msg.h"
#include "QX_MsgFile.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(QXU_MsgWriteFile, DumpsEveryMessageOnOneLineEach) {
  QX_Path folder;
  QXU_GetAppDirectory(folder, nullptr);
  QX_Path path = folder + "QX_Msg.txt";
  {
    QX_Status status;
    QX_File earlier(path, "w+b");
    earlier.Open(status);
    earlier.WriteLine(status, "left from an earlier dump");
  }
  // In the dump ERR_ turns into MSG_, the line break becomes a space, and the inner quotes stay as
  // they are.
  QXU_MsgRegister(1033, "ERR_DUMP_ONE", "Expected '{expect=%s}'\ngot \"{got=%s}\"", nullptr, 0, -1);
  QXU_MsgRegister(1033, "DUMP_PLAIN", nullptr, "a detail\nover two lines", 0, -1);
  QXU_MsgWriteFile();

  // Binary mode keeps CR LF as written; text mode would turn it into a bare LF.
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  in.close();
  std::string dump = text.str();
  EXPECT_EQ(dump.find("left from an earlier dump"), std::string::npos);
  const std::string expected =
      "MSG_DUMP_ONE,\"Expected '{expect=%s}' got \"{got=%s}\"\",\"\"\r\n"
      "DUMP_PLAIN,\"\",\"a detail over two lines\"\r\n";
  // Ours are the last registrations; every line ends in CR LF.
  ASSERT_GE(dump.size(), expected.size());
  EXPECT_EQ(dump.substr(dump.size() - expected.size()), expected);
  size_t lines = 0;
  for (size_t at = 0; (at = dump.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  // One line end per registration proves that no break inside a text got through.
  EXPECT_EQ(static_cast<int32_t>(lines), QXU_MsgTable()->Count());
  QX_File(path, "").Remove();
}

}  // namespace
