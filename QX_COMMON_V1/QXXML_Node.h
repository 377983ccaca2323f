// One element of an XML document: name, attributes, the character data found
// directly inside it, and its children in document order (owned).
#pragma once
#include "QX_ArrayT.h"
#include "QX_Object.h"
#include "QX_PtrArrayT.h"
#include "QX_String.h"

#include <cstdint>

namespace QXXML {

struct NodeAttr {
  QX_String name;
  QX_String value;
};

class Node : public QX_Object {
 public:
  explicit Node(const char* name = "", const char* text = "");
  // Shares the text of name, as the nodes of one name read by a parse do.
  explicit Node(const QX_String& name);
  ~Node() override;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const QX_String& Name() const { return mName; }
  const QX_String& Text() const { return mText; }
  Node* FirstChild() const { return mFirstChild; }
  Node* NextSibling() const { return mNextSibling; }
  // Where the parser met the start tag (line from 1); 0 for nodes built in code.
  int32_t Line() const { return mLine; }
  int32_t Column() const { return mColumn; }

  // The value of the attribute of that name (ignoring case); an absent one is
  // first appended with an empty value.
  QX_String& Attribute(const char* name);
  void GetAttribute(QX_String& out, const char* name, const char* def) const;
  int32_t AttributeCount() const { return mAttrs.Count(); }
  const NodeAttr& AttributeAt(int32_t idx) const { return mAttrs.GetAt(idx); }

  // Takes ownership of child and appends it after the last child.
  void AppendChild(Node* child);
  // Deletes the last child; before is the child ahead of it (null when it
  // is the only one).
  void DeleteLastChild(Node* before);

  // Searches cover this node and its descendants in depth-first pre-order;
  // names and values compare without regard to case.
  Node* FindNode(const char* name);
  Node* FindByAttribute(const char* attrName);
  Node* FindByAttributeValue(const char* attrName, const char* value);
  // Appends every node of that name; a match's own children are not searched.
  void FindAll(const char* name, QX_PtrArrayT<Node>& list);

  // Replaces the character by another in the name, the attribute names and
  // values and the text of this node and every descendant; answers how many
  // of those texts changed.
  int32_t ReplaceChar(char from, char to);

  void Clear();
  Node* Clone() const;
  int32_t Count() const;

 private:
  friend class Document;
  const NodeAttr* FindAttr(const char* name) const;
  void DeleteChildren();

  QX_ArrayT<NodeAttr> mAttrs;
  QX_String mName;
  QX_String mText;
  Node* mFirstChild;
  Node* mLastChild;
  Node* mNextSibling;
  int32_t mLine;
  int32_t mColumn;
};

}  // namespace QXXML
