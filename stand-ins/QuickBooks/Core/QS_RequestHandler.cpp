/*
 * Turns one qbXML request text into one response text, working on the records of a company store.
 * Process parses and validates the whole message set before it runs the first request, so the code
 * behind it can take element names and request kinds as given. Queries go to AnswerQuery, which
 * picks record nodes and passes them to Respond; other requests go to QS_UpdateHandler, whose
 * result is written by the same Respond. A NodeId belongs to the document it came from, either the
 * parsed request or the store, and must not be used with the other.
 */
#include "QS_RequestHandler.h"

#include "QS_RecordLayout.h"
#include "QS_UpdateHandler.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// The sizes are compared first because std::equal with three iterators would read past the end of
// a shorter b. Folding goes byte by byte, so a multi-byte UTF-8 letter is not folded as one
// character.
bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // toupper is undefined for negative values other than EOF, which a plain char can hold
           // for bytes above 127, hence the casts.
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Looks at direct children and keeps document order and duplicates; the callers take an empty
// result to mean that the request has no such element.
std::vector<std::string> ChildTexts(const QS_XmlDoc& doc, QS_XmlDoc::NodeId node, const char* name) {
  std::vector<std::string> texts;
  for (QS_XmlDoc::NodeId child = doc.FirstChild(node); child != QS_XmlDoc::kNone; child = doc.Next(child)) {
    if (doc.Name(child) == name) texts.push_back(doc.Text(child));
  }
  return texts;
}

// Without the element the limit is the largest size_t, so the callers' size() >= limit test does
// not stop them. A value of 0 stops them before the first record.
size_t MaxReturned(const QS_XmlDoc& doc, QS_XmlDoc::NodeId query) {
  std::string text = doc.ChildText(query, "MaxReturned");
  return text.empty() ? static_cast<size_t>(-1) : std::strtoul(text.c_str(), nullptr, 10);
}

}  // namespace

QS_RequestHandler::QS_RequestHandler(QS_CompanyStore& store) : mStore(store) {}

const QS_RequestGrammar& QS_RequestHandler::Grammar() {
  // Built on the first call and shared by all handlers from then on.
  static const QS_RequestGrammar grammar;
  return grammar;
}

// Returns the part between "QBXML QBD " and the next "//": a public id with "QBXML QBD 1.1//EN"
// gives "1.1". An empty result means the DOCTYPE is absent or names no version, and PrologVersion
// then depends on the processing instruction.
std::string QS_RequestHandler::TakeDoctypeVersion(std::string& text) {
  size_t doctype = text.find("<!DOCTYPE");
  size_t end = text.find('>', doctype);
  // A "<!DOCTYPE" that first appears after "<QBXML" is not part of the prolog and stays in the
  // text.
  if (doctype == std::string::npos || end == std::string::npos || doctype > text.find("<QBXML")) return std::string();
  std::string declaration = text.substr(doctype, end - doctype);
  // Overwrites the declaration with as many blanks as it had characters, so whatever follows keeps
  // its offset. This happens even when no version is found in it.
  text.replace(doctype, end + 1 - doctype, end + 1 - doctype, ' ');
  size_t qbd = declaration.find("QBXML QBD ");
  if (qbd == std::string::npos) return std::string();
  qbd += 10;
  // If no "//" follows, the count exceeds what is left and substr stops at the end of the
  // declaration.
  return declaration.substr(qbd, declaration.find("//", qbd) - qbd);
}

