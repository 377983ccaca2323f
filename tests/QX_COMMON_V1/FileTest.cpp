/*
 * Runs QX_File and the QXU_ file functions against real files on disk. Most tests build a
 * TempFolder, write fixtures into it and compare the bytes, lines or exact status text that come
 * back. ReadAll drives the line-reading tests, while HeldFile keeps a file locked where a test
 * needs one that can't be removed or copied. A status is passed from call to call within a test,
 * so it is reset, or a new one made, after an expected failure and before the next call is judged.
 * The retry test shares two globals with the pause hook it installs.
 */
#include "HeldFile.h"
#include "QX_Buffer.h"
#include "QX_File.h"
#include "QX_StringArray.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

std::string Str(const QX_String& s) { return s.c_str(); }

// A fresh folder in the temporary directory, removed with its content.
class TempFolder {
 public:
  TempFolder() : mPath(QXU_GetTempFileName("qxt")) {
    // QXU_GetTempFileName leaves a file under the name it returns, and no folder can be created
    // there until that file is gone.
    DeleteFileA(mPath.c_str());
    CreateDirectoryA(mPath.c_str(), nullptr);
  }
  // QXU_RemoveTree empties the folder but keeps it, so the folder itself goes in a second step.
  // The status is not looked at, so a failed clean-up fails no test. Locals declared after the
  // folder are destroyed before it, which lets a HeldFile give up its file first.
  ~TempFolder() {
    QX_Status status;
    QXU_RemoveTree(status, mPath);
    RemoveDirectoryA(mPath.c_str());
  }
  // Joined as an entry name, so that ".hidden" is a name and not an extension.
  QX_Path operator/(const char* name) const { return QX_Path(mPath.GetString() + "\\" + name); }
  const QX_Path& Path() const { return mPath; }

  // Mode "wb" empties a file that already has this name, so a test can write the same name again
  // and again, and it keeps each CR and LF as given. Folders within the name must exist already.
  QX_Path Write(const char* name, const std::string& content) const {
    QX_Path path = *this / name;
    QX_Status status;
    QX_File file(path, "wb");
    file.Open(status);
    file.Write(status, content.data(), static_cast<int32_t>(content.size()));
    EXPECT_TRUE(status.Ok()) << Str(status.Description());
    return path;
  }

 private:
  QX_Path mPath;
};

