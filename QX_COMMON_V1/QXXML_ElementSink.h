// Takes the elements of a document as the parser reads their end tags, each
// with its whole subtree, so that a document of many records need never be
// held whole: an element taken is removed from the tree and deleted.
#pragma once
#include <cstdint>

namespace QXXML {

class Node;

class ElementSink {
 public:
  virtual ~ElementSink() = default;

  // ancestors[0] is the root and ancestors[depth - 1] the element's parent;
  // the root itself (depth 0) is never offered. True: the element is taken.
  virtual bool Closed(Node* element, Node* const* ancestors, int32_t depth) = 0;
};

}  // namespace QXXML