bool QS_RequestHandler::PrologVersion(const QS_XmlDoc& request, const std::string& doctypeVersion,
                                      const std::vector<std::string>& versions, QS_Dialect& dialect,
                                      std::string& reason) {
  // The DOCTYPE version is the starting value; a qbxml instruction with a version replaces it.
  std::string text = doctypeVersion;
  for (const auto& instruction : request.PrologInstructions()) {
    size_t start = instruction.second.find("version=\"");
    if (instruction.first == "qbxml" && start != std::string::npos) {
      start += 9;
      text = instruction.second.substr(start, instruction.second.find('"', start) - start);
    }
  }
  if (text.empty()) {
    reason = "the prolog names no qbXML version";
    return false;
  }
  // The list holds what the caller accepts, while Parse below tells which versions have a dialect;
  // a version must pass both.
  if (std::find(versions.begin(), versions.end(), text) == versions.end()) {
    reason = "qbXML version '" + text + "' is not one this QuickBooks accepts";
    return false;
  }
  if (!QS_Dialect::Parse(text, dialect)) {
    reason = "qbXML version '" + text + "' is not one the stand-in knows";
    return false;
  }
  return true;
}

bool QS_RequestHandler::Process(const std::string& request, const std::vector<std::string>& versions,
                                std::string& response, std::string& reason) {
  std::string text = request;
  std::string doctypeVersion = TakeDoctypeVersion(text);
  QS_XmlDoc doc;
  QS_Dialect dialect;
  // The order matters: PrologVersion needs the parsed document and sets the dialect that Validate
  // checks against. The first step to fail supplies the reason, and response is still untouched
  // then.
  if (!doc.Parse(text, reason) || !PrologVersion(doc, doctypeVersion, versions, dialect, reason) ||
      !Grammar().Validate(doc, dialect, reason)) {
    return false;
  }
  response = "<?xml version=\"1.0\" ?>\n<QBXML>\n<QBXMLMsgsRs>\n";
  QS_XmlDoc::NodeId messages = doc.FirstChild(doc.Root());
  bool stopOnError = true;
  for (const auto& attribute : *doc.Attributes(messages)) {
    if (attribute.first == "onError") stopOnError = attribute.second != "continueOnError";
  }
  for (QS_XmlDoc::NodeId query = doc.FirstChild(messages); query != QS_XmlDoc::kNone; query = doc.Next(query)) {
    // FindRequest gives null for an unknown name; the dereference relies on Validate having
    // refused such a message set.
    const QS_RequestGrammar::Request& kind = *Grammar().FindRequest(doc.Name(query));
    if (kind.kind == QS_RequestGrammar::Kind::kCompany || kind.kind == QS_RequestGrammar::Kind::kList ||
        kind.kind == QS_RequestGrammar::Kind::kTransaction) {
      // Query answers never carry Error severity.
      AnswerQuery(doc, query, dialect, response);
      continue;
    }
    QS_UpdateHandler::Result result = QS_UpdateHandler(mStore, doc, dialect).Handle(query, kind);
    // An update is answered with its lines, and the empty owner list makes WriteRecord leave out
    // DataExtRet children.
    Respond(doc, query, dialect, result.code, result.severity, result.message, result.records, true, {}, response);
    // Tested after Respond, so the failing request still gets its own message. Nothing here undoes
    // the requests before it.
    if (result.IsError() && stopOnError) break;
  }
  response += "</QBXMLMsgsRs>\n</QBXML>\n";
  return true;
}

template <class Matches>
void QS_RequestHandler::SelectByKeys(const std::vector<QS_XmlDoc::NodeId>& records,
                                     const std::vector<std::string>& keys, Matches matches, Answer& answer) {
  // Results come in the order of the keys, not of the store, and a key given twice yields its
  // record twice. An unknown key does not end the search: the later ones are still looked up.
  for (const std::string& key : keys) {
    auto found = std::find_if(records.begin(), records.end(),
                              [&](QS_XmlDoc::NodeId record) { return matches(record, key); });
    if (found != records.end()) answer.records.push_back(*found);
    if (found == records.end() && answer.missing.empty()) answer.missing = key;
  }
}

