#include "QS_Control.h"
#include "QS_TestCompany.h"

#include <gtest/gtest.h>

namespace {

TEST(QS_Control, ReadsEveryKindOfLineAndWritesThemBack) {
  QS_Control control;
  std::string error;
  // A fault line holds the method, what happens, a count and, where needed, a text. The error code
  // is read with or without 0x; the words null and answer stand in its place for the other two
  // kinds.
  ASSERT_TRUE(control.Parse("# scripted\nversions: CA1.1, CA2.0\nsingle-user: no\n"
                            "fault: BeginSession 0x80040408 3\n"
                            "fault: ProcessRequest null 1\n"
                            "fault: OpenConnection 8004041C 2 QuickBooks is busy\n"
                            "fault: ProcessRequest answer 1 status1.xml\n"
                            "pass: ProcessRequest 4\n",
                            error))
      << error;
  EXPECT_EQ(control.versionsKind, QS_Control::Versions::kList);
  EXPECT_EQ(control.versions, (std::vector<std::string>{"CA1.1", "CA2.0"}));
  ASSERT_EQ(control.faults.size(), 4u);
  EXPECT_TRUE(control.faults[3].answer);
  // For an answer fault the message field holds the file name instead of an error text.
  EXPECT_EQ(control.faults[3].message, "status1.xml");
  ASSERT_EQ(control.passes.size(), 1u);
  EXPECT_EQ(control.passes[0].count, 4);
  EXPECT_EQ(control.faults[0].hresult, 0x80040408u);
  EXPECT_EQ(control.faults[0].count, 3);
  EXPECT_TRUE(control.faults[1].nullResult);
  EXPECT_EQ(control.faults[2].hresult, 0x8004041Cu);
  EXPECT_EQ(control.faults[2].message, "QuickBooks is busy");
  EXPECT_FALSE(control.singleUser);

  QS_Control again;
  ASSERT_TRUE(again.Parse(control.Format(), error)) << error;
  // Compares the texts of both rounds, so Format must write lines that Parse accepts and that come
  // out the same again.
  EXPECT_EQ(again.Format(), control.Format());
}

TEST(QS_Control, VersionListsMayBeNullOrEmpty) {
  struct Case {
    const char* line;
    QS_Control::Versions kind;
    // Names may be separated by commas or blanks. Without a versions line the list isn't empty but
    // holds five versions.
    size_t count;
  } cases[] = {{"versions: null", QS_Control::Versions::kNull, 0},
               {"versions: empty", QS_Control::Versions::kEmpty, 0},
               {"versions: UK2.0 UK3.0", QS_Control::Versions::kList, 2},
               {"# none", QS_Control::Versions::kList, 5}};
  for (const Case& c : cases) {
    QS_Control control;
    std::string error;
    ASSERT_TRUE(control.Parse(c.line, error)) << error;
    EXPECT_EQ(control.versionsKind, c.kind) << c.line;
    EXPECT_EQ(control.versions.size(), c.count) << c.line;
  }
}

TEST(QS_Control, RefusesLinesItDoesNotUnderstand) {
  for (const char* text : {"fault: BeginSession", "fault: BeginSession xyz 1", "fault: BeginSession 0 1",
                           "fault: BeginSession 0x80040408 -1", "fault: ProcessRequest answer 1",
                           "fault: BeginSession answer 1 reply.xml", "pass: ProcessRequest", "pass: BeginSession -2",
                           "single-user: maybe", "colour: red"}) {
    QS_Control control;
    std::string error;
    EXPECT_FALSE(control.Parse(std::string("versions: 3.0\n") + text, error)) << text;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

TEST(QS_Control, TakingAFaultCountsItDownInTheFile) {
  QS_TestCompany company;
  company.Control("fault: BeginSession 0x80040408 2\nfault: ProcessRequest 0x80040400 1\n");
  std::vector<uint32_t> taken;
  for (int attempt = 0; attempt < 3; ++attempt) {
    QS_Control::Fault fault;
    std::string error;
    ASSERT_TRUE(QS_Control::TakeFault(company.Path(), "BeginSession", &fault, error)) << error;
    // TakeFault also returns true when there is nothing to take; a count of 0 then tells that the
    // call goes through, recorded here as 0.
    taken.push_back(fault.count ? fault.hresult : 0);
  }
  EXPECT_EQ(taken, (std::vector<uint32_t>{0x80040408u, 0x80040408u, 0}));
  // Taking the faults of one method must leave the lines of another as they were.
  EXPECT_NE(company.ReadFile(".control").find("fault: ProcessRequest 0x80040400 1"), std::string::npos);

  // Passes go first: the third attempt fails, the fourth goes through.
  company.Control("pass: ProcessRequest 2\nfault: ProcessRequest 0x80040400 1\n");
  taken.clear();
  for (int attempt = 0; attempt < 4; ++attempt) {
    QS_Control::Fault fault;
    std::string error;
    ASSERT_TRUE(QS_Control::TakeFault(company.Path(), "ProcessRequest", &fault, error)) << error;
    taken.push_back(fault.count ? fault.hresult : 0);
  }
  EXPECT_EQ(taken, (std::vector<uint32_t>{0, 0, 0x80040400u, 0}));

  // No control text is written for this company, which has to mean no fault, not an error.
  QS_TestCompany plain;
  QS_Control::Fault fault;
  std::string error;
  EXPECT_TRUE(QS_Control::TakeFault(plain.Path(), "BeginSession", &fault, error));
  EXPECT_EQ(fault.count, 0);
}

}  // namespace
