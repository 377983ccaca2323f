/*
 * Carries out the requests that change a company store: adding and modifying list records, adding
 * transactions, and defining and filling data extensions. Handle picks the method for a request,
 * and that method reads the request document, collects computed elements in a Made map and lets
 * Assemble merge them with the request in layout order. Node ids of the request and of the store
 * have the same type but belong to different documents, so each may only be used with its own.
 * Changes to balances and stock wait in mEffects until the request has succeeded. Handle does not
 * reset its result or effects, so a handler object serves one request.
 */
#include "QS_UpdateHandler.h"

#include "QS_RecordLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using NodeId = QS_XmlDoc::NodeId;

// The size test comes first because std::equal reads as many characters of b as a has. The casts
// to unsigned char are needed since toupper is undefined for negative char values.
bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Money(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.2f", std::round(value * 100) / 100 + 0.0);
  return text;
}

// Quantities as QuickBooks answers them: up to five decimals, no trailing
// zeros.
std::string Quantity(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.5f", value);
  std::string quantity = text;
  // For 2.5 the text "2.50000" becomes "2.5"; for 10 it becomes "10." and the next line drops the
  // point. The point stops the erasing, so the zero of "10" itself survives. A tiny negative value
  // ends as "-0" and is answered as "0".
  quantity.erase(quantity.find_last_not_of('0') + 1);
  if (quantity.back() == '.') quantity.pop_back();
  return quantity == "-0" ? "0" : quantity;
}

// Empty or non-numeric text gives 0, which callers rely on for elements that are absent. Where
// absent must differ from zero, they test the text for emptiness first.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Gives the name used in messages: "CustomerRet" becomes "Customer", and every item type becomes
// plain "Item". The other names must end in a three-letter suffix, which is cut off unchecked.
std::string ObjectName(const std::string& retName) {
  return QS_RecordLayout::IsItem(retName) ? "Item" : retName.substr(0, retName.size() - 3);
}

// Status code for a record or data extension definition that the request addresses directly and
// that is not found. A reference inside a record that leads nowhere is answered with 3140 by
// Resolve instead.
const char kMissingObject[] = "3120";
// Walks up the hierarchy stop after this many steps (QuickBooks keeps five
// levels below a top-level record).
const int kMaxLevels = 64;

}  // namespace

QS_UpdateHandler::QS_UpdateHandler(QS_CompanyStore& store, const QS_XmlDoc& request, const QS_Dialect& dialect)
    : mStore(store), mDoc(store.Doc()), mRequest(request), mDialect(dialect) {}

// Keeps the first error only, so a caller further up cannot replace the precise message with a
// vaguer one. It returns false in every case, which lets callers write "return Fail(...)".
bool QS_UpdateHandler::Fail(const std::string& code, const std::string& message) {
  if (!mResult.IsError()) {
    mResult.code = code;
    mResult.severity = "Error";
    mResult.message = message;
  }
  return false;
}

// Runs one request and returns either its records or its error. The kind must name at least one
// record type, because the first is read without a check.
QS_UpdateHandler::Result QS_UpdateHandler::Handle(NodeId rq, const QS_RequestGrammar::Request& kind) {
  using Kind = QS_RequestGrammar::Kind;
  NodeId element = mRequest.FirstChild(rq);
  const std::string& retName = kind.retNames.front();
  mObject = ObjectName(retName);
  bool ok = false;
  switch (kind.kind) {
    case Kind::kAdd:
      // List records and transactions share one kind of add request. The layout tells them apart:
      // that of a list record starts with ListID.
      ok = QS_RecordLayout::Order(retName).front() == "ListID" ? AddList(element, retName)
                                                                 : AddTransaction(element, retName);
      break;
    case Kind::kMod: ok = ModList(element, retName); break;
    case Kind::kDataExtDefQuery: ok = DataExtDefQuery(rq); break;
    case Kind::kDataExtDefAdd: ok = DataExtDefAdd(element); break;
    case Kind::kDataExtDefMod: ok = DataExtDefMod(element); break;
    case Kind::kDataExtAdd: ok = DataExtAdd(element); break;
    default: break;
  }
  if (ok) {
    // Effects run in the order they were queued, and only once nothing can fail any more. A
    // request whose third line is refused therefore leaves balances and stock as they were.
    for (const auto& effect : mEffects) effect();
    mStore.MarkModified();
  } else {
    // Records gathered before the failure are dropped, so an error is not answered together with
    // records.
    mResult.records.clear();
  }
  return mResult;
}

QS_UpdateHandler::NodeId QS_UpdateHandler::MakeLeaf(const std::string& name, const std::string& text) {
  return mDoc.AddDetached(name, text);
}

// Takes the first of the three elements that is present, so for a record with a hierarchy the full
// path wins over its bare Name. Resolve and the check for duplicate names both compare this value.
std::string QS_UpdateHandler::DisplayName(NodeId record) const {
  // Flat lists have no FullName; a sales rep is named by its initials.
  for (const char* element : {"FullName", "Name", "Initial"}) {
    NodeId node = mDoc.Child(record, element);
    if (node != QS_XmlDoc::kNone) return mDoc.Text(node);
  }
  return std::string();
}

// Searches the kinds in the given order and compares the id exactly, with no regard to hierarchy.
// It scans the records one by one, so its cost grows with the size of the lists.
QS_UpdateHandler::NodeId QS_UpdateHandler::FindRecord(const std::vector<std::string>& kinds, const char* idElement,
                                                     const std::string& id) const {
  for (const std::string& kind : kinds) {
    for (NodeId record : mStore.Records(kind)) {
      if (mDoc.ChildText(record, idElement) == id) return record;
    }
  }
  return QS_XmlDoc::kNone;
}