// Asking by ListID or FullName bypasses ActiveStatus and MaxReturned, so an inactive record is
// returned when it is named. Without keys the records are scanned type by type, in the order of
// retNames.
QS_RequestHandler::Answer QS_RequestHandler::SelectList(const QS_XmlDoc& request, QS_XmlDoc::NodeId query,
                                                        const std::vector<std::string>& retNames) const {
  const QS_XmlDoc& store = mStore.Doc();
  std::vector<QS_XmlDoc::NodeId> records;
  for (const std::string& retName : retNames) {
    records.insert(records.end(), mStore.Records(retName).begin(), mStore.Records(retName).end());
  }
  Answer answer;
  std::vector<std::string> ids = ChildTexts(request, query, "ListID");
  std::vector<std::string> names = ChildTexts(request, query, "FullName");
  SelectByKeys(records, ids, [&](QS_XmlDoc::NodeId record, const std::string& id) {
    return store.ChildText(record, "ListID") == id;
  }, answer);
  SelectByKeys(records, names, [&](QS_XmlDoc::NodeId record, const std::string& name) {
    // Flat lists have no FullName; a sales rep is named by its initials.
    for (const char* element : {"FullName", "Name", "Initial"}) {
      QS_XmlDoc::NodeId node = store.Child(record, element);
      // The first of the three elements that the record has decides. A record with FullName
      // "Parts:Bolts" and Name "Bolts" is not found as "Bolts".
      if (node != QS_XmlDoc::kNone) return SameNoCase(store.Text(node), name);
    }
    return false;
  }, answer);
  if (!ids.empty() || !names.empty()) return answer;

  std::string status = request.ChildText(query, "ActiveStatus");
  if (status.empty()) status = "ActiveOnly";
  size_t limit = MaxReturned(request, query);
  for (QS_XmlDoc::NodeId record : records) {
    // The limit counts selected records, not scanned ones, so inactive records that are passed
    // over do not use it up.
    if (answer.records.size() >= limit) break;
    // A record without IsActive counts as active. For InactiveOnly the inner comparison below is
    // false, so records with active == false pass; for ActiveOnly it is true and the active ones
    // pass.
    bool active = store.ChildText(record, "IsActive") != "false";
    if (status == "All" || active == (status == "ActiveOnly")) answer.records.push_back(record);
  }
  return answer;
}

// TxnIDs bypass the filters and the limit. Otherwise date range, entity and number must all match,
// and a filter absent from the request lets any record through.
QS_RequestHandler::Answer QS_RequestHandler::SelectTransactions(const QS_XmlDoc& request, QS_XmlDoc::NodeId query,
                                                                const std::string& retName) const {
  const QS_XmlDoc& store = mStore.Doc();
  const auto& records = mStore.Records(retName);
  Answer answer;
  std::vector<std::string> ids = ChildTexts(request, query, "TxnID");
  SelectByKeys(records, ids, [&](QS_XmlDoc::NodeId record, const std::string& id) {
    return store.ChildText(record, "TxnID") == id;
  }, answer);
  if (!ids.empty()) return answer;

  std::string from, to;
  QS_XmlDoc::NodeId range = request.Child(query, "TxnDateRangeFilter");
  if (range != QS_XmlDoc::kNone) {
    from = request.ChildText(range, "FromTxnDate");
    to = request.ChildText(range, "ToTxnDate");
  }
  // The customer or vendor: a transaction names one in its first reference.
  QS_XmlDoc::NodeId entity = request.Child(query, "EntityFilter");
  std::vector<std::string> entityIds, entityNames;
  if (entity != QS_XmlDoc::kNone) {
    entityIds = ChildTexts(request, entity, "ListID");
    entityNames = ChildTexts(request, entity, "FullName");
  }
  auto entityMatches = [&](QS_XmlDoc::NodeId record) {
    if (entity == QS_XmlDoc::kNone) return true;
    QS_XmlDoc::NodeId ref = store.Child(record, retName == "PurchaseOrderRet" ? "VendorRef" : "CustomerRef");
    if (ref == QS_XmlDoc::kNone) return false;
    const std::string id = store.ChildText(ref, "ListID"), name = store.ChildText(ref, "FullName");
    // One hit among the ids or the names is enough. Ids must match exactly, names regardless of
    // case.
    return std::find(entityIds.begin(), entityIds.end(), id) != entityIds.end() ||
           std::any_of(entityNames.begin(), entityNames.end(), [&](const std::string& n) { return SameNoCase(n, name); });
  };
  QS_XmlDoc::NodeId numberFilter = request.Child(query, "RefNumberFilter");
  std::string criterion, part;
  if (numberFilter != QS_XmlDoc::kNone) {
    criterion = request.ChildText(numberFilter, "MatchCriterion");
    part = request.ChildText(numberFilter, "RefNumber");
  }
  auto numberMatches = [&](QS_XmlDoc::NodeId record) {
    if (numberFilter == QS_XmlDoc::kNone) return true;
    const std::string number = store.ChildText(record, "RefNumber");
    // For number "100-100" and part "100" this gives 0, the first occurrence, which says nothing
    // about the end of the number; EndsWith therefore compares the tail itself. A criterion other
    // than the two named below is treated as "contains".
    const size_t at = number.find(part);
    if (criterion == "StartsWith") return at == 0;
    if (criterion == "EndsWith") return number.size() >= part.size() && number.compare(number.size() - part.size(), part.size(), part) == 0;
    return at != std::string::npos;
  };
  size_t limit = MaxReturned(request, query);
  for (QS_XmlDoc::NodeId record : records) {
    if (answer.records.size() >= limit) break;
    std::string date = store.ChildText(record, "TxnDate");
    // Dates are compared as text, which matches calendar order for the YYYY-MM-DD form. Both ends
    // are included, and an empty end is open.
    if ((from.empty() || date >= from) && (to.empty() || date <= to) && entityMatches(record) && numberMatches(record))
      answer.records.push_back(record);
  }
  return answer;
}

