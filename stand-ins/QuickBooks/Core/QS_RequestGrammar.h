// The qbXML request elements the stand-in accepts, with their order, counts
// and value types, written by hand from the qbXML 3.0 reference (and 2.0/1.1
// for the older prologs). QuickBooks refuses a request that breaks them as a
// whole; so does Validate.
#pragma once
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
    double sinceVersion;  // the first qbXML version that has it
  };

  QS_RequestGrammar();

  // The request of an element name ("CustomerQueryRq"), or null.
  const Request* FindRequest(const std::string& name) const;

  // Checks the QBXML document against the grammar for the numeric qbXML
  // version of its prolog; the reason names the first offending element.
  bool Validate(const QS_XmlDoc& doc, double version, std::string& reason) const;

 private:
  struct Particle {
    std::string name;  // empty for a group of alternatives
    std::vector<std::vector<Particle>> alternatives;
    int min = 1, max = 1;
  };
  using Sequence = std::vector<Particle>;
  enum class Leaf { kId, kText, kString, kInteger, kNumber, kDate, kBool, kActiveStatus, kOwnerId, kJobStatus,
                    kDataExtType, kObjectType, kTxnType };
  struct Element {
    Sequence content;
    std::map<std::string, std::vector<std::string>> attributes;  // name -> allowed values (empty: any)
    std::vector<std::string> requiredAttributes;
  };

  static Sequence ParseModel(const char*& model);
  bool MatchSequence(const Sequence& sequence, const std::vector<QS_XmlDoc::NodeId>& children,
                     size_t& position, const QS_XmlDoc& doc) const;
  bool MatchParticle(const Particle& particle, const std::vector<QS_XmlDoc::NodeId>& children, size_t& position,
                     const QS_XmlDoc& doc) const;
  bool CheckElement(const QS_XmlDoc& doc, QS_XmlDoc::NodeId node, double version, std::string& reason) const;
  static bool CheckLeaf(Leaf leaf, const std::string& text);
  void AddElement(const std::string& name, const char* model);
  void AddRequest(const std::string& name, Kind kind, const std::string& retName, const char* model,
                  double since = 1.0);
  void AddUpdates();

  std::map<std::string, Request> mRequests;
  std::map<std::string, Element> mElements;
  std::map<std::string, Leaf> mLeaves;
  std::map<std::string, double> mSince;  // elements newer than qbXML 1.0
};
