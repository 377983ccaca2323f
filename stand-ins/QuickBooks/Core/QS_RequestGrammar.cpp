#include "QS_RequestGrammar.h"

#include <cctype>
#include <climits>

namespace {

const char kListQuery[] = "(ListID+ | FullName+ | MaxReturned? ActiveStatus?)";
const char kDataExtListQuery[] = "(ListID+ | FullName+ | MaxReturned? ActiveStatus?) OwnerID*";
const char kTransactionQuery[] = "(TxnID+ | MaxReturned? TxnDateRangeFilter?) IncludeLineItems? OwnerID*";

// Lists without data extensions, lists with them, and transactions.
const char* const kPlainLists[] = {"Account",       "Class",           "JobType",      "PaymentMethod",
                                   "SalesRep",      "SalesTaxCode",    "ShipMethod",   "StandardTerms",
                                   "DateDrivenTerms", "CustomerType",  "CustomerMsg",  "VendorType"};
const char* const kDataExtLists[] = {"Customer",        "Vendor",      "ItemSalesTax", "ItemSalesTaxGroup",
                                     "ItemDiscount",    "ItemOtherCharge", "ItemPayment", "ItemSubtotal",
                                     "ItemGroup",       "ItemInventory", "ItemService", "ItemNonInventory",
                                     "ItemInventoryAssembly"};
// ItemQueryRq answers the items of every type.
const char* const kItemRecords[] = {"ItemServiceRet",    "ItemNonInventoryRet",      "ItemOtherChargeRet",
                                    "ItemInventoryRet",  "ItemInventoryAssemblyRet", "ItemSubtotalRet",
                                    "ItemDiscountRet",   "ItemPaymentRet",           "ItemSalesTaxRet",
                                    "ItemSalesTaxGroupRet", "ItemGroupRet"};
const char* const kTransactions[] = {"Invoice", "Estimate", "CreditMemo", "PurchaseOrder"};

bool IsDigits(const std::string& text, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i) {
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

bool IsGuid(const std::string& text) {
  static const char kPattern[] = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
  if (text.size() != sizeof kPattern - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool ok = kPattern[i] == 'x' ? std::isxdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == kPattern[i];
    if (!ok) return false;
  }
  return true;
}

}  // namespace

QS_RequestGrammar::QS_RequestGrammar() {
  mRequests["CompanyQueryRq"] = Request{Kind::kCompany, {"CompanyRet"}, 1.0};
  AddElement("CompanyQueryRq", "");
  for (const char* list : kPlainLists) {
    mRequests[std::string(list) + "QueryRq"] = Request{Kind::kList, {std::string(list) + "Ret"}, 1.0};
    AddElement(std::string(list) + "QueryRq", kListQuery);
  }
  for (const char* list : kDataExtLists) {
    mRequests[std::string(list) + "QueryRq"] = Request{Kind::kList, {std::string(list) + "Ret"}, 1.0};
    AddElement(std::string(list) + "QueryRq", kDataExtListQuery);
  }
  mRequests["ItemQueryRq"] = Request{Kind::kList, {std::begin(kItemRecords), std::end(kItemRecords)}, 1.0};
  AddElement("ItemQueryRq", kDataExtListQuery);
  mRequests["ItemInventoryAssemblyQueryRq"].sinceVersion = 2.0;
  mSince["ItemInventoryAssemblyQueryRq"] = 2.0;
  for (const char* transaction : kTransactions) {
    mRequests[std::string(transaction) + "QueryRq"] =
        Request{Kind::kTransaction, {std::string(transaction) + "Ret"}, 1.0};
    AddElement(std::string(transaction) + "QueryRq", kTransactionQuery);
  }
  for (auto& request : mRequests) mElements[request.first].attributes["requestID"] = {};

  AddElement("QBXML", "QBXMLMsgsRq");
  AddElement("QBXMLMsgsRq", "");
  Particle anyRequest;
  anyRequest.min = 0;
  anyRequest.max = INT_MAX;
  for (auto& request : mRequests) anyRequest.alternatives.push_back({Particle{request.first, {}, 1, 1}});
  mElements["QBXMLMsgsRq"].content = {anyRequest};
  mElements["QBXMLMsgsRq"].attributes["onError"] = {"stopOnError", "continueOnError", "rollbackOnError"};
  mElements["QBXMLMsgsRq"].requiredAttributes = {"onError"};
  AddElement("TxnDateRangeFilter", "FromTxnDate? ToTxnDate?");

  mLeaves = {{"ListID", Leaf::kId},         {"TxnID", Leaf::kId},
             {"FullName", Leaf::kText},     {"MaxReturned", Leaf::kInteger},
             {"ActiveStatus", Leaf::kActiveStatus}, {"FromTxnDate", Leaf::kDate},
             {"ToTxnDate", Leaf::kDate},    {"IncludeLineItems", Leaf::kBool},
             {"OwnerID", Leaf::kOwnerId}};
  mSince["OwnerID"] = 2.0;
}

void QS_RequestGrammar::AddElement(const std::string& name, const char* model) {
  mElements[name].content = ParseModel(model);
}

// model := item*; item := (Name | "(" model ("|" model)* ")") ["?" | "*" | "+"]
QS_RequestGrammar::Sequence QS_RequestGrammar::ParseModel(const char*& model) {
  Sequence sequence;
  for (;;) {
    while (*model == ' ') ++model;
    if (!*model || *model == ')' || *model == '|') return sequence;
    Particle particle;
    if (*model == '(') {
      do {
        ++model;
        particle.alternatives.push_back(ParseModel(model));
      } while (*model == '|');
      if (*model == ')') ++model;
    } else {
      while (std::isalnum(static_cast<unsigned char>(*model))) particle.name += *model++;
    }
    if (*model == '?') particle.min = 0;
    if (*model == '*') particle.min = 0, particle.max = INT_MAX;
    if (*model == '+') particle.max = INT_MAX;
    if (*model == '?' || *model == '*' || *model == '+') ++model;
    sequence.push_back(particle);
  }
}

const QS_RequestGrammar::Request* QS_RequestGrammar::FindRequest(const std::string& name) const {
  auto found = mRequests.find(name);
  return found == mRequests.end() ? nullptr : &found->second;
}

bool QS_RequestGrammar::MatchParticle(const Particle& particle, const std::vector<QS_XmlDoc::NodeId>& children,
                                      size_t& position, const QS_XmlDoc& doc) const {
  if (!particle.name.empty()) {
    if (position >= children.size() || doc.Name(children[position]) != particle.name) return false;
    ++position;
    return true;
  }
  // qbXML's choices are decided by their first element: the alternative that
  // consumes something wins, one that may be empty is the fallback.
  bool emptyMatch = false;
  for (const Sequence& alternative : particle.alternatives) {
    size_t trial = position;
    if (MatchSequence(alternative, children, trial, doc)) {
      if (trial > position) {
        position = trial;
        return true;
      }
      emptyMatch = true;
    }
  }
  return emptyMatch;
}

bool QS_RequestGrammar::MatchSequence(const Sequence& sequence, const std::vector<QS_XmlDoc::NodeId>& children,
                                      size_t& position, const QS_XmlDoc& doc) const {
  for (const Particle& particle : sequence) {
    int count = 0;
    while (count < particle.max) {
      size_t before = position;
      if (!MatchParticle(particle, children, position, doc)) break;
      ++count;
      if (position == before) break;
    }
    if (count < particle.min) return false;
  }
  return true;
}

bool QS_RequestGrammar::CheckLeaf(Leaf leaf, const std::string& text) {
  switch (leaf) {
    case Leaf::kId:
      return !text.empty() && text.size() <= 36 && text.find_first_of(" \t\r\n") == std::string::npos;
    case Leaf::kText:
      return !text.empty() && text.size() <= 209;
    case Leaf::kInteger:
      return !text.empty() && text.size() <= 9 && IsDigits(text, 0, text.size());
    case Leaf::kDate:
      return text.size() == 10 && IsDigits(text, 0, 4) && text[4] == '-' && IsDigits(text, 5, 2) &&
             text[7] == '-' && IsDigits(text, 8, 2) && text.substr(5, 2) >= "01" && text.substr(5, 2) <= "12" &&
             text.substr(8, 2) >= "01" && text.substr(8, 2) <= "31";
    case Leaf::kBool:
      return text == "true" || text == "false";
    case Leaf::kActiveStatus:
      return text == "ActiveOnly" || text == "InactiveOnly" || text == "All";
    case Leaf::kOwnerId:
      return text == "0" || IsGuid(text);
  }
  return false;
}

bool QS_RequestGrammar::CheckElement(const QS_XmlDoc& doc, QS_XmlDoc::NodeId node, double version,
                                     std::string& reason) const {
  const std::string& name = doc.Name(node);
  auto since = mSince.find(name);
  if (since != mSince.end() && version < since->second) {
    reason = "<" + name + "> does not exist in the qbXML version of the prolog";
    return false;
  }
  auto element = mElements.find(name);
  auto leaf = mLeaves.find(name);
  if (element == mElements.end() && leaf == mLeaves.end()) {
    reason = "unknown element <" + name + ">";
    return false;
  }
  const auto* attributes = doc.Attributes(node);
  if (attributes) {
    for (const auto& attribute : *attributes) {
      if (element == mElements.end() || !element->second.attributes.count(attribute.first)) {
        reason = "unknown attribute " + attribute.first + " of <" + name + ">";
        return false;
      }
      const auto& allowed = element->second.attributes.at(attribute.first);
      bool valid = allowed.empty();
      for (const std::string& value : allowed) valid = valid || value == attribute.second;
      if (!valid) {
        reason = "attribute " + attribute.first + " of <" + name + "> has the value '" + attribute.second + "'";
        return false;
      }
    }
  }
  if (leaf != mLeaves.end()) {
    if (doc.FirstChild(node) != QS_XmlDoc::kNone || !CheckLeaf(leaf->second, doc.Text(node))) {
      reason = "<" + name + "> holds '" + doc.Text(node) + "', which is not a value of its type";
      return false;
    }
    return true;
  }
  for (const std::string& required : element->second.requiredAttributes) {
    bool present = false;
    for (size_t i = 0; attributes && i < attributes->size(); ++i) present = present || (*attributes)[i].first == required;
    if (!present) {
      reason = "<" + name + "> lacks the attribute " + required;
      return false;
    }
  }
  if (!doc.Text(node).empty()) {
    reason = "<" + name + "> holds text";
    return false;
  }
  std::vector<QS_XmlDoc::NodeId> children;
  for (QS_XmlDoc::NodeId child = doc.FirstChild(node); child != QS_XmlDoc::kNone; child = doc.Next(child)) {
    children.push_back(child);
  }
  size_t position = 0;
  if (!MatchSequence(element->second.content, children, position, doc) || position < children.size()) {
    if (position >= children.size()) {
      reason = "<" + name + "> lacks an element it requires";
    } else if (!mElements.count(doc.Name(children[position])) && !mLeaves.count(doc.Name(children[position]))) {
      reason = "unknown element <" + doc.Name(children[position]) + "> in <" + name + ">";
    } else {
      reason = "<" + doc.Name(children[position]) + "> is not expected at this place in <" + name + ">";
    }
    return false;
  }
  for (QS_XmlDoc::NodeId child : children) {
    if (!CheckElement(doc, child, version, reason)) return false;
  }
  return true;
}

bool QS_RequestGrammar::Validate(const QS_XmlDoc& doc, double version, std::string& reason) const {
  if (doc.Root() == QS_XmlDoc::kNone || doc.Name(doc.Root()) != "QBXML") {
    reason = "the root element is not <QBXML>";
    return false;
  }
  return CheckElement(doc, doc.Root(), version, reason);
}
