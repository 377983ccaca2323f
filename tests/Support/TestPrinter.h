// A PostScript printer of the test run (PR_FilePrinter.h), added to Wine's
// spooler in-process, its port a file under the build folder. It is the
// default printer while alive, so the print dialog offers it; the job's
// PostScript stays in the port file (build/printouts/<name>.ps), which
// scripts/test renders for people to see.
#pragma once
#include "PR_FilePrinter.h"

#include <string>

using TestPage = PR_Page;

// Receipt paper at 200 dpi either side of 2.5 inches: 500 and 502 or 503
// device units wide.
const TestPage kReceipt180 = {180, 720, 200, 9};
const TestPage kReceipt181 = {181, 720, 200, 9};

class TestPrinter {
 public:
  // name becomes the printer's and the port file's name; a test passes its
  // own name (TestName()) so that every job's file is told apart. A name
  // serves one printer per process: the driver keeps what it read of a
  // printer until the process ends.
  TestPrinter(const std::string& name, const TestPage& page);
  ~TestPrinter();
  TestPrinter(const TestPrinter&) = delete;
  TestPrinter& operator=(const TestPrinter&) = delete;

  bool Installed() const { return mProblem.Ok(); }
  // What went wrong while installing, for the test's failure message.
  std::string Problem() const { return mProblem.Description().c_str(); }
  const std::string& Name() const { return mName; }
  // Windows path of the port file.
  const std::string& PortFile() const { return mPort; }
  // The PostScript of the printed jobs; empty while there is none.
  std::string Output() const;

 private:
  std::string mName, mPort;
  QX_Status mProblem;
};

// The running test's name as "Suite.Test", fit for a file name.
std::string TestName();