void QS_RequestHandler::WriteRecord(QS_XmlDoc::NodeId record, bool withLines, const std::vector<std::string>& owners,
                                    const QS_Dialect& dialect, std::string& out) const {
  const QS_XmlDoc& store = mStore.Doc();
  const std::string& name = store.Name(record);
  const std::string base = name.substr(0, name.size() - 3);  // "InvoiceRet" -> "Invoice"
  const std::string line = base + "LineRet", lineGroup = base + "LineGroupRet";
  std::vector<QS_XmlDoc::NodeId> children;
  for (QS_XmlDoc::NodeId child = store.FirstChild(record); child != QS_XmlDoc::kNone; child = store.Next(child)) {
    const std::string& element = store.Name(child);
    if (element == "DataExtRet") {
      std::string owner = store.ChildText(child, "OwnerID");
      // With no OwnerID in the query, owners is empty, none_of is true and the DataExtRet children
      // are all skipped.
      if (std::none_of(owners.begin(), owners.end(), [&](const std::string& o) { return SameNoCase(o, owner); })) {
        continue;
      }
    } else if (!withLines && (element == line || element == lineGroup)) {
      continue;
    }
    children.push_back(child);
  }
  WriteInLayout(record, children, dialect, out);
  out += "\n";
}

void QS_RequestHandler::WriteInLayout(QS_XmlDoc::NodeId node, std::vector<QS_XmlDoc::NodeId> children,
                                      const QS_Dialect& dialect, std::string& out) const {
  const QS_XmlDoc& store = mStore.Doc();
  const std::string& name = store.Name(node);
  // Elements the dialect lacks drop out; the rest take the dialect's order.
  std::vector<std::pair<int, QS_XmlDoc::NodeId>> ranked;
  const QS_RecordLayout::Ranks& ranks = QS_RecordLayout::AnswerRanks(name, dialect);
  for (QS_XmlDoc::NodeId child : children) {
    int rank = QS_RecordLayout::Rank(ranks, store.Name(child));
    // A child without content is dropped as well, even if the dialect has the element.
    if (rank != QS_RecordLayout::kAbsent && store.HasContent(child)) ranked.emplace_back(rank, child);
  }
  // The sort must be stable: repeated elements, such as invoice lines, share one rank and have to
  // stay in store order. Ranks 3, 1, 3 become 1, 3, 3 with the two 3s in their old sequence.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const std::pair<int, QS_XmlDoc::NodeId>& a, const std::pair<int, QS_XmlDoc::NodeId>& b) {
                     return a.first < b.first;
                   });
  out += '<';
  out += name;
  out += '>';
  for (const auto& child : ranked) {
    // An aggregate with a layout of its own is filtered and ordered in turn; anything else is
    // copied from the store as it stands.
    if (QS_RecordLayout::HasLayout(store.Name(child.second))) {
      WriteInLayout(child.second, store.Children(child.second), dialect, out);
    } else {
      store.Write(child.second, out);
    }
  }
  out += "</";
  out += name;
  out += '>';
}

