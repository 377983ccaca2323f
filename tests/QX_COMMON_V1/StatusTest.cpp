/*
 * Exercises a status that carries a code, a description and a message id, and counts as failed
 * once a code or a description is set. The cases cover copying, clearing, keeping the first
 * failure, and filling from a system error number. Most use statuses of their own, but the thread
 * status cases change the calling thread's shared instance and depend on finding it Ok.
 */
#include "QX_Status.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(QX_Status, NewStatusIsOk) {
  QX_Status s;
  EXPECT_TRUE(s.Ok());
  EXPECT_TRUE(s.Description().IsEmpty());
  EXPECT_TRUE(s.GetMsgId().IsEmpty());
  EXPECT_EQ(s.GetCode(), 0);
  EXPECT_TRUE(s.Progress(nullptr, 1, 2));
}

TEST(QX_Status, CodeDescriptionAndMessageId) {
  QX_Status s;
  // A code alone makes the status fail, with the description still empty.
  s.SetCode(5);
  EXPECT_FALSE(s.Ok());
  EXPECT_TRUE(s.Description().IsEmpty());
  s.SetError("first", "ERR_ONE");
  // SetDesc replaces just the text; the id from SetError and the code from SetCode stay.
  s.SetDesc("second");
  EXPECT_TRUE(s.Description() == "second");
  EXPECT_TRUE(s.GetMsgId() == "ERR_ONE");
  EXPECT_EQ(s.GetCode(), 5);
  s.Reset();
  EXPECT_TRUE(s.Ok());
}

TEST(QX_Status, AssignmentCopiesOrClears) {
  QX_Status failed;
  failed.SetCode(7);
  failed.SetError("broken", "ERR_BROKEN");
  QX_Status target;
  target = failed;
  EXPECT_TRUE(target.Description() == "broken");
  EXPECT_TRUE(target.GetMsgId() == "ERR_BROKEN");
  EXPECT_EQ(target.GetCode(), 7);
  QX_Status copy(failed);
  EXPECT_EQ(copy.GetCode(), 7);
  // Assignment from an Ok status clears the failure, unlike KeepFirstError, which ignores an Ok
  // other.
  target = QX_Status();
  EXPECT_TRUE(target.Ok());
  target = target;
  EXPECT_TRUE(target.Ok());
}

TEST(QX_Status, KeepFirstErrorLeavesAnEarlierFailureAlone) {
  QX_Status first;
  first.SetCode(7);
  first.SetError("first", "ERR_FIRST");
  QX_Status later("later");
  const QX_Status ok;
  struct Case {
    const char* name;
    // The rows refer to the statuses above, so those must outlive the table.
    const QX_Status& before;
    bool fromStatus;
    const QX_Status& other;
    const char* desc;
    const char* wantDesc;
    const char* wantMsgId;
    int32_t wantCode;
  } cases[] = {
      {"an Ok status takes the text", ok, false, ok, "later", "later", "", 0},
      {"a failed status keeps its own", first, false, ok, "later", "first", "ERR_FIRST", 7},
      {"an Ok status takes the other's whole failure", ok, true, first, nullptr, "first", "ERR_FIRST", 7},
      {"a failed status keeps its own over another's", first, true, later, nullptr, "first", "ERR_FIRST", 7},
      {"an Ok other does not clear a failure", first, true, ok, nullptr, "first", "ERR_FIRST", 7},
      {"an Ok other leaves an Ok status Ok", ok, true, ok, nullptr, "", "", 0},
  };
  for (const Case& c : cases) {
    // Works on a copy, since several rows share the same starting status.
    QX_Status s(c.before);
    if (c.fromStatus)
      s.KeepFirstError(c.other);
    else
      s.KeepFirstError(c.desc);
    // An empty wantDesc marks a row whose status must end up Ok.
    EXPECT_EQ(s.Ok(), *c.wantDesc == '\0') << c.name;
    EXPECT_STREQ(s.Description().c_str(), c.wantDesc) << c.name;
    EXPECT_STREQ(s.GetMsgId().c_str(), c.wantMsgId) << c.name;
    EXPECT_EQ(s.GetCode(), c.wantCode) << c.name;
  }
}

TEST(QX_Status, EmptyDescriptionIsAnAssertion) {
  AssertCapture asserts;
  QX_Status s;
  s.SetDesc("");
  ASSERT_EQ(asserts.Count(), 1u);
  EXPECT_EQ(asserts.Expressions()[0], "!status_desc.IsEmpty()");
}

TEST(QX_Status, ThreadStatusIsPerThreadAndTakenOver) {
  QX_Status* mine = &QXU_ThreadStatus();
  EXPECT_EQ(mine, &QXU_ThreadStatus());
  QX_Status* theirs = nullptr;
  // The join must come first: it ends the write to theirs before the comparison reads it.
  std::thread([&theirs] { theirs = &QXU_ThreadStatus(); }).join();
  EXPECT_NE(mine, theirs);

  QX_Status given;
  // The result tells whether given is failed after the call: false while both are Ok, true for its
  // own failure or one taken over from the thread.
  EXPECT_FALSE(QXU_TakeThreadStatus(given));
  given.SetDesc("already failed");
  EXPECT_TRUE(QXU_TakeThreadStatus(given));
  EXPECT_TRUE(given.Description() == "already failed");

  given.Reset();
  QXU_ThreadStatus().SetDesc("from the parser");
  EXPECT_TRUE(QXU_TakeThreadStatus(given));
  EXPECT_TRUE(given.Description() == "from the parser");
  EXPECT_TRUE(QXU_ThreadStatus().Ok());
}

TEST(QX_Status, SystemErrorText) {
  QX_Status s;
  QXU_StatusFromSystemError(s, 2);  // file not found
  EXPECT_FALSE(s.Ok());
  EXPECT_EQ(s.GetCode(), 2);
  EXPECT_FALSE(s.Description().IsEmpty());
}

}  // namespace
