// The qbXML a request is written in: the version number of its prolog and
// whether it is the Canadian edition's ("CA2.0", "CA3.0"). Grammar and
// record layouts are written once, with elements that only some dialects
// have marked by a tag list after the name: "State[us]", "Province[ca]",
// "OwnerID[2.0]" (from that version on), "Notes[<3.0]" (before it);
// "TaxCodeRef[ca,2.0]" needs every tag.
#pragma once
#include <string>

class QS_Dialect {
 public:
  QS_Dialect(double version = 3.0, bool canadian = false) : mVersion(version), mCanadian(canadian) {}

  // "3.0", "1.1", "CA2.0"; false for any other text.
  static bool Parse(const std::string& text, QS_Dialect& dialect);

  // Whether this dialect has an element of that tag list (the text between
  // the brackets; empty: every dialect).
  bool Has(const std::string& tags) const;

  // "CA2.0", "3.0"
  std::string Name() const;
  double Version() const { return mVersion; }
  bool Canadian() const { return mCanadian; }

 private:
  double mVersion;
  bool mCanadian;
};