// Finds the store record that a reference in the request points to. A ListID decides alone and the
// FullName beside it is then ignored; without one the name is compared regardless of case, and the
// first kind holding a match wins. On failure the error is already recorded, so callers just
// return false.
bool QS_UpdateHandler::Resolve(NodeId ref, const std::string& ownerRetName, NodeId& target) {
  std::vector<std::string> kinds = QS_RecordLayout::RefTargets(mRequest.Name(ref), ownerRetName);
  std::string id = mRequest.ChildText(ref, "ListID"), name = mRequest.ChildText(ref, "FullName");
  target = QS_XmlDoc::kNone;
  if (!id.empty()) {
    target = FindRecord(kinds, "ListID", id);
  } else {
    for (size_t k = 0; k < kinds.size() && target == QS_XmlDoc::kNone; ++k) {
      for (NodeId record : mStore.Records(kinds[k])) {
        if (SameNoCase(DisplayName(record), name)) {
          target = record;
          break;
        }
      }
    }
  }
  if (target != QS_XmlDoc::kNone) return true;
  std::string listName = kinds.empty() ? mRequest.Name(ref) : ObjectName(kinds.front());
  return Fail("3140", "There is an invalid reference to QuickBooks " + listName + " \"" + (id.empty() ? name : id) +
                          "\" in the " + mObject +
                          ".  QuickBooks error message: Invalid argument.  The specified record does not exist in "
                          "the list.");
}

// Builds the reference from the target's own id and name, not from the request's text. A request
// that gave only "smith" is thus stored with the ListID and the spelling of the list.
QS_UpdateHandler::NodeId QS_UpdateHandler::MakeRef(const std::string& name, NodeId target) {
  NodeId ref = mDoc.AddDetached(name);
  mDoc.Add(ref, "ListID", mDoc.ChildText(target, "ListID"));
  mDoc.Add(ref, "FullName", DisplayName(target));
  return ref;
}

// Copies a request element into the store's document as a detached node, resolving references at
// any depth on the way. It returns kNone when a reference fails, with the error recorded by
// Resolve.
QS_UpdateHandler::NodeId QS_UpdateHandler::CopyResolved(NodeId node, const std::string& ownerRetName) {
  std::string name = mRequest.Name(node);
  // An empty block is still the block: "<SalesOrPurchaseMod/>" chooses that
  // alternative and must then hold what it requires.
  const bool block = EndsWith(name, "Mod") || !QS_RecordLayout::Order(name).empty();
  if (mRequest.FirstChild(node) == QS_XmlDoc::kNone && !block) return MakeLeaf(name, mRequest.Text(node));
  if (EndsWith(name, "Ref")) {
    NodeId target;
    return Resolve(node, ownerRetName, target) ? MakeRef(name, target) : QS_XmlDoc::kNone;
  }
  // A modify's "SalesOrPurchaseMod" is the record's "SalesOrPurchase".
  NodeId copy = mDoc.AddDetached(EndsWith(name, "Mod") ? name.substr(0, name.size() - 3) : name);
  for (NodeId child = mRequest.FirstChild(node); child != QS_XmlDoc::kNone; child = mRequest.Next(child)) {
    NodeId part = CopyResolved(child, ownerRetName);
    // One bad reference makes the whole copy fail. The partial copy stays detached and so does not
    // become part of a record.
    if (part == QS_XmlDoc::kNone) return QS_XmlDoc::kNone;
    mDoc.Append(copy, part);
  }
  return copy;
}

// Builds a record, or a block within one, in the element order of its layout. For each layout
// element, values in made win over the request, and the request wins over what the existing record
// holds. Since the children are replaced as a whole, an element the layout does not list does not
// survive.
bool QS_UpdateHandler::Assemble(const std::string& retName, NodeId request, NodeId existing, Made& made,
                                NodeId& record) {
  std::vector<NodeId> children;
  for (const std::string& token : QS_RecordLayout::Order(retName)) {
    auto found = made.find(token);
    // An entry in made suppresses the request's element of that name, so computed values such as
    // Quantity or FullName cannot appear twice. An entry with an empty list would leave the
    // element out altogether.
    if (found != made.end()) {
      children.insert(children.end(), found->second.begin(), found->second.end());
      continue;
    }
    bool fromRequest = false;
    for (NodeId child = request == QS_XmlDoc::kNone ? QS_XmlDoc::kNone : mRequest.FirstChild(request);
         child != QS_XmlDoc::kNone; child = mRequest.Next(child)) {
      const std::string& name = mRequest.Name(child);
      // The loop does not stop at the first match, so elements that repeat in the request are all
      // taken, in their order there.
      if (name != token && name != token + "Mod") continue;
      NodeId old = existing == QS_XmlDoc::kNone ? QS_XmlDoc::kNone : mDoc.Child(existing, token.c_str());
      NodeId copy;
      Made none;
      // A block that both sides have is merged element by element: a modify that sends only a new
      // price inside the block keeps the block's other elements. A simple element or a reference
      // has no layout of its own and is replaced whole.
      if (old != QS_XmlDoc::kNone && !QS_RecordLayout::Order(token).empty()) {
        if (!Assemble(token, child, old, none, copy)) return false;
      } else if ((copy = CopyResolved(child, retName)) == QS_XmlDoc::kNone) {
        return false;
      } else if (!HasRequired(copy)) {
        return false;
      }
      children.push_back(copy);
      fromRequest = true;
    }
    // Old children are kept only if the request did not send this element and did not choose an
    // alternative to it. Without the last test, a record could end up with both of two blocks that
    // exclude each other.
    if (fromRequest || existing == QS_XmlDoc::kNone || CarriesAlternative(request, token)) continue;
    for (NodeId child = mDoc.FirstChild(existing); child != QS_XmlDoc::kNone; child = mDoc.Next(child)) {
      if (mDoc.Name(child) == token) children.push_back(child);
    }
  }
  // A modify reuses the existing node, so its id stays valid and the record needs no attaching. A
  // new record stays detached until the caller attaches it.
  record = existing == QS_XmlDoc::kNone ? mDoc.AddDetached(retName) : existing;
  mDoc.SetChildren(record, children);
  return true;
}

// Tells whether the request holds an element that excludes the given one, under its plain name or
// with "Mod" appended as modify requests write it.
bool QS_UpdateHandler::CarriesAlternative(NodeId request, const std::string& token) const {
  if (request == QS_XmlDoc::kNone) return false;
  for (const std::string& other : QS_RecordLayout::Alternatives(token)) {
    if (mRequest.Child(request, other.c_str()) != QS_XmlDoc::kNone ||
        mRequest.Child(request, (other + "Mod").c_str()) != QS_XmlDoc::kNone) {
      return true;
    }
  }
  return false;
}

// Checks a copied block against the layout's required elements and reports the first one missing.
// It reads the finished copy, whose name has already lost any "Mod".
bool QS_UpdateHandler::HasRequired(NodeId aggregate) {
  for (const std::string& required : QS_RecordLayout::Required(mDoc.Name(aggregate))) {
    if (mDoc.Child(aggregate, required.c_str()) == QS_XmlDoc::kNone) {
      return Fail("3180", "There was an error when saving a " + mObject + " list element.  QuickBooks error "
                          "message: <" + mDoc.Name(aggregate) + "> requires <" + required + ">.");
    }
  }
  return true;
}

