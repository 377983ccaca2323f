// The consistency check as the tests run it: its report in a file beside
// the database file, read back line by line after the check.
#pragma once
#include "QX_DbCheck.h"
#include "QX_Path.h"

#include <cstdint>
#include <string>
#include <vector>

class QX_Schema;

class ReportCheck : public QX_DbCheck {
 public:
  explicit ReportCheck(const QX_Path& report);

  struct Outcome {
    bool ok = false;
    std::string status;
    int32_t errors = 0;
    std::vector<std::string> lines;

    bool Has(const std::string& line) const;
    // The report and the status, for failure messages.
    std::string Text() const;
  };

  // Checks every table of the schema in the file, the report going to the
  // file's path with ".txt" added; every report line must end in CR LF.
  static Outcome Run(const QX_Path& path, bool create, const QX_Schema& schema);
};
