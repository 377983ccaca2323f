#include "QXXML_Document.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_File.h"
#include "QX_Path.h"
#include "QX_Status.h"
#include "QX_StringArray.h"

#include <expat.h>

#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace QXXML {

namespace {

const char kMagic[] = "Serialized_XmlDoc";  // written with its NUL
const int32_t kMagicSize = sizeof(kMagic);
const int32_t kVersion = 1;
const char kCorrupt[] = "Serialized_XmlDoc data is truncated or corrupt in Document::SerializeIn().";

// Counts the bytes of an output, or also writes them into [pos, end) when it
// is given room: one walk of the tree gives both the size and the bytes, so
// the two always agree. Each write is checked against the end before it is
// made; a write that does not fit is refused and remembered.
class Sink {
 public:
  Sink() : mPos(nullptr), mEnd(nullptr), mCount(0), mOverflow(false) {}
  Sink(uint8_t* pos, uint8_t* end) : mPos(pos), mEnd(end), mCount(0), mOverflow(false) {}

  void Put(const char* data, size_t n) {
    if (mPos) {
      if (mOverflow || n > static_cast<size_t>(mEnd - mPos)) {
        mOverflow = true;
        return;
      }
      memcpy(mPos, data, n);
      mPos += n;
    }
    mCount += static_cast<int64_t>(n);
  }
  void Put(const char* text) { Put(text, strlen(text)); }
  void Put(const QX_String& text) { Put(text.c_str(), static_cast<size_t>(text.Length())); }
  // The text with its terminating NUL.
  void PutZ(const QX_String& text) { Put(text.c_str(), static_cast<size_t>(text.Length()) + 1); }
  void PutInt32(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    Put(bytes, 4);
  }
  void PutBlanks(int32_t n) {
    static const char kBlanks[] = "                                ";
    for (; n > 0; n -= 32) Put(kBlanks, static_cast<size_t>(n < 32 ? n : 32));
  }

  int64_t Count() const { return mCount; }
  bool Overflow() const { return mOverflow; }

 private:
  uint8_t* mPos;
  uint8_t* mEnd;
  int64_t mCount;
  bool mOverflow;
};

// Writes text so that a parser gives the same bytes back. Control bytes other
// than tab, line feed and carriage return are not XML characters and are
// dropped. A parser folds a carriage return into a line feed, and in an
// attribute value tabs and line feeds into blanks, so those go out as
// character references.
void PutEscaped(Sink& sink, const QX_String& text, bool attribute) {
  const char* p = text.c_str();
  const char* run = p;
  for (; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    const char* entity = nullptr;
    switch (c) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '\'': entity = "&apos;"; break;
      case '"': entity = "&quot;"; break;
      case '\r': entity = "&#13;"; break;
      case '\t': entity = attribute ? "&#9;" : nullptr; break;
      case '\n': entity = attribute ? "&#10;" : nullptr; break;
      default: break;
    }
    bool dropped = !entity && c < 0x20 && c != '\t' && c != '\n';
    if (entity || dropped) {
      sink.Put(run, static_cast<size_t>(p - run));
      if (entity) sink.Put(entity);
      run = p + 1;
    }
  }
  sink.Put(run, static_cast<size_t>(p - run));
}

void WriteNodeText(Sink& sink, const Node& node, int32_t depth, bool indent) {
  if (indent && depth > 0) {
    sink.Put("\r\n");
    sink.PutBlanks(depth);
  }
  sink.Put("<");
  sink.Put(node.Name());
  for (int32_t i = 0; i < node.AttributeCount(); ++i) {
    const NodeAttr& attr = node.AttributeAt(i);
    sink.Put(" ");
    sink.Put(attr.name);
    sink.Put("=\"");
    PutEscaped(sink, attr.value, true);
    sink.Put("\"");
  }
  sink.Put(">");
  for (Node* child = node.FirstChild(); child; child = child->NextSibling())
    WriteNodeText(sink, *child, depth + 3, indent);
  if (node.FirstChild()) {
    if (indent) {
      sink.Put("\r\n");
      sink.PutBlanks(depth);
    }
  } else {
    PutEscaped(sink, node.Text(), false);
  }
  sink.Put("</");
  sink.Put(node.Name());
  sink.Put(">");
}

void WriteNodeBinary(Sink& sink, const Node& node) {
  sink.PutZ(node.Name());
  sink.PutInt32(node.AttributeCount());
  for (int32_t i = 0; i < node.AttributeCount(); ++i) {
    sink.PutZ(node.AttributeAt(i).name);
    sink.PutZ(node.AttributeAt(i).value);
  }
  sink.PutZ(node.Text());
  int32_t children = 0;
  for (Node* child = node.FirstChild(); child; child = child->NextSibling()) ++children;
  sink.PutInt32(children);
  for (Node* child = node.FirstChild(); child; child = child->NextSibling()) WriteNodeBinary(sink, *child);
}

