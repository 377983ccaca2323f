// A compact element tree for qbXML: nodes live in one array and texts in one
// pool, so a company of tens of thousands of records loads in little memory.
// Element names are interned; attributes are rare and kept aside.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class QS_XmlDoc {
 public:
  using NodeId = uint32_t;
  static constexpr NodeId kNone = 0xFFFFFFFFu;

  QS_XmlDoc();

  // Replaces the content with the parsed text. A failure leaves an empty
  // document and a message naming line and column.
  bool Parse(const std::string& text, std::string& error);

  // The processing instructions before the root seen by the last Parse
  // (target, data).
  const std::vector<std::pair<std::string, std::string>>& PrologInstructions() const { return mInstructions; }

  NodeId Root() const { return mRoot; }
  // Makes the root when parent is kNone.
  NodeId Add(NodeId parent, const std::string& name, const std::string& text = std::string());
  // A node outside the tree, to be placed with SetChildren.
  NodeId AddDetached(const std::string& name, const std::string& text = std::string());
  // Appends a deep copy of a node of another document (attributes left out).
  NodeId Copy(const QS_XmlDoc& source, NodeId node, NodeId parent);
  // Makes a detached node the last child of parent.
  void Append(NodeId parent, NodeId child);
  // Makes the nodes, in this order, the children of parent. Former children
  // not among them drop out of the tree.
  void SetChildren(NodeId parent, const std::vector<NodeId>& children);
  void SetAttribute(NodeId node, const std::string& name, const std::string& value);
  void SetText(NodeId node, const std::string& text) { SetText(node, text.data(), text.size()); }

  const std::string& Name(NodeId node) const { return mNames[mNodes[node].name]; }
  std::string Text(NodeId node) const;
  // The text where the document keeps it, valid until the next change.
  std::string_view TextView(NodeId node) const;
  NodeId FirstChild(NodeId node) const { return mNodes[node].firstChild; }
  NodeId Next(NodeId node) const { return mNodes[node].next; }
  NodeId Child(NodeId node, const char* name) const;
  std::vector<NodeId> Children(NodeId node) const;
  std::string ChildText(NodeId node, const char* name) const;
  const std::vector<std::pair<std::string, std::string>>* Attributes(NodeId node) const;

  // Appends the element as XML. Leaves without text and aggregates without
  // such content are left out, as QuickBooks leaves out empty elements.
  void Write(NodeId node, std::string& out) const;
  bool HasContent(NodeId node) const;
  // The text with the characters XML reserves written as entities.
  static std::string Escape(const std::string& text, bool attribute);
  static void AppendEscaped(std::string_view text, bool attribute, std::string& out);

  size_t NodeCount() const { return mNodes.size(); }
  // The element that holds the node; kNone for the root and a detached node.
  NodeId Parent(NodeId node) const { return mNodes[node].parent; }

  // From now on every node whose text, attributes or children change is
  // noted, until TakeChanged hands the notes over (in no particular order,
  // possibly repeated). Parsing clears it.
  void TrackChanges() { mTracking = true; }
  std::vector<NodeId> TakeChanged() { return std::move(mChanged); }

 private:
  struct Node {
    uint32_t name;
    NodeId parent, firstChild, lastChild, next;
    uint32_t textOffset, textLength;
    uint32_t attributes;  // index into mAttributes, or kNone
  };
  struct ParseState;

  uint32_t Intern(std::string_view name);
  NodeId AddNode(NodeId parent, uint32_t name);
  void SetText(NodeId node, const char* text, size_t length);
  void NoteChanged(NodeId node) {
    if (mTracking) mChanged.push_back(node);
  }

  std::vector<Node> mNodes;
  std::string mTextPool;
  std::deque<std::string> mNames;  // a deque keeps the views of mNameIds valid
  std::unordered_map<std::string_view, uint32_t> mNameIds;
  std::vector<std::vector<std::pair<std::string, std::string>>> mAttributes;
  std::vector<std::pair<std::string, std::string>> mInstructions;
  NodeId mRoot;
  bool mTracking = false;
  std::vector<NodeId> mChanged;
};
