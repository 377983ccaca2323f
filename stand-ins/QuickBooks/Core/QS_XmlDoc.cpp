/*
 * Builds, edits and writes an element tree whose nodes refer to each other by index. Parse drives
 * expat, whose callbacks add a node as each tag opens and set its text as it closes; the editing
 * methods work on the same arrays, and Write turns a subtree back into XML. Nodes and texts are
 * only ever appended: a replaced text or a dropped child stays behind in its array until the next
 * Parse. Node ids thus outlive an edit, while pointers and views into the arrays may not.
 */
#include "QS_XmlDoc.h"

#include <expat.h>

#include <algorithm>
#include <cstring>

namespace {

// Larger texts are refused rather than overflowing the 32-bit pool offsets.
const size_t kMaxDocument = 1u << 30;

// True for an empty text too. Only the four white space characters of XML count, so a no-break
// space is content.
bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

std::string QS_XmlDoc::Escape(const std::string& text, bool attribute) {
  std::string out;
  AppendEscaped(text, attribute, out);
  return out;
}

// For "a<b" the loop appends "a" and the entity at index 1, moves run to 2, and the last append
// adds "b".
void QS_XmlDoc::AppendEscaped(std::string_view text, bool attribute, std::string& out) {
  // Runs without a reserved character go out whole.
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      // Write puts attribute values in double quotes, so a quote inside one would end it early; in
      // element text it is harmless.
      case '"': entity = attribute ? "&quot;" : nullptr; break;
      default: break;
    }
    if (!entity) continue;
    out.append(text.data() + run, i - run);
    out += entity;
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}

// One buffer serves all open elements as a stack. In <a>x<b>y</b>z</a> the starts are 0 and 1
// while b is open; closing b takes "y" and cuts the buffer back to "x", so that a ends up with
// "xz".
struct QS_XmlDoc::ParseState {
  QS_XmlDoc* doc;
  std::vector<NodeId> open;
  std::string text;                // character data of the open elements,
  std::vector<size_t> textStarts;  // each element's from its start on
  bool rootSeen = false;
};

QS_XmlDoc::QS_XmlDoc() : mRoot(kNone) {}

// The map's key must view the string stored in mNames, not the argument, whose characters may be
// gone after the call.
uint32_t QS_XmlDoc::Intern(std::string_view name) {
  auto found = mNameIds.find(name);
  if (found != mNameIds.end()) return found->second;
  uint32_t id = static_cast<uint32_t>(mNames.size());
  mNames.emplace_back(name);
  mNameIds.emplace(mNames.back(), id);
  return id;
}

// Points the node at a fresh copy at the end of the pool; the offset has to be read before the
// append moves that end.
void QS_XmlDoc::SetText(NodeId node, const char* text, size_t length) {
  NoteChanged(node);
  mNodes[node].textOffset = static_cast<uint32_t>(mTextPool.size());
  mNodes[node].textLength = static_cast<uint32_t>(length);
  mTextPool.append(text, length);
}

QS_XmlDoc::NodeId QS_XmlDoc::Add(NodeId parent, const std::string& name, const std::string& text) {
  NodeId id = AddNode(parent, Intern(name));
  SetText(id, text.data(), text.size());
  return id;
}

// Unlike Add without a parent, this leaves mRoot as it is.
QS_XmlDoc::NodeId QS_XmlDoc::AddDetached(const std::string& name, const std::string& text) {
  NodeId id = static_cast<NodeId>(mNodes.size());
  mNodes.push_back(Node{Intern(name), kNone, kNone, kNone, kNone, 0, 0, kNone});
  SetText(id, text.data(), text.size());
  return id;
}

// Names are interned again because their numbers hold only within one document. Without a parent
// the copy is detached and does not become the root.
QS_XmlDoc::NodeId QS_XmlDoc::Copy(const QS_XmlDoc& source, NodeId node, NodeId parent) {
  NodeId copy = parent == kNone ? AddDetached(source.Name(node)) : AddNode(parent, Intern(source.Name(node)));
  const Node& from = source.mNodes[node];
  SetText(copy, source.mTextPool.data() + from.textOffset, from.textLength);
  for (NodeId child = source.FirstChild(node); child != kNone; child = source.Next(child)) Copy(source, child, copy);
  return copy;
}

// The child must not be linked anywhere: its next link is cleared and a former parent's links are
// not mended, which would cut off the siblings after it.
void QS_XmlDoc::Append(NodeId parent, NodeId child) {
  NoteChanged(parent);
  mNodes[child].parent = parent;
  mNodes[child].next = kNone;
  if (mNodes[parent].lastChild == kNone) {
    mNodes[parent].firstChild = child;
  } else {
    mNodes[mNodes[parent].lastChild].next = child;
  }
  mNodes[parent].lastChild = child;
}

// All former children lose their parent first, and Append gives it back to those that stay, so the
// list may reorder present children. A node may be listed only once: twice in a row would link it
// to itself, and walks over the children would not end.
void QS_XmlDoc::SetChildren(NodeId parent, const std::vector<NodeId>& children) {
  NoteChanged(parent);
  for (NodeId child = mNodes[parent].firstChild; child != kNone; child = mNodes[child].next) mNodes[child].parent = kNone;
  mNodes[parent].firstChild = mNodes[parent].lastChild = kNone;
  for (NodeId child : children) Append(parent, child);
}

QS_XmlDoc::NodeId QS_XmlDoc::AddNode(NodeId parent, uint32_t name) {
  NodeId id = static_cast<NodeId>(mNodes.size());
  mNodes.push_back(Node{name, kNone, kNone, kNone, kNone, 0, 0, kNone});
  if (parent == kNone) {
    mRoot = id;
  } else {
    Append(parent, id);
  }
  return id;
}