// Changes the first child of that name in place, or inserts a new one where the layout wants it.
// Of repeated children only the first is changed.
void QS_UpdateHandler::SetChildText(NodeId record, const std::string& name, const std::string& text) {
  std::vector<NodeId> children = mDoc.Children(record);
  for (NodeId child : children) {
    if (mDoc.Name(child) == name) {
      mDoc.SetText(child, text);
      return;
    }
  }
  const std::vector<std::string>& order = QS_RecordLayout::Order(mDoc.Name(record));
  // An element's rank is its position in the layout. One the layout lacks ranks after all others,
  // so a new child with an unlisted name goes to the end.
  auto rank = [&](const std::string& element) { return std::find(order.begin(), order.end(), element) - order.begin(); };
  auto place = std::find_if(children.begin(), children.end(),
                            [&](NodeId child) { return rank(mDoc.Name(child)) > rank(name); });
  children.insert(place, MakeLeaf(name, text));
  mDoc.SetChildren(record, children);
}

// Lists

bool QS_UpdateHandler::NameAndParent(NodeId request, NodeId existing, const std::string& retName, Made& made) {
  std::string name = mRequest.ChildText(request, "Name");
  if (mRequest.Child(request, "Name") == QS_XmlDoc::kNone) name = mDoc.ChildText(existing, "Name");
  // A limit of 0 means that the length is not checked. The size counts bytes, so a non-ASCII
  // letter in UTF-8 takes more than one.
  size_t limit = QS_RecordLayout::NameLimit(retName);
  if (limit && name.size() > limit) {
    return Fail("3070", "The string \"" + name + "\" in the field \"Name\" is too long.");
  }
  bool hierarchical = retName != "VendorRet";
  NodeId parent = QS_XmlDoc::kNone;
  NodeId parentRef = mRequest.Child(request, "ParentRef");
  if (parentRef != QS_XmlDoc::kNone) {
    if (!Resolve(parentRef, retName, parent)) return false;
  } else if (existing != QS_XmlDoc::kNone) {
    NodeId old = mDoc.Child(existing, "ParentRef");
    if (old != QS_XmlDoc::kNone) parent = FindRecord({retName}, "ListID", mDoc.ChildText(old, "ListID"));
  }
  // A record cannot move below itself.
  mLevels = 0;
  // The walk begins at the new parent itself, so a record named as its own parent is caught in the
  // first step. Parent counts its steps in mLevels, which is why that is reset just before.
  for (NodeId above = parent; existing != QS_XmlDoc::kNone && above != QS_XmlDoc::kNone; above = Parent(above)) {
    if (above == existing) {
      return Fail("3140", "There is an invalid reference to QuickBooks " + ObjectName(retName) + " \"" +
                              mDoc.ChildText(parent, "FullName") + "\" in the " + mObject +
                              ": the record cannot be its own parent.");
    }
  }
  // "Kitchen" below "Smith:House" becomes "Smith:House:Kitchen". The check for duplicates compares
  // this whole path, so the same short name may occur below different parents.
  std::string fullName = parent == QS_XmlDoc::kNone ? name : mDoc.ChildText(parent, "FullName") + ":" + name;
  // Customers share their names with vendors (QuickBooks' one list of
  // names); items share theirs across every item type.
  std::vector<std::string> group = QS_RecordLayout::IsItem(retName) ? QS_RecordLayout::ItemKinds()
                                                                    : std::vector<std::string>{"CustomerRet", "VendorRet"};
  for (const std::string& kind : group) {
    for (NodeId other : mStore.Records(kind)) {
      // A modify must skip the record itself, or every change that keeps the name would be refused
      // as a duplicate.
      if (other != existing && SameNoCase(DisplayName(other), fullName)) {
        return Fail("3100", "The name \"" + name + "\" of the list element is already in use.");
      }
    }
  }
  if (hierarchical) {
    made["FullName"] = {MakeLeaf("FullName", fullName)};
    made["Sublevel"] = {MakeLeaf(
        "Sublevel",
        parent == QS_XmlDoc::kNone ? "0" : std::to_string(std::atoi(mDoc.ChildText(parent, "Sublevel").c_str()) + 1))};
  }
  return true;
}

// Adds a list record. Ids, times, balances and stock figures go into made, so they take precedence
// over anything the request says about them, while IsActive is only filled in when the request is
// silent.
bool QS_UpdateHandler::AddList(NodeId add, const std::string& retName) {
  Made made;
  if (!NameAndParent(add, QS_XmlDoc::kNone, retName, made)) return false;
  std::string now = QS_CompanyStore::Now();
  made["ListID"] = {MakeLeaf("ListID", mStore.NewId())};
  made["TimeCreated"] = {MakeLeaf("TimeCreated", now)};
  made["TimeModified"] = {MakeLeaf("TimeModified", now)};
  made["EditSequence"] = {MakeLeaf("EditSequence", mStore.NewEditSequence())};
  if (mRequest.Child(add, "IsActive") == QS_XmlDoc::kNone) made["IsActive"] = {MakeLeaf("IsActive", "true")};
  if (retName == "CustomerRet") made["TotalBalance"] = {MakeLeaf("TotalBalance", "0.00")};
  if (retName == "CustomerRet" || retName == "VendorRet") made["Balance"] = {MakeLeaf("Balance", "0.00")};
  if (retName == "ItemInventoryRet") {
    double quantity = Number(mRequest.ChildText(add, "QuantityOnHand"));
    double value = Number(mRequest.ChildText(add, "TotalValue"));
    made["QuantityOnHand"] = {MakeLeaf("QuantityOnHand", Quantity(quantity))};
    // The average is the opening value spread over the opening quantity: 25.00 for 10 pieces gives
    // 2.50. With no quantity it is 0.00, which avoids a division by zero.
    made["AverageCost"] = {MakeLeaf("AverageCost", Money(quantity > 0 ? value / quantity : 0))};
    made["QuantityOnOrder"] = {MakeLeaf("QuantityOnOrder", "0")};
    made["QuantityOnSalesOrder"] = {MakeLeaf("QuantityOnSalesOrder", "0")};
  }
  NodeId record;
  if (!Assemble(retName, add, QS_XmlDoc::kNone, made, record)) return false;
  // Attaching comes after the last step that can fail, so a refused add does not show up in the
  // lists.
  mStore.AttachRecord(record);
  mResult.records.push_back(record);
  return true;
}

