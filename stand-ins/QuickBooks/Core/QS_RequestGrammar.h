// The qbXML request elements the stand-in accepts, with their order, counts,
// value types and the dialects (US 1.1 to 3.0, Canadian 2.0 and 3.0) that
// have them, written by hand from the qbXML references. QuickBooks refuses a
// request that breaks them as a whole; so does Validate.
#pragma once
#include "QS_Dialect.h"
#include "QS_XmlDoc.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QS_RequestGrammar {
 public:
  // How a request is answered.
  enum class Kind { kCompany, kList, kTransaction, kAdd, kMod, kDataExtDefQuery, kDataExtDefAdd, kDataExtDefMod,
                    kDataExtAdd };
  struct Request {
    Kind kind;
    std::vector<std::string> retNames;  // the records it answers or makes: {"CustomerRet"}
    std::string tags;  // the dialects that have it (QS_Dialect::Has)
  };

  QS_RequestGrammar();

  // The request of an element name ("CustomerQueryRq"), or null.
  const Request* FindRequest(const std::string& name) const;

  // Checks the QBXML document against the grammar of the dialect of its
  // prolog; the reason names the first offending element.
  bool Validate(const QS_XmlDoc& doc, const QS_Dialect& dialect, std::string& reason) const;

 private:
  struct Particle {
    std::string name;  // empty for a group of alternatives
    std::string tags;  // the dialects that have it
    std::vector<std::vector<Particle>> alternatives;
    int min = 1, max = 1;
  };
  using Sequence = std::vector<Particle>;
  enum class Leaf { kId, kText, kString, kInteger, kAmount, kNumber, kDate, kBool, kActiveStatus, kOwnerId, kJobStatus,
                    kDataExtType, kObjectType, kTxnType, kMatchCriterion };
  struct Element {
    Sequence content;
    std::map<std::string, std::vector<std::string>> attributes;  // name -> allowed values (empty: any)
    std::vector<std::string> requiredAttributes;
  };

  static Sequence ParseModel(const char*& model);
  bool MatchSequence(const Sequence& sequence, const std::vector<QS_XmlDoc::NodeId>& children,
                     size_t& position, const QS_XmlDoc& doc, const QS_Dialect& dialect) const;
  bool MatchParticle(const Particle& particle, const std::vector<QS_XmlDoc::NodeId>& children, size_t& position,
                     const QS_XmlDoc& doc, const QS_Dialect& dialect) const;
  bool CheckElement(const QS_XmlDoc& doc, QS_XmlDoc::NodeId node, const QS_Dialect& dialect,
                    std::string& reason) const;
  static bool CheckLeaf(Leaf leaf, const std::string& text);
  // Whether the model names the element only for dialects other than this one.
  static bool Lacks(const Sequence& sequence, const std::string& name, const QS_Dialect& dialect);
  void AddElement(const std::string& name, const char* model);
  void AddRequest(const std::string& name, Kind kind, const std::vector<std::string>& retNames, const char* model,
                  const std::string& tags);
  void AddUpdates();

  std::map<std::string, Request> mRequests;
  std::map<std::string, Element> mElements;
  std::map<std::string, Leaf> mLeaves;
};