// The running alphabet makes bytes that are dropped or shifted at a buffer boundary show up in a
// comparison; Line(28) ends in "zab".
std::string Line(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// The text with each '@' a NUL byte.
std::string Nul(std::string text) {
  // The fixtures are written with '@' because a literal holding a real NUL would be cut there when
  // it turns into a std::string. So an '@' can't stand for itself in such a text.
  for (char& c : text)
    if (c == '@') c = '\0';
  return text;
}

// Every line that ReadLine gives until Eof, the last read at the end included.
std::vector<std::string> ReadAll(const QX_Path& path, QX_Buffer& buffer) {
  QX_Status status;
  QX_File file(path, "rb");
  file.Open(status);
  std::vector<std::string> lines;
  // Eof turns true only once a read meets the end, so "one\ntwo\n" takes a third read, which gives
  // an empty line, and an empty file gives one empty line. After a failed open the status keeps
  // the loop from starting.
  while (status.Ok() && !file.Eof()) {
    int32_t n = file.ReadLine(status, buffer);
    const char* text = reinterpret_cast<const char*>(buffer.Data());
    EXPECT_EQ(n, buffer.Length());
    // The terminator lies just past the returned length and isn't counted in it.
    EXPECT_EQ(text[n], '\0');
    // The length is passed along because a line may hold NUL bytes, at which a plain C string
    // would stop.
    lines.push_back(std::string(text, n));
  }
  EXPECT_TRUE(status.Ok()) << Str(status.Description());
  return lines;
}

TEST(QX_File, ReadLineFixtures) {
  // These lengths lie around what the cases call a full buffer: 198 letters, a CR and a terminator
  // make 200 bytes, and 199 letters need one more. Among the short cases, a final LF is followed
  // by an empty last line but a final lone CR is not: there Eof is already true after the line
  // before it.
  const std::string l198 = Line(198), l199 = Line(199), l200 = Line(200);
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"LF", "one\ntwo\n", {"one", "two", ""}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two", ""}},
      {"lone CR", "one\rtwo\ntwo\r\n", {"one", "two", "two", ""}},
      {"CR only", "one\rtwo\r", {"one", "two"}},
      {"CR only, no final CR", "one\r\rtwo", {"one", "", "two"}},
      {"CR before CR LF", "one\r\r\ntwo", {"one", "", "two"}},
      {"every line end", "a\rb\nc\r\nd\n\re", {"a", "b", "c", "d", "", "e"}},
      {"no final newline", "one\ntwo", {"one", "two"}},
      {"blank line before the end", "one\n\ntwo\n", {"one", "", "two", ""}},
      {"CR LF blank line before the end", "one\r\n\r\ntwo", {"one", "", "two"}},
      {"empty file", "", {""}},
      {"198 CR LF", l198 + "\r\nnext\r\n", {l198, "next", ""}},
      {"199 CR LF", l199 + "\r\nnext\r\n", {l199, "next", ""}},
      {"200 CR LF", l200 + "\r\nnext\r\n", {l200, "next", ""}},
      {"198 LF", l198 + "\nnext\n", {l198, "next", ""}},
      {"199 LF", l199 + "\nnext\n", {l199, "next", ""}},
      {"200 LF", l200 + "\nnext\n", {l200, "next", ""}},
      {"199 without newline", l199, {l199}},
      {"200 without newline", l200, {l200}},
      {"CR at a full buffer, then CR", l198 + "\r\r\nnext", {l198, "", "next"}},
      {"CR at a full buffer, then LF", l198 + "\r\nnext", {l198, "next"}},
      {"CR at a full buffer, then text", l198 + "\rmore\nnext", {l198, "more", "next"}},
      {"CR after a full buffer", l199 + "\rmore", {l199, "more"}},
      {"CR at a full buffer at the end", l198 + "\r", {l198}},
      {"long line", Line(250) + "\r\nnext", {Line(250), "next"}},
      // A NUL byte is part of its line: neither the line's end nor the file's.
      {"NUL inside a line", Nul("one@two\nthree"), {Nul("one@two"), "three"}},
      {"NUL first", Nul("@one\r\n@\n"), {Nul("@one"), Nul("@"), ""}},
      {"NUL last, before CR LF", Nul("one@\r\ntwo"), {Nul("one@"), "two"}},
      {"NUL ends the file", Nul("one\n@"), {"one", Nul("@")}},
      {"NUL ends a full buffer", Nul(l198 + "@\nnext"), {Nul(l198 + "@"), "next"}},
      {"NUL after a lone CR", Nul("one\r@two\r@"), {"one", Nul("@two"), Nul("@")}},
      {"NUL in a grown line", Nul(Line(250) + "@" + Line(100) + "\nnext"), {Nul(Line(250) + "@" + Line(100)), "next"}},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    QX_Path path = folder.Write("lines.txt", c.content);
    // A new buffer for each case, since one grown by an earlier long line would move the boundary
    // that the 198 to 200 letter cases aim at.
    QX_Buffer fresh;
    EXPECT_EQ(ReadAll(path, fresh), c.lines) << c.what;
  }
  // Starting from size 1, even a two-letter line has to make the buffer grow.
  QX_Buffer tiny(1);
  EXPECT_EQ(ReadAll(folder.Write("tiny.txt", "ab\ncd"), tiny), (std::vector<std::string>{"ab", "cd"}));
  // A reused buffer grows by doubling, and only for a line longer than all before.
  QX_Buffer reused;
  ReadAll(folder.Write("long.txt", Line(250) + "\nshort\n"), reused);
  // 250 letters and a terminator fit in 400 bytes, and so do the 300 letters read next, so the
  // size stays the same after the second file.
  EXPECT_EQ(reused.Size(), 400);
  ReadAll(folder.Write("short.txt", "short\n" + Line(300) + "\n"), reused);
  EXPECT_EQ(reused.Size(), 400);
  // A buffer grown large reads a line a piece at a time: a piece boundary
  // ends no line, a NUL right at one stays in its line, and a CR there ends
  // it.
  QX_Buffer large;
  // 12000 letters make the buffer big enough for every line below, so those reads needn't grow it.
  ReadAll(folder.Write("grow.txt", Line(12000) + "\n"), large);
  for (int n : {4094, 4095, 4096, 9000}) {
    // The lengths sit just around 4096 and well beyond it. In the file the first CR ends the
    // letters, and the CR LF after it ends an empty line, hence the "" in second place.
    const std::vector<std::string> lines = {Line(n), "", Nul(Line(n) + "@x"), Line(n), "next"};
    EXPECT_EQ(ReadAll(folder.Write("pieces.txt", Line(n) + "\r\r\n" + Nul(Line(n) + "@x") + "\r\n" + Line(n) + "\nnext"), large), lines) << n;
  }
}

