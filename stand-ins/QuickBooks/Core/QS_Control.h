// The scripted behaviour of one company, read from the control file beside
// the company file (format in docs/quickbooks-stand-in.md): the qbXML version
// list to report, whether the file is open in single-user mode, and failures
// to give from named calls for a number of attempts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class QS_Control {
 public:
  enum class Versions { kList, kNull, kEmpty };
  struct Fault {
    std::string call;       // "BeginSession", "ProcessRequest", ...
    uint32_t hresult = 0;   // the HRESULT to return
    bool nullResult = false;  // S_OK with a null out value instead
    bool answer = false;      // S_OK with the text of the file named by message
    bool exit = false;        // processed and committed, then the process ends unanswered
    int count = 0;          // attempts still to fail
    std::string message;    // the IErrorInfo text; empty: the usual text
  };
  // Attempts of a call that go through before its faults apply.
  struct Pass {
    std::string call;
    int count = 0;
  };

  QS_Control();

  Versions versionsKind;
  std::vector<std::string> versions;
  bool singleUser;
  std::vector<Fault> faults;
  std::vector<Pass> passes;

  bool Parse(const std::string& text, std::string& error);
  std::string Format() const;

  // The control of a company: its control file, or the defaults without one.
  static bool Read(const std::string& companyPath, QS_Control& control, std::string& error);
  // When a failure of the call is due, copies it to due, lowers its count and
  // writes the file back, all under the company's lock. due->count is 0 when
  // nothing is due; a pass of the call still due is counted down instead.
  static bool TakeFault(const std::string& companyPath, const std::string& call, Fault* due, std::string& error);
};