void QS_RequestHandler::AnswerQuery(const QS_XmlDoc& request, QS_XmlDoc::NodeId query, const QS_Dialect& dialect,
                                    std::string& out) const {
  const std::string& name = request.Name(query);
  const QS_RequestGrammar::Request& kind = *Grammar().FindRequest(name);
  Answer answer;
  bool withLines = true;
  if (kind.kind == QS_RequestGrammar::Kind::kCompany) {
    const auto& records = mStore.Records(kind.retNames.front());
    if (!records.empty()) answer.records.push_back(records.front());
  } else if (kind.kind == QS_RequestGrammar::Kind::kList) {
    answer = SelectList(request, query, kind.retNames);
  } else {
    answer = SelectTransactions(request, query, kind.retNames.front());
    // Transaction lines are left out unless the query asks for them with exactly "true".
    withLines = request.ChildText(query, "IncludeLineItems") == "true";
  }
  std::vector<std::string> owners = ChildTexts(request, query, "OwnerID");

  std::string code = "0", severity = "Info", message = "Status OK";
  // A missing key outranks the records found, but does not discard them: two ListIDs of which one
  // is unknown give status 500 and the one record.
  if (!answer.missing.empty()) {
    code = "500";
    severity = "Warn";
    message = "The query request has not been fully completed. There was a required element (\"" + answer.missing +
              "\") that could not be found in QuickBooks.";
  } else if (answer.records.empty()) {
    code = "1";
    message = "A query request did not find a matching object in QuickBooks";
  }
  Respond(request, query, dialect, code, severity, message, answer.records, withLines, owners, out);
}

void QS_RequestHandler::Respond(const QS_XmlDoc& request, QS_XmlDoc::NodeId query, const QS_Dialect& dialect,
                                const std::string& code,
                                const std::string& severity, const std::string& message,
                                const std::vector<QS_XmlDoc::NodeId>& records, bool withLines,
                                const std::vector<std::string>& owners, std::string& out) const {
  const std::string& name = request.Name(query);
  // Drops the "Rq" and adds "Rs": "CustomerQueryRq" is answered by "CustomerQueryRs".
  std::string rsName = name.substr(0, name.size() - 2) + "Rs";
  out += "<" + rsName;
  if (const auto* attributes = request.Attributes(query)) {
    for (const auto& attribute : *attributes) {
      // Echoed so that the client can pair the response with its request; the other attributes are
      // not returned.
      if (attribute.first == "requestID") out += " requestID=\"" + QS_XmlDoc::Escape(attribute.second, true) + "\"";
    }
  }
  // The message can quote an id or name from the request, so it has to be escaped as an attribute
  // value.
  out += " statusCode=\"" + code + "\" statusSeverity=\"" + severity + "\" statusMessage=\"" +
         QS_XmlDoc::Escape(message, true) + "\"";
  if (records.empty()) {
    out += " />\n";
    return;
  }
  out += ">\n";
  for (QS_XmlDoc::NodeId record : records) WriteRecord(record, withLines, owners, dialect, out);
  out += "</" + rsName + ">\n";
}
