/*
 * Translates element names through one table of pairs, read left to right by Canadian and right to
 * left by UsName, so a new pair works both ways. LeftOut is asked with US names and decides apart
 * from that table which fields are dropped.
 */
#include "AP_CanadianElements.h"

#include <cstring>

namespace {

const struct {
  const char *us, *canadian;
} kCounterparts[] = {{"State", "Province"},
                     {"SalesTaxCodeRef", "TaxCodeRef"},
                     {"SalesTaxCodeQueryRq", "TaxCodeQueryRq"},
                     {"SalesTaxCodeQueryRs", "TaxCodeQueryRs"},
                     {"SalesTaxCodeRet", "TaxCodeRet"}};

// Item tables: before qbXML CA3.0 an item carries no tax code.
bool IsItemTable(int32_t tableId) { return tableId == 2900 || tableId == 3500 || tableId == 4900; }

bool Is(const QX_String& text, const char* other) { return strcmp(text.c_str(), other) == 0; }

}  // namespace

bool AP_CanadianElements::LeftOut(int32_t tableId, const QX_String& aggregate, const QX_String& tag) {
  // SalesTaxCodeRef goes only from the three item tables; elsewhere it stays, and Canadian turns
  // it into TaxCodeRef.
  return Is(aggregate, "ItemSalesTaxRef") || Is(aggregate, "CustomerSalesTaxCodeRef") ||
         Is(tag, "IsVendorEligibleFor1099") || (IsItemTable(tableId) && Is(aggregate, "SalesTaxCodeRef"));
}

QX_String AP_CanadianElements::Canadian(const QX_String& name) {
  for (const auto& pair : kCounterparts) {
    if (Is(name, pair.us)) return pair.canadian;
  }
  return name;
}

const char* AP_CanadianElements::UsName(const char* name) {
  for (const auto& pair : kCounterparts) {
    // A null name matches no pair.
    if (name && strcmp(name, pair.canadian) == 0) return pair.us;
  }
  return nullptr;
}