// Carries a changed path down the tree. If "Smith" becomes "Jones", its child "Smith:House"
// becomes "Jones:House", and the recursion then does the same below it. The parent must already
// hold its new FullName and Sublevel, and children are found by ListID because that does not
// change with the name.
void QS_UpdateHandler::RenameChildren(NodeId parent, const std::string& retName, int depth) {
  // Ends the recursion if the parents in the store run in a circle.
  if (depth > kMaxLevels) return;
  std::string id = mDoc.ChildText(parent, "ListID");
  int sublevel = std::atoi(mDoc.ChildText(parent, "Sublevel").c_str());
  for (NodeId child : mStore.Records(retName)) {
    NodeId ref = mDoc.Child(child, "ParentRef");
    if (ref == QS_XmlDoc::kNone || mDoc.ChildText(ref, "ListID") != id) continue;
    SetChildText(ref, "FullName", mDoc.ChildText(parent, "FullName"));
    SetChildText(child, "FullName", mDoc.ChildText(parent, "FullName") + ":" + mDoc.ChildText(child, "Name"));
    SetChildText(child, "Sublevel", std::to_string(sublevel + 1));
    RenameChildren(child, retName, depth + 1);
  }
}

bool QS_UpdateHandler::ModList(NodeId mod, const std::string& retName) {
  std::string id = mRequest.ChildText(mod, "ListID");
  NodeId existing = FindRecord({retName}, "ListID", id);
  if (existing == QS_XmlDoc::kNone) {
    return Fail(kMissingObject, "Object \"" + id + "\" specified in the request cannot be found.");
  }
  std::string sequence = mRequest.ChildText(mod, "EditSequence");
  // The sequence guards against overwriting a change the caller has not seen: it must equal the
  // one stored. A successful modify stores a new sequence, so the caller has to use the one from
  // the answer next time.
  if (sequence != mDoc.ChildText(existing, "EditSequence")) {
    return Fail("3200", "The provided edit sequence \"" + sequence + "\" is out-of-date.");
  }
  Made made;
  if (!NameAndParent(mod, existing, retName, made)) return false;
  made["EditSequence"] = {MakeLeaf("EditSequence", mStore.NewEditSequence())};
  made["TimeModified"] = {MakeLeaf("TimeModified", QS_CompanyStore::Now())};
  NodeId record;
  if (!Assemble(retName, mod, existing, made, record)) return false;
  // Runs after Assemble because the children take their path from the finished record. Vendors
  // have no hierarchy here and are left out.
  if (retName != "VendorRet") RenameChildren(record, retName, 0);
  mResult.records.push_back(record);
  return true;
}

// Transactions

bool QS_UpdateHandler::IsTaxable(NodeId codeRef) const {
  if (codeRef == QS_XmlDoc::kNone) return false;
  NodeId code = FindRecord({"SalesTaxCodeRet"}, "ListID", mDoc.ChildText(codeRef, "ListID"));
  return code != QS_XmlDoc::kNone && mDoc.ChildText(code, "IsTaxable") == "true";
}

// Builds one transaction line and adds its value to the totals. A line from the request passes its
// node and no item; a member of a line group passes kNone, with the item and quantity already
// worked out by AddGroup.
bool QS_UpdateHandler::AddLine(NodeId line, const std::string& lineRetName, NodeId item, const std::string& quantity,
                               std::vector<NodeId>& lines, Totals& totals) {
  const bool purchase = lineRetName == "PurchaseOrderLineRet";
  Made made;
  made["TxnLineID"] = {MakeLeaf("TxnLineID", mStore.NewId())};
  NodeId itemRef = line == QS_XmlDoc::kNone ? QS_XmlDoc::kNone : mRequest.Child(line, "ItemRef");
  // Resolves the item early because price and tax code are taken from it. The line's own reference
  // replaces the item passed in.
  if (itemRef != QS_XmlDoc::kNone && !Resolve(itemRef, lineRetName, item)) return false;
  if (item != QS_XmlDoc::kNone) made["ItemRef"] = {MakeRef("ItemRef", item)};
  auto given = [&](const char* name) {
    return line == QS_XmlDoc::kNone ? std::string() : mRequest.ChildText(line, name);
  };
  std::string count = line == QS_XmlDoc::kNone ? quantity : given("Quantity");
  if (line == QS_XmlDoc::kNone) made["Quantity"] = {MakeLeaf("Quantity", quantity)};

  // QuickBooks prices a line the request leaves unpriced from its item.
  std::string rate = given("Rate"), percent = given("RatePercent"), amount = given("Amount");
  if (rate.empty() && percent.empty() && amount.empty() && item != QS_XmlDoc::kNone) {
    NodeId prices = item;
    // Some items keep their prices in one of these two blocks and others directly on the record.
    // Looking up the block first lets one loop read the price either way.
    for (const char* aggregate : {"SalesOrPurchase", "SalesAndPurchase"}) {
      if (mDoc.Child(item, aggregate) != QS_XmlDoc::kNone) prices = mDoc.Child(item, aggregate);
    }
    // The specific price is tried first and the general Price second. If neither exists the rate
    // stays empty, and the line amounts to 0.00.
    for (const char* price : {purchase ? "PurchaseCost" : "SalesPrice", "Price"}) {
      if (rate.empty()) rate = mDoc.ChildText(prices, price);
    }
    if (!rate.empty()) made["Rate"] = {MakeLeaf("Rate", rate)};
  }
  double value = Number(amount);
  // An amount in the request stands as given. Otherwise a percentage applies to the line before,
  // so 10 percent after a line of 200.00 gives 20.00; else quantity times rate counts, 3 at 2.50
  // giving 7.50, and a missing quantity counts as 1.
  if (amount.empty()) {
    value = !percent.empty() ? totals.previous * Number(percent) / 100
                             : (count.empty() ? 1 : Number(count)) * Number(rate);
    made["Amount"] = {MakeLeaf("Amount", Money(value))};
  }
  // A line without a tax code takes its item's: the sales one in the US,
  // in Canada the one for sales or purchases.
  const char* codeName = mDialect.Canadian() ? "TaxCodeRef" : "SalesTaxCodeRef";
  const char* itemCodeName = !mDialect.Canadian() ? "SalesTaxCodeRef"
                             : purchase           ? "TaxCodeForPurchaseRef"
                                                  : "TaxCodeForSaleRef";
  NodeId code = line == QS_XmlDoc::kNone ? QS_XmlDoc::kNone : mRequest.Child(line, codeName);
  // The default applies only if the line names no code itself. Purchase lines get one only in the
  // Canadian dialect.
  if ((!purchase || mDialect.Canadian()) && code == QS_XmlDoc::kNone && item != QS_XmlDoc::kNone &&
      mDoc.Child(item, itemCodeName) != QS_XmlDoc::kNone) {
    NodeId itemCode = mDoc.Child(item, itemCodeName);
    NodeId codeRecord = FindRecord({"SalesTaxCodeRet", "TaxCodeRet"}, "ListID", mDoc.ChildText(itemCode, "ListID"));
    if (codeRecord != QS_XmlDoc::kNone) made[codeName] = {MakeRef(codeName, codeRecord)};
  }
  if (purchase) {
    made["ReceivedQuantity"] = {MakeLeaf("ReceivedQuantity", "0")};
    made["IsManuallyClosed"] = {MakeLeaf("IsManuallyClosed", "false")};
  }
  NodeId record;
  if (!Assemble(lineRetName, line, QS_XmlDoc::kNone, made, record)) return false;
  totals.amount += value;
  totals.previous = value;
  // Tax is worked out from the assembled record, since by then the code is there whether it came
  // from the request or from the item.
  if (!purchase && IsTaxable(mDoc.Child(record, "SalesTaxCodeRef"))) totals.taxable += value;
  NodeId taxCodeRef = mDoc.Child(record, "TaxCodeRef");
  NodeId taxCode = taxCodeRef == QS_XmlDoc::kNone
                       ? QS_XmlDoc::kNone
                       : FindRecord({"TaxCodeRet"}, "ListID", mDoc.ChildText(taxCodeRef, "ListID"));
  if (taxCode != QS_XmlDoc::kNone) {
    // The two rates are applied separately to the line's value: 200.00 at rates of 5 and 7 adds
    // 10.00 to the first tax and 14.00 to the second.
    totals.tax1 += value * Number(mDoc.ChildText(taxCode, "Tax1Rate")) / 100;
    totals.tax2 += value * Number(mDoc.ChildText(taxCode, "Tax2Rate")) / 100;
  }
  lines.push_back(record);
  return true;
}