// Appends without looking for an earlier value, so a name should be set once per node.
void QS_XmlDoc::SetAttribute(NodeId node, const std::string& name, const std::string& value) {
  NoteChanged(node);
  if (mNodes[node].attributes == kNone) {
    mNodes[node].attributes = static_cast<uint32_t>(mAttributes.size());
    mAttributes.emplace_back();
  }
  mAttributes[mNodes[node].attributes].emplace_back(name, value);
}

// Null for a node that never got an attribute. The pointer holds until another node gets its first
// one, which may move the lists.
const std::vector<std::pair<std::string, std::string>>* QS_XmlDoc::Attributes(NodeId node) const {
  uint32_t index = mNodes[node].attributes;
  return index == kNone ? nullptr : &mAttributes[index];
}

std::string QS_XmlDoc::Text(NodeId node) const { return std::string(TextView(node)); }

std::string_view QS_XmlDoc::TextView(NodeId node) const {
  return std::string_view(mTextPool.data() + mNodes[node].textOffset, mNodes[node].textLength);
}

QS_XmlDoc::NodeId QS_XmlDoc::Child(NodeId node, const char* name) const {
  for (NodeId child = FirstChild(node); child != kNone; child = Next(child)) {
    if (Name(child) == name) return child;
  }
  return kNone;
}

std::vector<QS_XmlDoc::NodeId> QS_XmlDoc::Children(NodeId node) const {
  std::vector<NodeId> children;
  for (NodeId child = FirstChild(node); child != kNone; child = Next(child)) children.push_back(child);
  return children;
}

// A missing child and an empty one give the same empty string; Child tells them apart.
std::string QS_XmlDoc::ChildText(NodeId node, const char* name) const {
  NodeId child = Child(node, name);
  return child == kNone ? std::string() : Text(child);
}

// An element with children is judged by them alone, since Write leaves out its own text.
// Attributes do not count here.
bool QS_XmlDoc::HasContent(NodeId node) const {
  if (FirstChild(node) == kNone) return mNodes[node].textLength > 0;
  for (NodeId child = FirstChild(node); child != kNone; child = Next(child)) {
    if (HasContent(child)) return true;
  }
  return false;
}

void QS_XmlDoc::Write(NodeId node, std::string& out) const {
  if (!HasContent(node) && !Attributes(node)) return;
  out += '<';
  out += Name(node);
  if (const auto* attributes = Attributes(node)) {
    for (const auto& attribute : *attributes) {
      out += ' ';
      out += attribute.first;
      out += "=\"";
      AppendEscaped(attribute.second, true, out);
      out += '"';
    }
  }
  out += '>';
  if (FirstChild(node) == kNone) {
    AppendEscaped(TextView(node), false, out);
  } else {
    for (NodeId child = FirstChild(node); child != kNone; child = Next(child)) Write(child, out);
  }
  out += "</";
  out += Name(node);
  out += '>';
}

bool QS_XmlDoc::Parse(const std::string& text, std::string& error) {
  *this = QS_XmlDoc();
  if (text.size() > kMaxDocument) {
    error = "the XML text is too large";
    return false;
  }
  // Every element has a start tag, and no text is longer decoded than
  // written: room for both taken at once spares the copies of growing a
  // company of many megabytes step by step.
  mNodes.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '<')) / 2 + 1);
  mTextPool.reserve(text.size());
  ParseState state;
  state.doc = this;
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) {
    error = "out of memory";
    return false;
  }
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* s = static_cast<ParseState*>(data);
        NodeId parent = s->open.empty() ? kNone : s->open.back();
        NodeId node = s->doc->AddNode(parent, s->doc->Intern(name));
        // Expat passes names and values in turn, ended by a null name.
        for (int i = 0; attributes[i]; i += 2) s->doc->SetAttribute(node, attributes[i], attributes[i + 1]);
        s->open.push_back(node);
        s->textStarts.push_back(s->text.size());
        s->rootSeen = true;
      },
      [](void* data, const XML_Char*) {
        auto* s = static_cast<ParseState*>(data);
        size_t start = s->textStarts.back();
        std::string_view collected(s->text.data() + start, s->text.size() - start);
        // Blank text between child elements is layout, not content.
        if (!IsBlank(collected) || s->doc->FirstChild(s->open.back()) == kNone) {
          // A leaf keeps even blank text: <Name> </Name> holds one space.
          s->doc->SetText(s->open.back(), collected.data(), collected.size());
        }
        s->text.resize(start);
        s->open.pop_back();
        s->textStarts.pop_back();
      });
  // Expat may deliver one text in several pieces, hence the appending.
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* chars, int length) {
    auto* s = static_cast<ParseState*>(data);
    if (!s->open.empty()) s->text.append(chars, static_cast<size_t>(length));
  });
  XML_SetProcessingInstructionHandler(parser, [](void* data, const XML_Char* target, const XML_Char* pi) {
    auto* s = static_cast<ParseState*>(data);
    if (!s->rootSeen) s->doc->mInstructions.emplace_back(target, pi);
  });
  // The size limit above keeps the length within an int. The final 1 marks the input as complete,
  // so an element left open is an error.
  bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  if (!ok) {
    // The message and position belong to the parser and must be read before it is freed.
    error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
            std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
            std::to_string(XML_GetCurrentColumnNumber(parser));
  }
  XML_ParserFree(parser);
  // Drops the nodes built before the error.
  if (!ok) *this = QS_XmlDoc();
  return ok;
}
