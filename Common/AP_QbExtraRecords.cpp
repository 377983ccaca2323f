/*
 * Counts each element closing at record depth that is not its message's first child.
 */
#include "AP_QbExtraRecords.h"

#include "QXXML_Node.h"

bool AP_QbExtraRecords::Closed(QXXML::Node* element, QXXML::Node* const* ancestors, int32_t depth) {
  if (depth != 3 || ancestors[2]->FirstChild() == element) return false;
  ++mDropped;
  return true;
}