// Expands an item group into one line per member and stores them inside a group record. Member
// prices come from the items, as the member lines have no request node to read.
bool QS_UpdateHandler::AddGroup(NodeId group, const std::string& groupRetName, std::vector<NodeId>& lines,
                                Totals& totals) {
  NodeId item;
  if (!Resolve(mRequest.Child(group, "ItemGroupRef"), groupRetName, item)) return false;
  std::string quantity = mRequest.ChildText(group, "Quantity");
  double times = quantity.empty() ? 1 : Number(quantity);
  // "InvoiceLineGroupRet" holds "InvoiceLineRet"s, one per member item.
  std::string lineRetName = groupRetName.substr(0, groupRetName.size() - 8) + "Ret";
  Made made;
  made["TxnLineID"] = {MakeLeaf("TxnLineID", mStore.NewId())};
  made["Desc"] = {MakeLeaf("Desc", mDoc.ChildText(item, "ItemDesc"))};
  made["Quantity"] = {MakeLeaf("Quantity", Quantity(times))};
  made["IsPrintItemsInGroup"] = {MakeLeaf("IsPrintItemsInGroup", mDoc.ChildText(item, "IsPrintItemsInGroup"))};
  // Members are summed apart from the transaction, which gives the group its own TotalAmount and
  // keeps a percentage from reaching a line outside the group.
  Totals inGroup;
  std::vector<NodeId>& members = made["*lines"];
  for (NodeId member = mDoc.FirstChild(item); member != QS_XmlDoc::kNone; member = mDoc.Next(member)) {
    if (mDoc.Name(member) != "ItemGroupLine") continue;
    NodeId memberItem = FindRecord(QS_RecordLayout::ItemKinds(), "ListID",
                                   mDoc.ChildText(mDoc.Child(member, "ItemRef"), "ListID"));
    double each = Number(mDoc.ChildText(member, "Quantity"));
    // A member's quantity is multiplied by the group's: 2 per group and 3 groups give 6.
    if (!AddLine(QS_XmlDoc::kNone, lineRetName, memberItem, Quantity(each * times), members, inGroup)) return false;
  }
  made["TotalAmount"] = {MakeLeaf("TotalAmount", Money(inGroup.amount))};
  NodeId record;
  if (!Assemble(groupRetName, group, QS_XmlDoc::kNone, made, record)) return false;
  totals.amount += inGroup.amount;
  totals.taxable += inGroup.taxable;
  totals.tax1 += inGroup.tax1;
  totals.tax2 += inGroup.tax2;
  // A percentage line that follows the group applies to the whole group, not just to its last
  // member.
  totals.previous = inGroup.amount;
  lines.push_back(record);
  return true;
}

// Turns either form of adjustment into a difference. With 10 on hand, a NewQuantity of 7 gives -3,
// and at an average cost of 2.50 the value changes by -7.50. The line is assembled from made
// alone, without copying the request's elements.
bool QS_UpdateHandler::AddAdjustmentLine(NodeId line, std::vector<NodeId>& lines) {
  NodeId item;
  if (!Resolve(mRequest.Child(line, "ItemRef"), "InventoryAdjustmentLineRet", item)) return false;
  NodeId adjustment = mRequest.Child(line, "QuantityAdjustment");
  double onHand = Number(mDoc.ChildText(item, "QuantityOnHand"));
  std::string newQuantity = mRequest.ChildText(adjustment, "NewQuantity");
  double difference =
      newQuantity.empty() ? Number(mRequest.ChildText(adjustment, "QuantityDifference")) : Number(newQuantity) - onHand;
  Made made;
  made["TxnLineID"] = {MakeLeaf("TxnLineID", mStore.NewId())};
  made["ItemRef"] = {MakeRef("ItemRef", item)};
  made["QuantityDifference"] = {MakeLeaf("QuantityDifference", Quantity(difference))};
  made["ValueDifference"] = {
      MakeLeaf("ValueDifference", Money(difference * Number(mDoc.ChildText(item, "AverageCost"))))};
  NodeId record;
  if (!Assemble("InventoryAdjustmentLineRet", QS_XmlDoc::kNone, QS_XmlDoc::kNone, made, record)) return false;
  // Several lines may name one item: each applies to what the one before left.
  mEffects.push_back([this, item, difference] {
    SetChildText(item, "QuantityOnHand", Quantity(Number(mDoc.ChildText(item, "QuantityOnHand")) + difference));
  });
  lines.push_back(record);
  return true;
}

