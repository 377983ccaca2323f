/*
 * Reads a dialect from its version text and decides which tagged layout elements it has.
 * QS_RecordLayout relies on Has to cut one shared layout down to a single dialect.
 */
#include "QS_Dialect.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

// The dialect is set only on success; a refused text leaves it as it was.
bool QS_Dialect::Parse(const std::string& text, QS_Dialect& dialect) {
  bool canadian = text.compare(0, 2, "CA") == 0;
  std::string number = text.substr(canadian ? 2 : 0);
  // digits "." digits
  size_t dot = number.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == number.size()) return false;
  // Only the first dot is exempt, so "2.0.1" is refused at its second one.
  for (size_t i = 0; i < number.size(); ++i) {
    if (i != dot && !std::isdigit(static_cast<unsigned char>(number[i]))) return false;
  }
  dialect = QS_Dialect(std::strtod(number.c_str(), nullptr), canadian);
  return true;
}

// One failing tag is enough to say no, and an empty list passes.
bool QS_Dialect::Has(const std::string& tags) const {
  size_t start = 0;
  while (start < tags.size()) {
    size_t end = tags.find(',', start);
    if (end == std::string::npos) end = tags.size();
    std::string tag = tags.substr(start, end - start);
    start = end + 1;
    if (tag == "us" && mCanadian) return false;
    if (tag == "ca" && !mCanadian) return false;
    // Versions compare in tenths: 2.1 is not below 2.1 however it rounds.
    int version = static_cast<int>(mVersion * 10 + 0.5);
    // "<3.0" keeps 2.1, as 21 is below 30, and drops 3.0, as 30 is not.
    if (!tag.empty() && tag[0] == '<' && version >= static_cast<int>(std::strtod(tag.c_str() + 1, nullptr) * 10 + 0.5)) {
      return false;
    }
    if (!tag.empty() && std::isdigit(static_cast<unsigned char>(tag[0])) &&
        version < static_cast<int>(std::strtod(tag.c_str(), nullptr) * 10 + 0.5)) {
      return false;
    }
  }
  return true;
}

std::string QS_Dialect::Name() const {
  char text[16];
  std::snprintf(text, sizeof text, "%s%.1f", mCanadian ? "CA" : "", mVersion);
  return text;
}