void WriteDocumentBinary(Sink& sink, const Node* root) {
  sink.Put(kMagic, kMagicSize);
  sink.PutInt32(kVersion);
  sink.PutInt32(root ? 1 : 0);
  if (root) WriteNodeBinary(sink, *root);
}

// Reads the binary form; every read is checked against the end first.
class Source {
 public:
  Source(const uint8_t* pos, const uint8_t* end) : mPos(pos), mEnd(end) {}
  bool Int32(int32_t& value) {
    if (mEnd - mPos < 4) return false;
    value = static_cast<int32_t>((static_cast<uint32_t>(mPos[0]) << 24) | (static_cast<uint32_t>(mPos[1]) << 16) |
                                 (static_cast<uint32_t>(mPos[2]) << 8) | mPos[3]);
    mPos += 4;
    return true;
  }
  bool String(QX_String& text) {
    const void* nul = memchr(mPos, 0, static_cast<size_t>(mEnd - mPos));
    if (!nul) return false;
    const uint8_t* stop = static_cast<const uint8_t*>(nul);
    text = QX_String(reinterpret_cast<const char*>(mPos), static_cast<int>(stop - mPos));
    mPos = stop + 1;
    return true;
  }
  const uint8_t* Pos() const { return mPos; }

 private:
  const uint8_t* mPos;
  const uint8_t* mEnd;
};

}  // namespace

// ---- parsing -------------------------------------------------------------------

namespace {

// expat hands out UTF-8; the tree holds one byte per character. The input is
// read as Latin-1, so only a character reference can name a character beyond
// it, and such a character becomes '?'.
void AppendNarrow(std::string& out, const char* text, int len) {
  for (int i = 0; i < len;) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < len) {
      unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      out += code <= 0xFF ? static_cast<char>(code) : '?';
      i += 2;
    } else {
      out += '?';
      i += (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    }
  }
}

QX_String Narrow(const char* text) {
  std::string out;
  AppendNarrow(out, text, static_cast<int>(strlen(text)));
  return QX_String(out.c_str(), static_cast<int>(out.size()));
}

}  // namespace

// The state of one parse, handed to expat's callbacks.
struct Document::Parsing {
  struct Open {
    Node* node;
    Node* before;  // the sibling ahead of it
  };

  Document* doc;
  XML_Parser parser;
  std::vector<Open> stack;
  // The character data of each open element, collected until its end tag,
  // by depth: a depth's buffer serves element after element, so a text
  // longer than a string holds in place costs no allocation of its own.
  std::vector<std::string> texts;
  const char* refusal;  // why the parse was stopped from a callback
  ElementSink* sink;
  std::vector<Node*> ancestors;  // the open elements, for the sink
  // Element names as expat gives them, each narrowed once: a document of
  // many records repeats a few hundred names, and every node of one name
  // shares its text instead of a copy of its own.
  std::deque<std::string> rawNames;
  std::unordered_map<std::string_view, QX_String> names;

  const QX_String& NameOf(const XML_Char* raw) {
    auto known = names.find(raw);
    if (known != names.end()) return known->second;
    rawNames.emplace_back(raw);
    return names.emplace(rawNames.back(), Narrow(raw)).first->second;
  }

  void Refuse(const char* why) {
    refusal = why;
    XML_StopParser(parser, XML_FALSE);
  }
  // Gives the innermost open element its text.
  void CloseLast() {
    const std::string& text = texts[stack.size() - 1];
    stack.back().node->mText = QX_String(text.c_str(), static_cast<int>(text.size()));
  }