bool QS_UpdateHandler::AddLines(NodeId add, const std::string& retName, Made& made, Totals& totals) {
  // "*lines" is not an element name but a key under which Assemble looks up the finished lines.
  // They are inserted where the layout has that token.
  std::vector<NodeId>& lines = made["*lines"];
  // Lines must be handled in request order, as a percentage line depends on the one before it.
  // Children that are not lines are left for Assemble.
  for (NodeId line = mRequest.FirstChild(add); line != QS_XmlDoc::kNone; line = mRequest.Next(line)) {
    const std::string& name = mRequest.Name(line);
    if (!EndsWith(name, "LineAdd") && !EndsWith(name, "LineGroupAdd")) continue;
    // "InvoiceLineAdd" -> "InvoiceLineRet"
    std::string lineRetName = name.substr(0, name.size() - 3) + "Ret";
    bool ok = retName == "InventoryAdjustmentRet"  ? AddAdjustmentLine(line, lines)
              : EndsWith(name, "LineGroupAdd") ? AddGroup(line, lineRetName, lines, totals)
                                               : AddLine(line, lineRetName, QS_XmlDoc::kNone, std::string(), lines, totals);
    if (!ok) return false;
  }
  return true;
}

// Works out tax and total of an invoice, credit memo or estimate once the lines are summed. An
// invoice raises the customer's balance and a credit memo lowers it, both as queued effects; an
// estimate leaves it alone.
bool QS_UpdateHandler::SaleTotals(NodeId add, const std::string& retName, const Totals& totals, Made& made,
                                  double& total) {
  NodeId customer;
  if (!Resolve(mRequest.Child(add, "CustomerRef"), retName, customer)) return false;
  double tax = 0;
  if (mDialect.Canadian()) {
    if (!CanadianTaxes(add, totals, made, tax)) return false;
  } else if (!SalesTax(add, retName, customer, totals, made, tax)) {
    return false;
  }
  // Lines of 100.00 with 8.25 tax give 108.25. The total is rounded here so that the balance
  // changes by the same amount the record shows.
  total = std::round((totals.amount + tax) * 100) / 100;
  made["Subtotal"] = {MakeLeaf("Subtotal", Money(totals.amount))};
  if (retName == "InvoiceRet") {
    made["AppliedAmount"] = {MakeLeaf("AppliedAmount", "0.00")};
    made["BalanceRemaining"] = {MakeLeaf("BalanceRemaining", Money(total))};
    // An invoice whose total is zero or negative is paid from the start, as nothing remains due.
    made["IsPaid"] = {MakeLeaf("IsPaid", total > 0 ? "false" : "true")};
    made["IsFinanceCharge"] = {MakeLeaf("IsFinanceCharge", "false")};
    mEffects.push_back([this, customer, total] { ChangeBalance(customer, total); });
  } else {
    made["TotalAmount"] = {MakeLeaf("TotalAmount", Money(total))};
  }
  if (retName == "CreditMemoRet") {
    made["CreditRemaining"] = {MakeLeaf("CreditRemaining", Money(total))};
    mEffects.push_back([this, customer, total] { ChangeBalance(customer, -total); });
  }
  return true;
}

bool QS_UpdateHandler::CanadianTaxes(NodeId add, const Totals& totals, Made& made, double& tax) {
  // Totals the request gives stand; the others follow from the lines.
  double taxes[2] = {totals.tax1, totals.tax2};
  const char* const names[2] = {"Tax1Total", "Tax2Total"};
  for (int i = 0; i < 2; ++i) {
    // A total given in the request is not put into made, so that Assemble copies the request's own
    // element. It still counts in the tax returned.
    if (mRequest.Child(add, names[i]) != QS_XmlDoc::kNone) {
      taxes[i] = Number(mRequest.ChildText(add, names[i]));
    } else {
      made[names[i]] = {MakeLeaf(names[i], Money(taxes[i]))};
    }
  }
  tax = std::round((taxes[0] + taxes[1]) * 100) / 100;
  return true;
}

// Finds the tax rate and whether the customer is taxable, then applies the rate to the taxable
// lines only. Defaults from the customer go into made, while references given in the request are
// resolved here for their values and copied by Assemble.
bool QS_UpdateHandler::SalesTax(NodeId add, const std::string& retName, NodeId customer, const Totals& totals,
                                Made& made, double& tax) {
  // The tax item and the customer's tax code default to the customer's.
  NodeId taxRef = mRequest.Child(add, "ItemSalesTaxRef");
  NodeId taxItem = QS_XmlDoc::kNone;
  if (taxRef != QS_XmlDoc::kNone) {
    if (!Resolve(taxRef, retName, taxItem)) return false;
  } else if (mDoc.Child(customer, "ItemSalesTaxRef") != QS_XmlDoc::kNone) {
    taxItem = FindRecord({"ItemSalesTaxRet", "ItemSalesTaxGroupRet"}, "ListID",
                         mDoc.ChildText(mDoc.Child(customer, "ItemSalesTaxRef"), "ListID"));
    if (taxItem != QS_XmlDoc::kNone) made["ItemSalesTaxRef"] = {MakeRef("ItemSalesTaxRef", taxItem)};
  }
  double rate = 0;
  if (taxItem != QS_XmlDoc::kNone) {
    rate = Number(mDoc.ChildText(taxItem, "TaxRate"));
    // A tax group adds up its members: 6 and 2.25 make 8.25. A single tax item without such
    // members keeps just its own rate.
    for (NodeId member = mDoc.FirstChild(taxItem); member != QS_XmlDoc::kNone; member = mDoc.Next(member)) {
      if (mDoc.Name(member) != "ItemSalesTaxRef") continue;
      NodeId tax = FindRecord({"ItemSalesTaxRet"}, "ListID", mDoc.ChildText(member, "ListID"));
      if (tax != QS_XmlDoc::kNone) rate += Number(mDoc.ChildText(tax, "TaxRate"));
    }
  }
  NodeId customerCode = mRequest.Child(add, "CustomerSalesTaxCodeRef");
  // The customer counts as taxable unless a code says otherwise, so the lines alone decide when
  // neither request nor customer names one.
  bool customerTaxable = true;
  if (customerCode != QS_XmlDoc::kNone) {
    NodeId code;
    if (!Resolve(customerCode, retName, code)) return false;
    customerTaxable = mDoc.ChildText(code, "IsTaxable") == "true";
  } else if (mDoc.Child(customer, "SalesTaxCodeRef") != QS_XmlDoc::kNone) {
    NodeId code = mDoc.Child(customer, "SalesTaxCodeRef");
    NodeId codeRecord = FindRecord({"SalesTaxCodeRet"}, "ListID", mDoc.ChildText(code, "ListID"));
    if (codeRecord != QS_XmlDoc::kNone) made["CustomerSalesTaxCodeRef"] = {MakeRef("CustomerSalesTaxCodeRef", codeRecord)};
    customerTaxable = IsTaxable(code);
  }
  // Taxable lines of 200.00 at a rate of 8.25 give 16.50.
  tax = customerTaxable ? totals.taxable * rate / 100 : 0;
  made["SalesTaxPercentage"] = {MakeLeaf("SalesTaxPercentage", Money(rate))};
  made["SalesTaxTotal"] = {MakeLeaf("SalesTaxTotal", Money(tax))};
  return true;
}