// A file read to its end and moved back is no longer at its end, and gives
// its lines again.
TEST(QX_File, SeekingLeavesTheEndOfTheFile) {
  TempFolder folder;
  QX_Status status;
  QX_File file(folder.Write("lines.txt", "one\ntwo"), "rb");
  file.Open(status);
  QX_Buffer line;
  while (!file.Eof()) file.ReadLine(status, line);
  ASSERT_TRUE(file.Seek(0));
  EXPECT_FALSE(file.Eof());
  // The length leaves out the line end: 3 for "one".
  EXPECT_EQ(file.ReadLine(status, line), 3);
  EXPECT_STREQ(reinterpret_cast<const char*>(line.Data()), "one");
  while (!file.Eof()) file.ReadLine(status, line);
  // Standing at the last byte is not enough for Eof, so a loop that tests Eof first would still
  // make one more read from here.
  ASSERT_TRUE(file.SeekEnd());
  EXPECT_FALSE(file.Eof()) << "the end is known only once a read meets it";
  EXPECT_TRUE(status.Ok()) << Str(status.Description());
}

TEST(QX_File, OpenFailures) {
  TempFolder folder;
  QX_Path existing = folder.Write("a.txt", "abc");
  struct Case {
    QX_Path path;
    const char* mode;
    std::string desc;
  } cases[] = {
      {QX_Path(), "rb", "No file path for QX_File::Open()."},
      {folder / "missing.txt", "rb",
       "Unable to open file '" + Str((folder / "missing.txt").GetString()) + "' (No such file or directory)"},
  };
  for (const Case& c : cases) {
    QX_Status status;
    QX_File file(c.path, c.mode);
    file.Open(status);
    EXPECT_EQ(Str(status.Description()), c.desc);
    EXPECT_FALSE(file.IsOpen());
  }
  QX_Status status;
  QX_File file(existing, "rb");
  file.Open(status);
  ASSERT_TRUE(status.Ok());
  // Opening again fails even with the same path, and the file that was open stays open.
  file.Open(status);
  EXPECT_EQ(Str(status.Description()), "Attempt to re-open file '" + Str(existing.GetString()) + "'");
  EXPECT_TRUE(file.IsOpen());
  status.Reset();
  // The message names the path asked for, while the file keeps the path it has open.
  file.Open(status, folder / "other.txt", "rb");
  EXPECT_EQ(Str(status.Description()), "Attempt to re-open file '" + Str((folder / "other.txt").GetString()) + "'");
  EXPECT_TRUE(file.GetPath() == existing);
}