  static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** atts) {
    Parsing& p = *static_cast<Parsing*>(data);
    if (p.refusal) return;
    if (static_cast<int32_t>(p.stack.size()) >= kMaxDepth) return p.Refuse("elements nested too deeply");
    Node* node = QX_NEW Node(p.NameOf(name));
    if (!node) return p.Refuse("Not enough memory for XML document");
    node->mLine = static_cast<int32_t>(XML_GetCurrentLineNumber(p.parser));
    node->mColumn = static_cast<int32_t>(XML_GetCurrentColumnNumber(p.parser));
    for (int i = 0; atts[i]; i += 2) node->Attribute(Narrow(atts[i]).c_str()) = Narrow(atts[i + 1]);
    Node* before = nullptr;
    if (p.stack.empty()) {
      p.doc->SetRoot(node);
    } else {
      before = p.stack.back().node->mLastChild;
      p.stack.back().node->AppendChild(node);
    }
    p.stack.push_back(Open{node, before});
    if (p.texts.size() < p.stack.size())
      p.texts.emplace_back();
    else
      p.texts[p.stack.size() - 1].clear();
    if (p.sink) p.ancestors.push_back(node);
  }
  // After a refusal expat may still report the end of the refused element.
  static void XMLCALL OnEnd(void* data, const XML_Char*) {
    Parsing& p = *static_cast<Parsing*>(data);
    if (p.refusal || p.stack.empty()) return;
    p.CloseLast();
    Node* node = p.stack.back().node;
    Node* before = p.stack.back().before;
    p.stack.pop_back();
    if (!p.sink) return;
    p.ancestors.pop_back();
    const int32_t depth = static_cast<int32_t>(p.ancestors.size());
    if (depth > 0 && p.sink->Closed(node, p.ancestors.data(), depth)) p.ancestors.back()->DeleteLastChild(before);
  }
  static void XMLCALL OnText(void* data, const XML_Char* text, int len) {
    Parsing& p = *static_cast<Parsing*>(data);
    if (!p.refusal && !p.stack.empty()) AppendNarrow(p.texts[p.stack.size() - 1], text, len);
  }
  // Without DTD support expat has no guard against entity expansion (a few
  // hundred bytes can expand to gigabytes), so no document may declare one.
  static void XMLCALL OnEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                   const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<Parsing*>(data)->Refuse("entity declarations are not accepted");
  }
};

Document::Document() : mRoot(nullptr) {}

Document::Document(const char* text, int32_t length) : mRoot(nullptr) { Parse(text, length); }

Document::~Document() { delete mRoot; }

void Document::SetRoot(Node* node) {
  if (node == mRoot) return;
  delete mRoot;
  mRoot = node;
}

void Document::Parse(const char* text, int32_t length) { Parse(text, length, nullptr); }

namespace {

// The whole text as one piece.
class WholeText : public TextSource {
 public:
  WholeText(const char* text, int32_t length) : mText(text), mLength(length) {}
  int32_t Next(const char** piece) override {
    *piece = mText;
    const int32_t length = mLength;
    mLength = 0;
    return length;
  }

 private:
  const char* mText;
  int32_t mLength;
};

}  // namespace

void Document::Parse(const char* text, int32_t length, ElementSink* sink) {
  if (!text) text = "";
  if (length < 0) length = static_cast<int32_t>(strlen(text));
  WholeText whole(text, length);
  Parse(whole, sink);
}

void Document::Parse(TextSource& source, ElementSink* sink) {
  SetRoot(nullptr);
  // Texts here are 8-bit; naming the encoding overrides any declaration in
  // the document, so every byte sequence reads as characters.
  XML_Parser parser = XML_ParserCreate("ISO-8859-1");
  if (!parser) {
    QXU_ThreadStatus().SetDesc("Not enough memory for XML parser");
    return;
  }
  Parsing parsing{this, parser, {}, {}, nullptr, sink, {}, {}, {}};
  XML_SetUserData(parser, &parsing);
  XML_SetElementHandler(parser, Parsing::OnStart, Parsing::OnEnd);
  XML_SetCharacterDataHandler(parser, Parsing::OnText);
  XML_SetEntityDeclHandler(parser, Parsing::OnEntityDecl);
  XML_Status parsed = XML_STATUS_OK;
  const char* piece = nullptr;
  int32_t length = 0;
  while (parsed == XML_STATUS_OK && (length = source.Next(&piece)) > 0) {
    parsed = XML_Parse(parser, piece, length, XML_FALSE);
  }
  if (parsed == XML_STATUS_OK) parsed = XML_Parse(parser, "", 0, XML_TRUE);
  if (parsed != XML_STATUS_OK) {
    // What was read of the elements left open stays theirs.
    for (; !parsing.stack.empty(); parsing.stack.pop_back()) parsing.CloseLast();
    const char* why = parsing.refusal ? parsing.refusal : XML_ErrorString(XML_GetErrorCode(parser));
    QXU_ThreadStatus().SetDesc(QXU_Format("XML Parser error on line %d : %s",
                                          static_cast<int>(XML_GetCurrentLineNumber(parser)), why));
  }
  XML_ParserFree(parser);
}

void Document::Load(const QX_Path& path) {
  QX_Status& status = QXU_ThreadStatus();
  status.Reset();
  QX_File file(path, "rb");
  file.Open(status);
  if (!status.Ok()) return;
  int64_t size = file.Size();
  QX_Buffer text;
  if (size >= INT32_MAX || (size > 0 && !text.Reserve(static_cast<int32_t>(size), false))) {
    status.SetDesc(QXU_Format("File '%s' is too large for an XML document.", path.c_str()));
    return;
  }
  int32_t length = size > 0 ? file.Read(status, text.Data(), static_cast<int32_t>(size)) : 0;
  if (status.Ok()) Parse(reinterpret_cast<const char*>(text.Data()), length);
}

