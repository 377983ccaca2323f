// Drops every record of an answer message after its first (QBXML,
// QBXMLMsgsRs, message, record) as the parser reads it, counting them, so
// that an answer repeating the one record it is due costs no memory.
#pragma once
#include "QXXML_ElementSink.h"

#include <cstdint>

class AP_QbExtraRecords : public QXXML::ElementSink {
 public:
  bool Closed(QXXML::Node* element, QXXML::Node* const* ancestors, int32_t depth) override;
  int32_t Dropped() const { return mDropped; }

 private:
  int32_t mDropped = 0;
};