TEST(QX_File, WriteReadSizeAndCopy) {
  TempFolder folder;
  QX_Status status;
  QX_File file(folder / "data.bin", "w+b");
  file.Open(status);
  // A length of 0 writes nothing, whatever the text.
  file.Write(status, "ignored", 0);
  EXPECT_EQ(file.Size(), 0);
  file.WriteLine(status, "first");
  // With length 0 a null text is accepted, and just the line end is written.
  file.WriteLine(status, nullptr, 0);
  std::string big(5000, 'x');
  file.Write(status, big.data(), static_cast<int32_t>(big.size()));
  ASSERT_TRUE(status.Ok());
  // "first" with CR LF is 7 bytes, the empty line is 2, and the block of x is 5000: 5009 in all.
  const int64_t size = 7 + 2 + 5000;
  EXPECT_EQ(file.Tell(), size);
  EXPECT_EQ(file.Size(), size);
  // Moves off the end, to show that Size reports the whole length without disturbing the position.
  file.Seek(3);
  EXPECT_EQ(file.Size(), size);
  EXPECT_EQ(file.Tell(), 3);

  // Copying an open file leaves its position where it was.
  file.CopyTo(status, folder / "copy.bin");
  ASSERT_TRUE(status.Ok()) << Str(status.Description());
  EXPECT_EQ(file.Tell(), 3);
  char head[4] = {};
  EXPECT_EQ(file.Read(status, head, 3), 3);
  // Offset 3 in "first\r\n" is the 's', so three bytes give "st\r"; the zeroed fourth byte of head
  // ends the string.
  EXPECT_STREQ(head, "st\r");
  file.Close();

  QX_File copy(folder / "copy.bin", "rb");
  // Size and CopyTo both work on a file that was not opened, and CopyTo leaves it closed.
  EXPECT_EQ(copy.Size(), size);
  copy.CopyTo(status, folder / "copy2.bin");
  EXPECT_FALSE(copy.IsOpen());
  QX_File second(folder / "copy2.bin", "rb");
  second.Open(status);
  // Ten bytes more than the file holds, so the read comes up short: it returns the 5009 bytes
  // there are, and that is no failure.
  std::string back(size + 10, '\0');
  EXPECT_EQ(second.Read(status, &back[0], static_cast<int32_t>(back.size())), size);
  EXPECT_EQ(back.substr(0, 9), "first\r\n\r\n");
  EXPECT_EQ(back.substr(9, 5000), big);
  EXPECT_TRUE(status.Ok());

  // A source that can't be opened passes its own message on, behind the prefix for the copy.
  QX_File missing(folder / "none.bin", "rb");
  missing.CopyTo(status, folder / "copy3.bin");
  EXPECT_EQ(Str(status.Description()),
            "File copy failed: Unable to open file '" + Str((folder / "none.bin").GetString()) +
                "' (No such file or directory)");
}

// Writes at offsets: one that carries on where the last ended goes on
// without a seek, but any read, seek or other write in between makes the
// next one seek to its own offset, and everything reads back in place.
TEST(QX_File, WritesAtOffsetsLandWhereTheySayWhateverCameBetween) {
  TempFolder folder;
  QX_Status status;
  QX_File file(folder / "slots.bin", "w+b");
  file.Open(status);
  std::string expected(40, '.');
  // Makes the same change to the file and to its image in memory. The offset and length must stay
  // within the 40 bytes, or the image would grow or replace would throw.
  auto write_at = [&](int64_t offset, const std::string& bytes) {
    file.WriteAt(status, offset, bytes.data(), static_cast<int32_t>(bytes.size()));
    expected.replace(static_cast<size_t>(offset), bytes.size(), bytes);
  };
  // Fills all 40 bytes first, so each later write overwrites existing content and gaps read back
  // as dots.
  file.Write(status, expected.data(), static_cast<int32_t>(expected.size()));
  write_at(0, "aaaa");
  write_at(4, "bbbb");  // carries on
  char got[5] = {};
  file.Seek(1);
  file.Read(status, got, 2);  // the stream now stands at 3
  // The last write ended at 8, but the read left the stream at 3. Comparing the offset with the
  // end of that write alone would put "cccc" at 3.
  write_at(8, "cccc");        // where the last write ended, but it moved
  file.Seek(20);
  write_at(12, "hh");   // where the last write ended, but it was moved
  write_at(30, "dddd");  // further on
  write_at(2, "ee");          // back
  // "ee" went to 2 and 3, so the plain write falls on 4 and 5, over the first half of "bbbb".
  file.Write(status, "ff", 2);  // a plain write after it, at 4
  expected.replace(4, 2, "ff");
  write_at(6, "gg");  // where the plain write ended: still seeks
  EXPECT_STREQ(got, "aa");
  ASSERT_TRUE(file.Flush());
  ASSERT_TRUE(status.Ok()) << Str(status.Description());
  std::string back(expected.size(), '\0');
  file.Seek(0);
  EXPECT_EQ(file.Read(status, &back[0], static_cast<int32_t>(back.size())), static_cast<int32_t>(back.size()));
  // The image now starts "aaeeffgg" and "cccchh", then has dots up to "dddd" at 30 and six dots
  // after it.
  EXPECT_EQ(back, expected);
}