void Document::Save(const QX_Path& path, bool indent) const {
  QX_Status& status = QXU_ThreadStatus();
  QX_Buffer text;
  WriteText(text, indent);
  if (!status.Ok()) return;
  QX_File file(path, "w+b");
  file.Open(status);
  if (status.Ok()) file.Write(status, text.Data(), text.Length());
}

int32_t Document::TextSize(bool indent) const {
  if (!mRoot) return 0;
  Sink counter;
  WriteNodeText(counter, *mRoot, 0, indent);
  return static_cast<int32_t>(counter.Count());
}

void Document::WriteText(QX_Buffer& buffer, bool indent) const {
  int32_t size = TextSize(indent);
  if (!buffer.Reserve(size + 1, false)) {
    QXU_ThreadStatus().SetDesc("Not enough memory for XML text");
    return;
  }
  Sink sink(buffer.Data(), buffer.Data() + size);
  if (mRoot) WriteNodeText(sink, *mRoot, 0, indent);
  QX_ASSERT(!sink.Overflow());
  buffer.Data()[sink.Count()] = 0;
  buffer.SetLength(static_cast<int32_t>(sink.Count()));
}

int32_t Document::NodeCount() const { return mRoot ? mRoot->Count() : 0; }

Node* Document::FindNode(const char* name) const { return mRoot ? mRoot->FindNode(name) : nullptr; }

Node* Document::FindByAttribute(const char* attrName) const {
  return mRoot ? mRoot->FindByAttribute(attrName) : nullptr;
}

Node* Document::FindByAttributeValue(const char* attrName, const char* value) const {
  return mRoot ? mRoot->FindByAttributeValue(attrName, value) : nullptr;
}

// ---- binary form ---------------------------------------------------------------

void Document::SerializeOut(QX_Buffer& buffer) const {
  Sink counter;
  WriteDocumentBinary(counter, mRoot);
  int32_t size = static_cast<int32_t>(counter.Count());
  if (!buffer.Reserve(size, false)) {
    QXU_ThreadStatus().SetDesc("Not enough memory for Document::SerializeOut().");
    return;
  }
  Sink sink(buffer.Data(), buffer.Data() + size);
  WriteDocumentBinary(sink, mRoot);
  QX_ASSERT(!sink.Overflow());
  buffer.SetLength(size);
}

void Document::SerializeIn(const QX_Buffer& buffer) {
  SerializeIn(buffer.Data(), buffer.Data() + buffer.Length(), nullptr);
}

namespace {

// A node and its subtree, or null when the data ends early or is corrupt.
Node* ReadNodeBinary(Source& source, int32_t depth) {
  QX_String name, text;
  QX_StringArray attrs;  // name, value, name, value, ...
  int32_t count;
  if (depth >= Document::kMaxDepth || !source.String(name) || !source.Int32(count) || count < 0) return nullptr;
  for (int32_t i = 0; i < count; ++i)
    if (!source.String(attrs.AddNew()) || !source.String(attrs.AddNew())) return nullptr;
  if (!source.String(text) || !source.Int32(count) || count < 0) return nullptr;
  Node* node = QX_NEW Node(name.c_str(), text.c_str());
  if (!node) return nullptr;
  for (int32_t i = 0; i + 1 < attrs.Count(); i += 2) node->Attribute(attrs[i].c_str()) = attrs[i + 1];
  for (int32_t i = 0; i < count; ++i) {
    Node* child = ReadNodeBinary(source, depth + 1);
    if (!child) {
      delete node;
      return nullptr;
    }
    node->AppendChild(child);
  }
  return node;
}

}  // namespace

void Document::SerializeIn(const uint8_t* data, const uint8_t* end, const uint8_t** next) {
  QX_Status& status = QXU_ThreadStatus();
  QX_ASSERT(data != nullptr && end >= data);
  if (!data || end < data) return status.SetDesc(kCorrupt);
  if (end - data < kMagicSize || memcmp(data, kMagic, kMagicSize) != 0)
    return status.SetDesc("Expected 'Serialized_XmlDoc' in Document::SerializeIn().");
  Source source(data + kMagicSize, end);
  int32_t version, count;
  if (!source.Int32(version)) return status.SetDesc(kCorrupt);
  if (version != kVersion) return status.SetDesc("Header version unknown to Document::SerializeIn().");
  if (!source.Int32(count) || (count != 0 && count != 1)) return status.SetDesc(kCorrupt);
  if (count == 1) {
    Node* root = ReadNodeBinary(source, 0);
    if (!root) return status.SetDesc(kCorrupt);
    SetRoot(root);
  }
  if (next) *next = source.Pos();
}

}  // namespace QXXML
