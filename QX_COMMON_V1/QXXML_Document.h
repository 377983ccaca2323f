// An XML document as a tree of QXXML::Node: parsed with expat, written back
// as text, and kept in a compact binary form ("Serialized_XmlDoc", see
// docs/xml-binary-form.md). Texts are 8-bit (Latin-1) strings throughout.
// Failures go to the calling thread's status (QXU_ThreadStatus).
#pragma once
#include "QXXML_ElementSink.h"
#include "QXXML_Node.h"
#include "QXXML_TextSource.h"
#include "QX_Object.h"

#include <cstdint>

class QX_Buffer;
class QX_Path;

namespace QXXML {

class Document : public QX_Object {
 public:
  Document();
  Document(const char* text, int32_t length);
  ~Document() override;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  Node* Root() const { return mRoot; }
  // Owns node from now on; the old root is deleted unless it is node.
  void SetRoot(Node* node);

  // Replaces the tree by the one parsed from text (length -1: up to the NUL).
  // Nodes built before an error stay in the document.
  void Parse(const char* text, int32_t length = -1);
  // The same, offering each element to sink as its end tag is read.
  void Parse(const char* text, int32_t length, ElementSink* sink);
  // The same, the text read piece by piece from source, so that a document
  // whose elements the sink takes need never be held whole as text either.
  void Parse(TextSource& source, ElementSink* sink);
  // Clears the thread's status, then reads and parses the whole file.
  void Load(const QX_Path& path);
  void Save(const QX_Path& path, bool indent) const;

  // The document as text in buffer, NUL-terminated (the NUL is not counted
  // in the buffer's length). TextSize gives the exact length beforehand.
  void WriteText(QX_Buffer& buffer, bool indent) const;
  int32_t TextSize(bool indent) const;
  int32_t NodeCount() const;

  Node* FindNode(const char* name) const;
  Node* FindByAttribute(const char* attrName) const;
  Node* FindByAttributeValue(const char* attrName, const char* value) const;

  void SerializeOut(QX_Buffer& buffer) const;
  void SerializeIn(const QX_Buffer& buffer);
  // Reads the binary form from data (not beyond end); next receives the
  // position after it. On failure the tree is left as it was.
  void SerializeIn(const uint8_t* data, const uint8_t* end, const uint8_t** next);

  // Elements nested deeper than this are refused when read: the tree's
  // operations recurse once per level.
  static constexpr int32_t kMaxDepth = 1000;

 private:
  struct Parsing;
  Node* mRoot;
};

}  // namespace QXXML