// An invoice of 50.00 for the job "Smith:House" raises Balance and TotalBalance of the job by
// 50.00, but only TotalBalance of "Smith". A negative change lowers them in the same way.
void QS_UpdateHandler::ChangeBalance(NodeId customer, double change) {
  mLevels = 0;
  // The customer's own balance, and the total of every customer above it.
  SetChildText(customer, "Balance", Money(Number(mDoc.ChildText(customer, "Balance")) + change));
  for (NodeId level = customer; level != QS_XmlDoc::kNone; level = Parent(level)) {
    SetChildText(level, "TotalBalance", Money(Number(mDoc.ChildText(level, "TotalBalance")) + change));
  }
}

// Takes one step up the hierarchy, within the record's own kind. Each call counts in mLevels, so
// whoever starts a walk must set that to 0 first; otherwise the steps of an earlier walk shorten
// this one.
QS_UpdateHandler::NodeId QS_UpdateHandler::Parent(NodeId record) {
  NodeId ref = mDoc.Child(record, "ParentRef");
  NodeId parent =
      ref == QS_XmlDoc::kNone ? QS_XmlDoc::kNone : FindRecord({mDoc.Name(record)}, "ListID", mDoc.ChildText(ref, "ListID"));
  // A company file whose parents run in a circle ends the walk upwards.
  return ++mLevels > kMaxLevels ? QS_XmlDoc::kNone : parent;
}

// Adds a transaction: the lines first, as the totals are summed from them, then the totals by
// type, and last the ids, dates and assembly. The record is attached only when all of that has
// succeeded.
bool QS_UpdateHandler::AddTransaction(NodeId add, const std::string& retName) {
  Made made;
  Totals totals;
  if (!AddLines(add, retName, made, totals)) return false;
  double total = 0;
  bool sale = retName == "InvoiceRet" || retName == "CreditMemoRet" || retName == "EstimateRet";
  if (sale && !SaleTotals(add, retName, totals, made, total)) return false;
  if (sale && mRequest.Child(add, "IsPending") == QS_XmlDoc::kNone && retName != "EstimateRet") {
    made["IsPending"] = {MakeLeaf("IsPending", "false")};
  }
  if (retName == "EstimateRet" && mRequest.Child(add, "IsActive") == QS_XmlDoc::kNone) {
    made["IsActive"] = {MakeLeaf("IsActive", "true")};
  }
  if (retName == "PurchaseOrderRet") {
    double tax = 0;
    // The result can be ignored because CanadianTaxes has no way to fail. In the US dialect the
    // tax of a purchase order stays 0.
    if (mDialect.Canadian()) CanadianTaxes(add, totals, made, tax);
    made["TotalAmount"] = {MakeLeaf("TotalAmount", Money(totals.amount + tax))};
    made["IsManuallyClosed"] = {MakeLeaf("IsManuallyClosed", "false")};
    made["IsFullyReceived"] = {MakeLeaf("IsFullyReceived", "false")};
  }
  if (retName == "ReceivePaymentRet") {
    NodeId customer;
    if (!Resolve(mRequest.Child(add, "CustomerRef"), retName, customer)) return false;
    double amount = Number(mRequest.ChildText(add, "TotalAmount"));
    made["TotalAmount"] = {MakeLeaf("TotalAmount", Money(amount))};
    // The whole payment is recorded as unused, since no part of it is applied to an invoice here.
    // The customer's balance still falls by the full amount.
    made["UnusedPayment"] = {MakeLeaf("UnusedPayment", Money(amount))};
    made["UnusedCredits"] = {MakeLeaf("UnusedCredits", "0.00")};
    mEffects.push_back([this, customer, amount] { ChangeBalance(customer, -amount); });
  }
  std::string now = QS_CompanyStore::Now();
  made["TxnID"] = {MakeLeaf("TxnID", mStore.NewId())};
  made["TimeCreated"] = {MakeLeaf("TimeCreated", now)};
  made["TimeModified"] = {MakeLeaf("TimeModified", now)};
  made["EditSequence"] = {MakeLeaf("EditSequence", mStore.NewEditSequence())};
  made["TxnNumber"] = {MakeLeaf("TxnNumber", mStore.NextTxnNumber())};
  if (mRequest.Child(add, "TxnDate") == QS_XmlDoc::kNone) {
    made["TxnDate"] = {MakeLeaf("TxnDate", QS_CompanyStore::Today())};
  }
  NodeId record;
  if (!Assemble(retName, add, QS_XmlDoc::kNone, made, record)) return false;
  mStore.AttachRecord(record);
  mResult.records.push_back(record);
  return true;
}

// Data extensions

QS_UpdateHandler::NodeId QS_UpdateHandler::FindDataExtDef(const std::string& owner, const std::string& name) const {
  for (NodeId definition : mStore.Records("DataExtDefRet")) {
    if (SameNoCase(mDoc.ChildText(definition, "OwnerID"), owner) &&
        SameNoCase(mDoc.ChildText(definition, "DataExtName"), name)) {
      return definition;
    }
  }
  return QS_XmlDoc::kNone;
}

