// Answers qbXML request texts from a company store as QuickBooks' request
// processor does: the whole message set is checked first, and a message set
// that breaks the grammar is refused as a whole (the parse-failure HRESULT);
// otherwise the requests run in order and each gets its response message
// with statusCode, statusSeverity and statusMessage. After a request that
// fails with Error severity, onError="continueOnError" goes on with the
// next request; stopOnError (and rollbackOnError, which the stand-in does
// not roll back) leaves the remaining requests unprocessed and unanswered.
#pragma once
#include "QS_CompanyStore.h"
#include "QS_RequestGrammar.h"

#include <string>
#include <vector>

class QS_RequestHandler {
 public:
  explicit QS_RequestHandler(QS_CompanyStore& store);

  // versions: the qbXML versions this QuickBooks accepts in a prolog.
  // False: the request is refused as a whole; reason says why.
  bool Process(const std::string& request, const std::vector<std::string>& versions, std::string& response,
               std::string& reason);

  static const QS_RequestGrammar& Grammar();

 private:
  struct Answer {
    std::vector<QS_XmlDoc::NodeId> records;
    std::string missing;  // the first id or name asked for that does not exist
  };

  // The qbXML version named by the prolog: the qbxml processing instruction
  // or the public id of the DOCTYPE of qbXML 1.x. That DOCTYPE has no system
  // literal, which XML requires, so it is taken out of the text before the
  // text is parsed.
  static std::string TakeDoctypeVersion(std::string& text);
  static bool PrologVersion(const QS_XmlDoc& request, const std::string& doctypeVersion,
                            const std::vector<std::string>& versions, QS_Dialect& dialect, std::string& reason);
  // Adds, for each key, the first record that matches it; the first key
  // without one becomes the missing one.
  template <class Matches>
  static void SelectByKeys(const std::vector<QS_XmlDoc::NodeId>& records, const std::vector<std::string>& keys,
                           Matches matches, Answer& answer);
  Answer SelectList(const QS_XmlDoc& request, QS_XmlDoc::NodeId query,
                    const std::vector<std::string>& retNames) const;
  Answer SelectTransactions(const QS_XmlDoc& request, QS_XmlDoc::NodeId query, const std::string& retName) const;
  void WriteRecord(QS_XmlDoc::NodeId record, bool withLines, const std::vector<std::string>& owners,
                   const QS_Dialect& dialect, std::string& out) const;
  // Writes the element with those of its children that the dialect has, in
  // the dialect's order, and their aggregates the same way.
  void WriteInLayout(QS_XmlDoc::NodeId node, std::vector<QS_XmlDoc::NodeId> children, const QS_Dialect& dialect,
                     std::string& out) const;
  void AnswerQuery(const QS_XmlDoc& request, QS_XmlDoc::NodeId query, const QS_Dialect& dialect,
                   std::string& out) const;
  // Writes the response message of a request with its status and records.
  void Respond(const QS_XmlDoc& request, QS_XmlDoc::NodeId query, const QS_Dialect& dialect, const std::string& code,
               const std::string& severity,
               const std::string& message, const std::vector<QS_XmlDoc::NodeId>& records, bool withLines,
               const std::vector<std::string>& owners, std::string& out) const;

  QS_CompanyStore& mStore;
};
