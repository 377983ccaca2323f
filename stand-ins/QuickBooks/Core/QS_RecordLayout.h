// The shape of the records QuickBooks returns: the children of each "...Ret"
// element and aggregate in the order of the qbXML references, per dialect,
// and the lists a reference element may name.
#pragma once
#include "QS_Dialect.h"

#include <climits>
#include <string>
#include <unordered_map>
#include <vector>

class QS_RecordLayout {
 public:
  // The children a stored record kind ("InvoiceRet") or aggregate
  // ("BillAddress") may have, in the order of the newest US and Canadian
  // references; "*lines" stands where the line records go. Empty for a kind
  // without a layout.
  static const std::vector<std::string>& Order(const std::string& retName);
  static bool HasLayout(const std::string& name);

  // The places of children in an answer of the dialect: the positions in
  // the parent's layout, kAbsent for an element of the layout that the
  // dialect lacks, kUnknown for one the layout does not name (or a parent
  // without a layout). Lines ("...LineRet", "...LineGroupRet") take the
  // place of "*lines".
  using Ranks = std::unordered_map<std::string, int>;
  static constexpr int kAbsent = -1;
  static constexpr int kUnknown = INT_MAX;
  static const Ranks& AnswerRanks(const std::string& parentName, const QS_Dialect& dialect);
  static int Rank(const Ranks& ranks, const std::string& childName);
  // The record kinds a reference ("CustomerRef") inside a record of the
  // owner kind may name.
  static std::vector<std::string> RefTargets(const std::string& refName, const std::string& ownerRetName);
  // The other elements of the choice the element belongs to ("PricePercent"
  // for "Price"); empty when it is not part of one.
  static std::vector<std::string> Alternatives(const std::string& name);
  // The children an aggregate must hold ("AccountRef" of "SalesOrPurchase").
  static std::vector<std::string> Required(const std::string& aggregate);
  // The longest name QuickBooks keeps for the list, 0 when not limited here.
  static size_t NameLimit(const std::string& retName);
  static bool IsItem(const std::string& retName);
  static const std::vector<std::string>& ItemKinds();
};
