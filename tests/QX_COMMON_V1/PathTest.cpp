/*
 * Checks how QX_Path joins, edits, splits and compares Windows paths. A table drives the main
 * test: a switch runs the row's operation and turns its outcome into one string, so that a single
 * comparison at the end of the loop serves every operation. Two smaller tests cover paths longer
 * than MAX_PATH and an extension joined straight after a separator, which is reported as an
 * assertion.
 */
#include "QX_Path.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Str(const QX_String& s) { return s.c_str(); }

// One row per operation: the path, the argument and the expected result. Split
// rows expect "drive|dir|name|ext"; equality rows expect "==" or "!=".
TEST(QX_Path, Operations) {
  enum Op { Join, Ext, AppendName, Name, NameAndExt, Split, Equal };
  // The join rows expect exactly one separator between the parts, whether neither, one or both
  // sides bring it. An argument that starts with a dot is taken as an extension and gets no
  // separator, except "..", which is joined as a folder. An empty side adds nothing.
  struct Case {
    Op op;
    const char* path;
    const char* arg;
    const char* expected;
  } cases[] = {
      {Join, "C:\\Data", "Company.krv", "C:\\Data\\Company.krv"},
      {Join, "C:\\Data\\", "\\Company.krv", "C:\\Data\\Company.krv"},
      {Join, "C:\\Data\\", "Company.krv", "C:\\Data\\Company.krv"},
      {Join, "C:\\Data", "\\Company.krv", "C:\\Data\\Company.krv"},
      {Join, "C:\\Data\\Company", ".krv", "C:\\Data\\Company.krv"},
      {Join, "C:\\Data\\Company", ".", "C:\\Data\\Company."},
      {Join, "C:\\Data", "..", "C:\\Data\\.."},
      {Join, "", "x.krv", "x.krv"},
      {Join, "C:\\Data", "", "C:\\Data"},
      {Join, "C:", "\\Data", "C:\\Data"},
      {Ext, "C:\\Data\\Admin.log", "old", "C:\\Data\\Admin.old"},
      {Ext, "C:\\Data\\Admin.log", ".old", "C:\\Data\\Admin.old"},
      {Ext, "C:\\Data\\Admin", "txt", "C:\\Data\\Admin.txt"},
      {Ext, "C:\\Data\\Admin.log", "", "C:\\Data\\Admin."},
      {Ext, "C:\\Da.ta\\Admin", "txt", "C:\\Da.ta\\Admin.txt"},
      {AppendName, "C:\\Data\\User.krv", "_PdaToUsr", "C:\\Data\\User_PdaToUsr.krv"},
      {AppendName, "User", "_Melvar", "User_Melvar"},
      {Name, "C:\\Data\\User.krv", "Other", "C:\\Data\\Other.krv"},
      {NameAndExt, "C:\\Data\\User.krv", "Other", "C:\\Data\\Other."},
      {NameAndExt, "C:\\Data\\User.krv", "Other|txt", "C:\\Data\\Other.txt"},
      {Split, "C:\\Data\\Company.krv", "", "C:|\\Data\\|Company|.krv"},
      {Split, "C:Company.krv", "", "C:||Company|.krv"},
      {Split, "\\Data\\Sub\\Company", "", "|\\Data\\Sub\\|Company|"},
      {Split, "Company.tar.gz", "", "||Company.tar|.gz"},
      {Split, "C:\\Da.ta\\Company", "", "C:|\\Da.ta\\|Company|"},
      {Split, "C:\\Data\\", "", "C:|\\Data\\||"},
      {Split, "C:/Data/x.txt", "", "C:|/Data/|x|.txt"},
      {Split, "", "", "|||"},
      {Equal, "c:\\data\\", "C:\\DATA", "=="},
      {Equal, "C:\\DATA", "c:\\data\\", "=="},
      {Equal, "C:\\Data\\x.krv", "c:\\DATA\\X.KRV", "=="},
      {Equal, "C:\\DATA\\\\", "C:\\DATA", "!="},
      {Equal, "C:\\DATA\\", "C:\\DATA\\", "=="},
      {Equal, "C:\\DATA1", "C:\\DATA", "!="},
      {Equal, "\\", "", "=="},
  };
  for (const Case& c : cases) {
    QX_Path p(c.path);
    std::string result;
    switch (c.op) {
      // Runs the same join through both operators. p + arg must leave p unchanged, or the += after
      // it would add the argument twice and the two texts would differ.
      case Join: {
        QX_Path joined = p + c.arg;
        p += QX_String(c.arg);
        EXPECT_EQ(Str(joined.GetString()), Str(p.GetString())) << c.path << " + " << c.arg;
        break;
      }
      case Ext: p.SetExt(c.arg); break;
      case AppendName: p.AppendToName(c.arg); break;
      case Name: p.SetName(c.arg); break;
      // The argument holds "name|ext". Without a bar, substr takes the whole text as the name and
      // the extension is empty, which still leaves the dot: "Other" gives "Other.".
      case NameAndExt: {
        std::string arg = c.arg;
        size_t bar = arg.find('|');
        p.SetNameAndExt(arg.substr(0, bar).c_str(), bar == std::string::npos ? "" : arg.substr(bar + 1).c_str());
        break;
      }
      // The bars stay even when all parts are empty, so the result of a split is never empty and
      // is not replaced after the switch.
      case Split:
        result = Str(p.GetDrive()) + "|" + Str(p.GetDir()) + "|" + Str(p.GetName()) + "|" + Str(p.GetExt());
        EXPECT_EQ(Str(p.GetDriveDir()), Str(p.GetDrive()) + Str(p.GetDir())) << c.path;
        break;
      // Case and one trailing separator do not count, so "\" equals the empty path. A second
      // trailing separator does count. The != operator is checked as the exact opposite.
      case Equal:
        result = p == c.arg ? "==" : "!=";
        EXPECT_EQ(p != QX_Path(c.arg), result == "!=") << c.path << " vs " << c.arg;
        break;
    }
    // Operations that change p leave result empty, and their outcome is then read from p itself.
    if (result.empty()) result = Str(p.GetString());
    EXPECT_EQ(result, c.expected) << c.path << " op " << c.op << " " << c.arg;
  }
}

TEST(QX_Path, LongPathsSplitWhole) {
  // The folder part is 3 + 151 + 151 = 305 characters and the whole path 429, well over MAX_PATH
  // (260), so a fixed buffer of that size would cut it.
  std::string dir = "C:\\" + std::string(150, 'd') + "\\" + std::string(150, 'e') + "\\";
  QX_Path p((dir + std::string(120, 'n') + ".krv").c_str());
  // substr(2) drops "C:", since GetDir returns the folder without the drive.
  EXPECT_EQ(Str(p.GetDir()), dir.substr(2));
  EXPECT_EQ(Str(p.GetName()), std::string(120, 'n'));
  p.SetExt("bak");
  EXPECT_EQ(Str(p.GetString()), dir + std::string(120, 'n') + ".bak");
}

TEST(QX_Path, ExtensionAfterSeparatorIsAnAssertion) {
  AssertCapture asserts;
  // The separator before ".krv" leaves no name for the extension to belong to. The join asserts
  // but still appends the text, as the last check shows.
  QX_Path p = QX_Path("C:\\Data\\") + ".krv";
  ASSERT_EQ(asserts.Count(), 1u);
  EXPECT_EQ(asserts.Expressions()[0], "!IsDirSep(end)");
  EXPECT_EQ(Str(p.GetString()), "C:\\Data\\.krv");
}

}  // namespace