TEST(QX_File, ExistsCountsFoldersAndLockedFiles) {
  TempFolder folder;
  QX_Path locked = folder.Write("locked.krv", "x");
  HeldFile lock(locked);
  struct Case {
    QX_Path path;
    bool exists;
  } cases[] = {
      {locked, true},
      {folder.Path(), true},
      {folder / "missing.krv", false},
      {QX_Path(), false},
  };
  // A check that tried to open the file could be turned away by the lock, yet a held file must
  // count as existing. An empty path does not.
  for (const Case& c : cases) EXPECT_EQ(QXU_FileExists(c.path), c.exists) << c.path.c_str();
}

TEST(QX_File, RemoveFilesNamesWhatStays) {
  TempFolder folder;
  folder.Write("a.krv", "a");
  folder.Write("b.krv", "b");
  folder.Write("keep.txt", "k");
  QX_Path locked = folder.Write("c.krv", "c");
  {
    HeldFile lock(locked);
    QX_Status status;
    QX_StringArray names;
    QXU_RemoveFiles(status, folder.Path(), "*.krv", &names);
    EXPECT_EQ(Str(status.Description()), "Unable to remove some files: c.krv");
    // The list takes every match, c.krv included, though that one could not be removed.
    EXPECT_EQ(names.Count(), 3);
    EXPECT_FALSE(QXU_FileExists(folder / "a.krv"));
    EXPECT_TRUE(QXU_FileExists(folder / "keep.txt"));

    status.Reset();
    // Only c.krv is left to match, so this call removes nothing, and its message has no "some".
    // The trailing separator and the null list are accepted as well.
    QXU_RemoveFiles(status, folder.Path() + "\\", "*.krv", nullptr);
    EXPECT_EQ(Str(status.Description()), "Unable to remove files: c.krv");
  }
  QX_Status status;
  // The lock ended with the block above, so the same call now succeeds.
  QXU_RemoveFiles(status, folder.Path(), "*.krv", nullptr);
  EXPECT_TRUE(status.Ok());
  EXPECT_FALSE(QXU_FileExists(locked));
}

TEST(QX_File, FindFilesWithOrWithoutTrailingSeparator) {
  TempFolder folder;
  folder.Write("one.krv", "");
  folder.Write(".hidden.krv", "");
  CreateDirectoryA((folder / "sub.krv").c_str(), nullptr);
  // Both spellings of the folder must find the same entries. The subfolder counts as a match too,
  // which makes three.
  for (QX_Path dir : {folder.Path(), QX_Path(folder.Path().GetString() + "\\")}) {
    QX_StringArray names;
    EXPECT_EQ(QXU_FindFiles(names, dir, "*.krv"), 3);
    std::vector<std::string> got;
    for (int32_t i = 0; i < names.Count(); ++i) got.push_back(Str(names.GetAt(i)));
    // Sorted so that the comparison doesn't depend on the order in which entries are found.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{".hidden.krv", "one.krv", "sub.krv"}));
    QX_StringArray none;
    EXPECT_EQ(QXU_FindFiles(none, dir, "*.xyz"), 0);
  }
}

// The file's lock, released by the first pause between tries.
HeldFile* gLock = nullptr;
std::vector<uint32_t> gPauses;
// Puts a hook in place of the wait between tries: it notes the milliseconds asked for and frees
// the lock, so the next try can succeed without any real delay. The hook captures nothing and
// works through the two globals, so use one instance at a time, and declare it after the lock it
// points to.
struct ReleasingPause {
  explicit ReleasingPause(HeldFile& lock) {
    gLock = &lock;
    gPauses.clear();
  }
  QX_SeamOverride<QX_File::PauseFn> pause{QX_File::sRetryPause, [](uint32_t ms) {
                                            gPauses.push_back(ms);
                                            gLock->Release();
                                          }};
};

