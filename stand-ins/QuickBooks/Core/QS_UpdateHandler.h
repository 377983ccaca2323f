// Carries out the requests that change a company: adds of lists and
// transactions, modifies of lists, data extension definitions and values,
// and inventory adjustments, as QuickBooks does. A request that QuickBooks
// refuses (a name in use, a stale EditSequence, a reference to nothing)
// changes nothing and answers its status code with Error severity.
#pragma once
#include "QS_CompanyStore.h"
#include "QS_RequestGrammar.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class QS_UpdateHandler {
 public:
  struct Result {
    std::string code = "0", severity = "Info", message = "Status OK";
    std::vector<QS_XmlDoc::NodeId> records;  // store records the answer carries
    bool IsError() const { return severity == "Error"; }
  };

  QS_UpdateHandler(QS_CompanyStore& store, const QS_XmlDoc& request, const QS_Dialect& dialect);

  // rq: the request element ("CustomerAddRq") that the grammar accepted.
  Result Handle(QS_XmlDoc::NodeId rq, const QS_RequestGrammar::Request& kind);

 private:
  using NodeId = QS_XmlDoc::NodeId;
  using Made = std::map<std::string, std::vector<NodeId>>;
  // What the lines of a transaction add up to.
  struct Totals {
    double amount = 0, taxable = 0, previous = 0;
    double tax1 = 0, tax2 = 0;  // Canadian taxes of the lines' tax codes
  };

  bool Fail(const std::string& code, const std::string& message);
  // The children of a new or changed record in the order of its layout:
  // the made ones, else the request's (references resolved), else the
  // existing record's.
  bool Assemble(const std::string& retName, NodeId request, NodeId existing, Made& made, NodeId& record);
  NodeId CopyResolved(NodeId node, const std::string& ownerRetName);
  // Whether the request element carries another alternative of the
  // choice the token belongs to (PricePercent for Price), which replaces it.
  bool CarriesAlternative(NodeId request, const std::string& token) const;
  // A new aggregate made from a modify must hold what its kind requires.
  bool HasRequired(NodeId aggregate);
  bool Resolve(NodeId ref, const std::string& ownerRetName, NodeId& target);
  NodeId MakeRef(const std::string& name, NodeId target);
  NodeId MakeLeaf(const std::string& name, const std::string& text);

  NodeId FindRecord(const std::vector<std::string>& kinds, const char* idElement, const std::string& id) const;
  std::string DisplayName(NodeId record) const;

  bool AddList(NodeId add, const std::string& retName);
  bool ModList(NodeId mod, const std::string& retName);
  // Name length and uniqueness, the parent and the hierarchy of a list
  // record about to be written.
  bool NameAndParent(NodeId request, NodeId existing, const std::string& retName, Made& made);
  void RenameChildren(NodeId parent, const std::string& retName, int depth);

  bool AddTransaction(NodeId add, const std::string& retName);
  bool AddLines(NodeId add, const std::string& retName, Made& made, Totals& totals);
  bool AddLine(NodeId line, const std::string& lineRetName, NodeId item, const std::string& quantity,
               std::vector<NodeId>& lines, Totals& totals);
  bool AddGroup(NodeId group, const std::string& groupRetName, std::vector<NodeId>& lines, Totals& totals);
  bool AddAdjustmentLine(NodeId line, std::vector<NodeId>& lines);
  bool SaleTotals(NodeId add, const std::string& retName, const Totals& totals, Made& made, double& total);
  // The US sales tax of a sale: its tax item's rate on the taxable lines.
  bool SalesTax(NodeId add, const std::string& retName, NodeId customer, const Totals& totals, Made& made,
                double& tax);
  // Canada: the two taxes of the lines' tax codes, unless the request gives them.
  bool CanadianTaxes(NodeId add, const Totals& totals, Made& made, double& tax);
  bool IsTaxable(NodeId codeRef) const;
  void ChangeBalance(NodeId customer, double change);
  // The record its ParentRef names; none once a walk upwards has gone on
  // for longer than any hierarchy QuickBooks keeps.
  NodeId Parent(NodeId record);

  bool DataExtDefQuery(NodeId rq);
  bool DataExtDefAdd(NodeId add);
  bool DataExtDefMod(NodeId mod);
  bool DataExtAdd(NodeId add);
  NodeId FindDataExtDef(const std::string& owner, const std::string& name) const;

  // Sets a child's text, adding the child at its place when it is missing.
  void SetChildText(NodeId record, const std::string& name, const std::string& text);

  QS_CompanyStore& mStore;
  QS_XmlDoc& mDoc;
  const QS_XmlDoc& mRequest;
  QS_Dialect mDialect;
  std::string mObject;  // "Invoice": the object named in error messages
  Result mResult;
  std::vector<std::function<void()>> mEffects;  // changes to other records, made once the request succeeds
  int mLevels = 0;  // steps of the current walk upwards
};
