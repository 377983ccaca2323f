/*
 * Builds, searches, edits, copies and frees the tree of elements that Document parses and writes.
 * Each node owns its children as a singly linked list, and a pointer to the last child lets one be
 * appended without a walk. A node knows neither its parent nor the sibling ahead of it, so only
 * the last child can be removed singly, and the caller must supply its predecessor.
 */
#include "QXXML_Node.h"

#include "QX_Assert.h"

namespace QXXML {

Node::Node(const char* name, const char* text)
    : mName(name), mText(text), mFirstChild(nullptr), mLastChild(nullptr), mNextSibling(nullptr), mLine(0),
      mColumn(0) {}

Node::Node(const QX_String& name)
    : mName(name), mFirstChild(nullptr), mLastChild(nullptr), mNextSibling(nullptr), mLine(0), mColumn(0) {}

Node::~Node() { DeleteChildren(); }

// Siblings are freed in a loop, so a long row of them costs no stack.
void Node::DeleteChildren() {
  // The links are cleared first, so the node is already childless while the old children go; after
  // Clear() it can take new ones.
  Node* child = mFirstChild;
  mFirstChild = mLastChild = nullptr;
  while (child) {
    // Read before the delete, because the link lives in the child being freed.
    Node* next = child->mNextSibling;
    delete child;
    child = next;
  }
}

const NodeAttr* Node::FindAttr(const char* name) const {
  for (int32_t i = 0; i < mAttrs.Count(); ++i)
    if (mAttrs.GetAt(i).name.CompareNoCase(name) == 0) return &mAttrs.GetAt(i);
  return nullptr;
}

QX_String& Node::Attribute(const char* name) {
  const NodeAttr* found = FindAttr(name);
  if (found) return const_cast<NodeAttr*>(found)->value;
  NodeAttr attr;
  attr.name = name;
  mAttrs.Add(attr);
  // Answers the stored element, not the local copy, so the caller's assignment lands in the node.
  // As lookup ignores case, parsing a="1" A="2" leaves one attribute, a, with value 2.
  return mAttrs.GetAt(mAttrs.Count() - 1).value;
}

void Node::GetAttribute(QX_String& out, const char* name, const char* def) const {
  const NodeAttr* found = FindAttr(name);
  out = found ? found->value : QX_String(def);
}

// The child's own sibling link is not reset, so it must not still be linked into another list.
void Node::AppendChild(Node* child) {
  QX_ASSERT(child != nullptr && child != this);
  if (!child || child == this) return;
  if (mLastChild)
    mLastChild->mNextSibling = child;
  else
    mFirstChild = child;
  mLastChild = child;
}

void Node::DeleteLastChild(Node* before) {
  QX_ASSERT(mLastChild != nullptr && (before ? before->mNextSibling == mLastChild : mFirstChild == mLastChild));
  Node* last = mLastChild;
  if (!last) return;
  if (before) {
    before->mNextSibling = nullptr;
  } else {
    mFirstChild = nullptr;
  }
  // With one child, before is null and both ends of the list become null.
  mLastChild = before;
  delete last;
}

namespace {

// The first node in depth-first pre-order for which match answers true.
template <class Match>
Node* FindFirst(Node* node, const Match& match) {
  if (match(*node)) return node;
  for (Node* child = node->FirstChild(); child; child = child->NextSibling())
    if (Node* found = FindFirst(child, match)) return found;
  return nullptr;
}

}  // namespace

Node* Node::FindNode(const char* name) {
  return FindFirst(this, [name](const Node& n) { return n.Name().CompareNoCase(name) == 0; });
}

Node* Node::FindByAttribute(const char* attrName) {
  return FindFirst(this, [attrName](const Node& n) { return n.FindAttr(attrName) != nullptr; });
}

Node* Node::FindByAttributeValue(const char* attrName, const char* value) {
  return FindFirst(this, [attrName, value](const Node& n) {
    const NodeAttr* attr = n.FindAttr(attrName);
    return attr && attr->value.CompareNoCase(value) == 0;
  });
}

void Node::FindAll(const char* name, QX_PtrArrayT<Node>& list) {
  if (mName.CompareNoCase(name) == 0) {
    list.Add(this);
    return;
  }
  for (Node* child = mFirstChild; child; child = child->mNextSibling) child->FindAll(name, list);
}

namespace {

int32_t ReplaceIn(QX_String& text, char from, char to) {
  if (!text.Find(from)) return 0;
  text.Replace(from, to);
  return 1;
}

}  // namespace

int32_t Node::ReplaceChar(char from, char to) {
  int32_t changed = ReplaceIn(mName, from, to) + ReplaceIn(mText, from, to);
  for (int32_t i = 0; i < mAttrs.Count(); ++i) {
    NodeAttr& attr = mAttrs.GetAt(i);
    changed += ReplaceIn(attr.name, from, to) + ReplaceIn(attr.value, from, to);
  }
  for (Node* child = mFirstChild; child; child = child->mNextSibling) changed += child->ReplaceChar(from, to);
  return changed;
}

// Line, column and the sibling link stay, so the node keeps its place in its parent's list.
void Node::Clear() {
  mName = "(missing)";
  mText.Empty();
  mAttrs.RemoveAll();
  DeleteChildren();
}

// The copy stands alone: it has no sibling, and its line and column are 0.
Node* Node::Clone() const {
  Node* copy = QX_NEW Node(mName.c_str(), mText.c_str());
  if (!copy) return nullptr;
  for (int32_t i = 0; i < mAttrs.Count(); ++i) copy->mAttrs.Add(mAttrs.GetAt(i));
  for (Node* child = mFirstChild; child; child = child->mNextSibling) {
    Node* childCopy = child->Clone();
    if (!childCopy) {
      // Also frees the child copies already appended, since copy owns them.
      delete copy;
      return nullptr;
    }
    copy->AppendChild(childCopy);
  }
  return copy;
}

int32_t Node::Count() const {
  // Starts at 1 for the node itself: a root with two leaves gives 3.
  int32_t n = 1;
  for (Node* child = mFirstChild; child; child = child->mNextSibling) n += child->Count();
  return n;
}

}  // namespace QXXML
