/*
 * Loads a company's control file into a QS_Control, writes it back as text, and hands out its
 * scripted failures one call at a time. Read starts from the defaults and lets Parse replace them
 * line by line. TakeFault runs the whole cycle: read, count one entry down, write the Format text
 * back. The remaining counts therefore live in the file and not in memory, and every process that
 * opens the same company draws on the same counts.
 */
#include "QS_Control.h"

#include "QS_File.h"
#include "QS_FileLock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// What QuickBooks 2004 (US) reports.
const char* const kDefaultVersions[] = {"1.0", "1.1", "2.0", "2.1", "3.0"};

// Carriage returns count as blanks, because QS_File::Read hands over the raw bytes and getline
// splits at the line feed only. A text of nothing but blanks gives an empty string.
std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return std::string();
  return text.substr(begin, text.find_last_not_of(" \t\r") + 1 - begin);
}

}  // namespace

QS_Control::QS_Control()
    : versionsKind(Versions::kList),
      versions(std::begin(kDefaultVersions), std::end(kDefaultVersions)),
      singleUser(true) {}

// The reset makes the result depend on this text alone. After a failure the lines before the bad
// one have already been applied.
bool QS_Control::Parse(const std::string& text, std::string& error) {
  *this = QS_Control();
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    size_t colon = line.find(':');
    // Without a colon, substr takes the whole line as the key and the value stays empty.
    std::string key = Trim(line.substr(0, colon));
    std::string value = colon == std::string::npos ? std::string() : Trim(line.substr(colon + 1));
    std::istringstream words(value);
    if (key == "versions") {
      std::replace(value.begin(), value.end(), ',', ' ');
      // The stream was filled before the commas were replaced, so it has to be loaded again: "1.0,
      // 2.0" then reads as two words.
      words.str(value);
      versions.clear();
      versionsKind = value == "null" ? Versions::kNull : value == "empty" ? Versions::kEmpty : Versions::kList;
      for (std::string word; versionsKind == Versions::kList && words >> word;) versions.push_back(word);
      continue;
    }
    if (key == "single-user" && (value == "yes" || value == "no")) {
      singleUser = value == "yes";
      continue;
    }
    if (key == "fault") {
      Fault fault;
      std::string code;
      char* end = nullptr;
      // Three words come first and the rest of the line is the message: "BeginSession 0x80004005 2
      // No file" fails two attempts with the text "No file".
      if (words >> fault.call >> code >> fault.count && fault.count >= 0) {
        fault.nullResult = code == "null";
        fault.answer = code == "answer" && fault.call == "ProcessRequest";
        fault.exit = code == "exit" && fault.call == "ProcessRequest";
        const bool scripted = fault.nullResult || fault.answer || fault.exit;
        // For a scripted code end stays null, so the check below must test scripted before it
        // looks at end.
        fault.hresult = scripted ? 0 : static_cast<uint32_t>(std::strtoul(code.c_str(), &end, 16));
        std::getline(words, fault.message);
        fault.message = Trim(fault.message);
        // A hex code must be used up to its last character and not be zero. "answer" for a call
        // other than ProcessRequest stops at the "n" and is refused.
        if ((scripted || (end && *end == '\0' && fault.hresult != 0)) && (!fault.answer || !fault.message.empty())) {
          faults.push_back(fault);
          continue;
        }
      }
    }
    if (key == "pass") {
      Pass pass;
      if (words >> pass.call >> pass.count && pass.count >= 0) {
        passes.push_back(pass);
        continue;
      }
    }
    error = "control file line " + std::to_string(number) + " is not understood: " + line;
    return false;
  }
  return true;
}

// Writes what Parse can read again. Only parsed values are kept, so comment lines and blank lines
// do not survive a countdown.
std::string QS_Control::Format() const {
  std::string text = "versions:";
  if (versionsKind == Versions::kNull) text += " null";
  if (versionsKind == Versions::kEmpty) text += " empty";
  for (const std::string& version : versions) text += " " + version;
  text += std::string("\nsingle-user: ") + (singleUser ? "yes" : "no") + "\n";
  for (const Fault& fault : faults) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(fault.hresult));
    text += "fault: " + fault.call + " " + (fault.nullResult ? "null" : fault.answer ? "answer" : fault.exit ? "exit" : code) + " " +
            std::to_string(fault.count);
    if (!fault.message.empty()) text += " " + fault.message;
    text += "\n";
  }
  for (const Pass& pass : passes) text += "pass: " + pass.call + " " + std::to_string(pass.count) + "\n";
  return text;
}

bool QS_Control::Read(const std::string& companyPath, QS_Control& control, std::string& error) {
  std::string path = companyPath + ".control";
  control = QS_Control();
  if (!QS_File::Exists(path)) return true;
  std::string text;
  return QS_File::Read(path, text, error) && control.Parse(text, error);
}

bool QS_Control::TakeFault(const std::string& companyPath, const std::string& call, Fault* due,
                           std::string& error) {
  *due = Fault();
  // Held until return, so that two processes cannot read the same count and both use it up.
  QS_FileLock lock(companyPath);
  QS_Control control;
  if (!Read(companyPath, control, error)) return false;
  // Passes are used up before any fault is looked at. With "pass: BeginSession 2" and a
  // BeginSession fault of count 1, the first two attempts go through, the third fails and the
  // fourth goes through again.
  for (Pass& pass : control.passes) {
    if (pass.call == call && pass.count > 0) {
      --pass.count;
      return QS_File::WriteAtomic(companyPath + ".control", control.Format(), error);
    }
  }
  for (Fault& fault : control.faults) {
    if (fault.call == call && fault.count > 0) {
      *due = fault;
      // Lowered only after the copy, so due->count is at least 1 whenever a fault is due.
      --fault.count;
      return QS_File::WriteAtomic(companyPath + ".control", control.Format(), error);
    }
  }
  return true;
}
