/*
 * Runs the consistency check with its report going to a file, then reads that file back into an
 * Outcome that tests can search. Run is the way in: it builds the check, copies its status and
 * error count, and gathers the lines once the check is gone.
 */
#include "ReportCheck.h"

#include "QX_DbDbTableCreate.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

ReportCheck::ReportCheck(const QX_Path& report) {
  QX_Status status;
  mReportFile.Open(status, report, "wb");
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
}

bool ReportCheck::Outcome::Has(const std::string& line) const {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string ReportCheck::Outcome::Text() const {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text + "status: " + status;
}

ReportCheck::Outcome ReportCheck::Run(const QX_Path& path, bool create, const QX_Schema& schema) {
  const QX_Path report = path.GetString() + ".txt";
  Outcome outcome;
  {
    // Lives only to the end of this block, so it is destroyed before the report is opened for
    // reading.
    ReportCheck check(report);
    QX_Status status;
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(path, create));
    check.Check(status, schema, params.Get());
    outcome.ok = status.Ok();
    outcome.status = status.Description().c_str();
    outcome.errors = check.ErrorCount();
  }
  std::ifstream in(report.c_str(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // getline takes off the LF alone, so a proper line still ends in CR here: "ok\r" passes and is
    // stored as "ok".
    EXPECT_FALSE(line.empty() || line.back() != '\r') << "line without CR LF: " << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    outcome.lines.push_back(line);
  }
  return outcome;
}
