// The company schema names its qbXML elements after the US edition; the
// Canadian edition has a province instead of a state, tax codes instead of
// sales tax codes, and none of the sales tax items, customer tax codes on
// documents or 1099 eligibility; its tax code list answers the query of the
// sales tax codes. The push writes a Canadian company's
// requests and the pull reads its answers through these counterparts, so
// the two agree.
#pragma once
#include "QX_String.h"

#include <cstdint>

class AP_CanadianElements {
 public:
  // True for a field of the table (its element tag inside aggregate) that
  // a Canadian request must leave out.
  static bool LeftOut(int32_t tableId, const QX_String& aggregate, const QX_String& tag);
  // The Canadian name of a US element or aggregate; the name itself when
  // both editions use it.
  static QX_String Canadian(const QX_String& name);
  // The US name of a Canadian element or aggregate; null when there is no
  // other.
  static const char* UsName(const char* name);
};