bool QS_UpdateHandler::DataExtDefQuery(NodeId rq) {
  std::vector<std::string> owners;
  // Every child of the request is read as an owner id. A request without children asks for the
  // definitions of all owners.
  for (NodeId owner = mRequest.FirstChild(rq); owner != QS_XmlDoc::kNone; owner = mRequest.Next(owner)) {
    owners.push_back(mRequest.Text(owner));
  }
  for (NodeId definition : mStore.Records("DataExtDefRet")) {
    std::string owner = mDoc.ChildText(definition, "OwnerID");
    if (owners.empty() ||
        std::any_of(owners.begin(), owners.end(), [&](const std::string& o) { return SameNoCase(o, owner); })) {
      mResult.records.push_back(definition);
    }
  }
  if (mResult.records.empty()) {
    // Finding nothing is an answer and not a failure, so the status is set directly instead of
    // through Fail, which would mark it as an error.
    mResult.code = "1";
    mResult.message = "A query request did not find a matching object in QuickBooks";
  }
  return true;
}

bool QS_UpdateHandler::DataExtDefAdd(NodeId add) {
  std::string name = mRequest.ChildText(add, "DataExtName");
  if (name.size() > 31) return Fail("3070", "The string \"" + name + "\" in the field \"DataExtName\" is too long.");
  if (FindDataExtDef(mRequest.ChildText(add, "OwnerID"), name) != QS_XmlDoc::kNone) {
    return Fail("3100", "The name \"" + name + "\" of the list element is already in use.");
  }
  NodeId definition = mDoc.AddDetached("DataExtDefRet");
  // The request's elements are copied as they are, in their order, without a layout to sort or
  // check them.
  for (NodeId child = mRequest.FirstChild(add); child != QS_XmlDoc::kNone; child = mRequest.Next(child)) {
    mDoc.Copy(mRequest, child, definition);
  }
  mStore.AttachRecord(definition);
  mResult.records.push_back(definition);
  return true;
}

bool QS_UpdateHandler::DataExtDefMod(NodeId mod) {
  std::string name = mRequest.ChildText(mod, "DataExtName");
  NodeId definition = FindDataExtDef(mRequest.ChildText(mod, "OwnerID"), name);
  if (definition == QS_XmlDoc::kNone) {
    return Fail(kMissingObject, "Object \"" + name + "\" specified in the request cannot be found.");
  }
  // Assignments are added to those the definition has.
  for (NodeId object = mRequest.FirstChild(mod); object != QS_XmlDoc::kNone; object = mRequest.Next(object)) {
    if (mRequest.Name(object) != "AssignToObject") continue;
    bool assigned = false;
    for (NodeId old = mDoc.FirstChild(definition); old != QS_XmlDoc::kNone; old = mDoc.Next(old)) {
      assigned = assigned || (mDoc.Name(old) == "AssignToObject" && mDoc.Text(old) == mRequest.Text(object));
    }
    // The copy joins the definition at once, so a type named twice in one request is found by the
    // loop above and added only once.
    if (!assigned) mDoc.Copy(mRequest, object, definition);
  }
  mResult.records.push_back(definition);
  return true;
}

// Gives a transaction a value for a defined data extension. The checks all come before the first
// change to the transaction, so a refused request leaves it untouched.
bool QS_UpdateHandler::DataExtAdd(NodeId add) {
  std::string owner = mRequest.ChildText(add, "OwnerID"), name = mRequest.ChildText(add, "DataExtName");
  std::string object = mRequest.ChildText(add, "TxnDataExtType"), id = mRequest.ChildText(add, "TxnID");
  std::string value = mRequest.ChildText(add, "DataExtValue");
  mObject = object;
  NodeId definition = FindDataExtDef(owner, name);
  if (definition == QS_XmlDoc::kNone) {
    return Fail(kMissingObject, "Object \"" + name + "\" specified in the request cannot be found.");
  }
  bool assigned = false;
  for (NodeId child = mDoc.FirstChild(definition); child != QS_XmlDoc::kNone; child = mDoc.Next(child)) {
    assigned = assigned || (mDoc.Name(child) == "AssignToObject" && mDoc.Text(child) == object);
  }
  if (!assigned) {
    return Fail(kMissingObject, "The data extension \"" + name + "\" is not assigned to objects of type " + object + ".");
  }
  // The type in the request names the record kind: "Invoice" is looked up among the "InvoiceRet"
  // records.
  NodeId txn = FindRecord({object + "Ret"}, "TxnID", id);
  if (txn == QS_XmlDoc::kNone) {
    return Fail(kMissingObject, "Object \"" + id + "\" specified in the request cannot be found.");
  }
  std::string type = mDoc.ChildText(definition, "DataExtType");
  // Only the two string types have a limit; 0 means that a value of another type is not checked
  // for length.
  size_t limit = type == "STR255TYPE" ? 255 : type == "STR1024TYPE" ? 1024 : 0;
  if (limit && value.size() > limit) {
    return Fail("3070", "The string \"" + value + "\" in the field \"DataExtValue\" is too long.");
  }
  // A transaction holds one value per owner and name. A second add is refused and does not
  // overwrite the first.
  for (NodeId old = mDoc.FirstChild(txn); old != QS_XmlDoc::kNone; old = mDoc.Next(old)) {
    if (mDoc.Name(old) == "DataExtRet" && SameNoCase(mDoc.ChildText(old, "OwnerID"), owner) &&
        SameNoCase(mDoc.ChildText(old, "DataExtName"), name)) {
      return Fail("3100", "The " + object + " already has a value of the data extension \"" + name + "\".");
    }
  }
  // The value record is the transaction's last child, as DataExtRet is last
  // in every record.
  NodeId extension = mDoc.Add(txn, "DataExtRet");
  // Owner and name are taken from the definition because the lookup ignored case; the record thus
  // carries the defined spelling, whatever the request wrote.
  mDoc.Add(extension, "OwnerID", mDoc.ChildText(definition, "OwnerID"));
  mDoc.Add(extension, "DataExtName", mDoc.ChildText(definition, "DataExtName"));
  mDoc.Add(extension, "DataExtType", type);
  mDoc.Add(extension, "DataExtValue", value);
  // The answer holds just the new value record, not the transaction it belongs to.
  mResult.records.push_back(extension);
  return true;
}
