// The shape of the records QuickBooks returns for the objects the stand-in
// adds and changes: the children of each "...Ret" element in the order of
// the qbXML 3.0 reference, and the lists a reference element may name.
#pragma once
#include <string>
#include <vector>

class QS_RecordLayout {
 public:
  // The children of a record kind ("InvoiceRet") or of an aggregate that a
  // modify changes element by element ("BillAddress"); "*lines" stands where
  // the line records go. Empty for a kind without a layout.
  static const std::vector<std::string>& Order(const std::string& retName);
  // The record kinds a reference ("CustomerRef") inside a record of the
  // owner kind may name.
  static std::vector<std::string> RefTargets(const std::string& refName, const std::string& ownerRetName);
  // The longest name QuickBooks keeps for the list, 0 when not limited here.
  static size_t NameLimit(const std::string& retName);
  static bool IsItem(const std::string& retName);
  static const std::vector<std::string>& ItemKinds();
};