TEST(QX_File, DeleteAndCopyRetryWhileAFileIsLocked) {
  TempFolder folder;
  QX_Path target = folder.Write("busy.krv", "payload");
  {
    HeldFile lock(target);
    ReleasingPause pause(lock);
    QX_Status status;
    LogCapture log;
    QXU_FileCopy(status, target, folder / "copy.krv");
    EXPECT_TRUE(status.Ok()) << Str(status.Description());
    EXPECT_TRUE(log.Contains("Failed to copy; will retry; src='" + Str(target.GetString())));
    // One entry means one failed try, one wait of 1500 ms and then success.
    EXPECT_EQ(gPauses, std::vector<uint32_t>{1500});
  }
  {
    HeldFile lock(target);
    ReleasingPause pause(lock);
    QX_Status status;
    QXU_FileDelete(status, target);
    EXPECT_TRUE(status.Ok()) << Str(status.Description());
    EXPECT_FALSE(QXU_FileExists(target));
    EXPECT_EQ(gPauses, std::vector<uint32_t>{1500});
  }
  QX_Status status;
  // Deleting a file that is already gone counts as success, while copying it is an error with its
  // own message.
  QXU_FileDelete(status, target);
  EXPECT_TRUE(status.Ok());
  QXU_FileCopy(status, target, folder / "x.krv");
  EXPECT_EQ(Str(status.Description()), "Unable to copy file '" + Str(target.GetString()) + "' as it does not exist.");
}

TEST(QX_File, RemoveTreeEmptiesTheFolderButKeepsIt) {
  TempFolder folder;
  folder.Write("a.txt", "a");
  // CreateDirectoryA makes one level per call, so the parent has to come first.
  CreateDirectoryA((folder / "sub").c_str(), nullptr);
  CreateDirectoryA((folder / "sub\\deeper").c_str(), nullptr);
  folder.Write("sub\\deeper\\b.txt", "b");
  QX_Status status;
  QXU_RemoveTree(status, folder.Path());
  EXPECT_TRUE(status.Ok());
  QX_StringArray left;
  // The pattern "*" would match anything left over; the "." and ".." entries are not counted.
  EXPECT_EQ(QXU_FindFiles(left, folder.Path(), "*"), 0);
  EXPECT_TRUE(QXU_FileExists(folder.Path()));
}

TEST(QX_File, TempAndCurrentDirectories) {
  QX_Path temp = QXU_GetTempFileName("qxt");
  ASSERT_FALSE(temp.IsEmpty());
  // The name comes with a file already created under it, which is why TempFolder deletes it first.
  EXPECT_TRUE(QXU_FileExists(temp));
  EXPECT_TRUE(QX_Path(temp.GetDriveDir()) == QXU_GetTempDir());
  // The empty mode does no harm here, as the file is removed without being opened.
  QX_File(temp, "").Remove();
  EXPECT_FALSE(QXU_FileExists(temp));
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, cwd);
  EXPECT_EQ(Str(QXU_GetCurrentDir()), cwd);
}

}  // namespace

namespace {

TEST(QX_File, CreateDirectoriesMakesEveryMissingLevel) {
  TempFolder folder;
  QX_Status status;
  QX_Path deep = folder / "a\\b\\c";
  QXU_CreateDirectories(status, deep);
  EXPECT_TRUE(status.Ok()) << Str(status.Description());
  EXPECT_TRUE(QXU_FileExists(deep));
  // Repeats the call with every level present and a separator at the end.
  QXU_CreateDirectories(status, deep + "\\");
  EXPECT_TRUE(status.Ok()) << "existing levels are no failure";

  folder.Write("file", "x");
  // "file" is a plain file and can't hold a folder. The message shows the path with a trailing
  // separator, though it was passed without one.
  QXU_CreateDirectories(status, folder / "file\\sub");
  EXPECT_EQ(Str(status.Description()), "Error creating directory: " + Str((folder / "file\\sub\\").GetString()));
}

}  // namespace
