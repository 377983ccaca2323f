/*
 * Drives an XML tree through parsing, writing, searching, cloning, files and a binary form,
 * comparing results mostly as exact text. Errors are not returned by the calls but land in a
 * status kept per thread, so the parse helpers reset it before and after their work, and a test
 * that calls Parse, Load or SerializeIn directly has to read or reset it itself. Trees are usually
 * compared through Written, so a change in the writer can also fail tests about parsing, loading
 * or cloning. Later tests feed in damaged, very large and very deep input and check which tree is
 * left, how the failure is worded and that memory is given back.
 */
#include "QXXML_Document.h"
#include "QX_Buffer.h"
#include "QX_File.h"
#include "QX_Mem.h"
#include "QX_Status.h"
#include "TestHooks.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using QXXML::Document;
using QXXML::Node;

namespace {

// Besides returning the text, this checks on each call that TextSize predicts the exact length for
// the same indent setting, and that a zero byte follows the text without being counted in Length.
// An empty document returns before Data is touched.
std::string Written(const Document& doc, bool indent) {
  QX_Buffer buffer;
  doc.WriteText(buffer, indent);
  EXPECT_EQ(buffer.Length(), doc.TextSize(indent));
  if (buffer.Length() == 0) return std::string();
  EXPECT_EQ(buffer.Data()[buffer.Length()], 0);
  return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
}

// Parses text, expecting success; the thread status is left clean.
void ParseOk(Document& doc, const std::string& text) {
  QXU_ThreadStatus().Reset();
  doc.Parse(text.c_str(), static_cast<int32_t>(text.size()));
  EXPECT_TRUE(QXU_ThreadStatus().Ok()) << QXU_ThreadStatus().Description().c_str() << "\n" << text;
  QXU_ThreadStatus().Reset();
}

// Returns the error text the parse left in the thread status, or an empty string if it left none,
// so an unexpected success shows up in the caller as a text mismatch. The description is copied
// before the second Reset, which clears it for the next check.
std::string ParseFailure(Document& doc, const std::string& text) {
  QXU_ThreadStatus().Reset();
  doc.Parse(text.c_str(), static_cast<int32_t>(text.size()));
  std::string desc = QXU_ThreadStatus().Description().c_str();
  QXU_ThreadStatus().Reset();
  return desc;
}

// Each input is parsed and written, then the compact output is parsed and written once more and
// must reproduce itself. The second round is compared with the compact text, not the input,
// because writing normalises: an empty-element tag comes back as a start and an end tag, and
// single quotes around a value become double ones.
TEST(QXXML_Document, WritesParsedDocumentsBack) {
  struct Case {
    const char* input;
    // Null where only the compact form is checked.
    const char* indented;
    const char* compact;
  } cases[] = {
      {"<a><b x=\"1\">1</b></a>", "<a>\r\n   <b x=\"1\">1</b>\r\n</a>", "<a><b x=\"1\">1</b></a>"},
      {"<a><b><c/></b><d></d></a>", "<a>\r\n   <b>\r\n      <c></c>\r\n   </b>\r\n   <d></d>\r\n</a>",
       "<a><b><c></c></b><d></d></a>"},
      // Text around children is kept in the tree but not written.
      {"<a>lead<b>t</b>tail</a>", "<a>\r\n   <b>t</b>\r\n</a>", "<a><b>t</b></a>"},
      {"<a v=\"&amp;&quot;\">&lt;&gt;&amp;&apos;&quot;</a>", nullptr,
       "<a v=\"&amp;&quot;\">&lt;&gt;&amp;&apos;&quot;</a>"},
      {"<a v='x\"y'>it's</a>", nullptr, "<a v=\"x&quot;y\">it&apos;s</a>"},
      // Character references beyond Latin-1 cannot be held in an 8-bit text.
      {"<a>&#x20AC;5 &#233;</a>", nullptr, "<a>?5 \xE9</a>"},
      // Line ends and tabs survive a second parse.
      {"<a v=\"&#9;&#10;&#13;\">x&#13;\ny\tz</a>", nullptr, "<a v=\"&#9;&#10;&#13;\">x&#13;\ny\tz</a>"},
      {"<?xml version=\"1.0\"?>\n<!-- c --><a><![CDATA[<x>]]></a>", nullptr, "<a>&lt;x&gt;</a>"},
  };
  for (const Case& c : cases) {
    Document doc;
    ParseOk(doc, c.input);
    if (c.indented) {
      EXPECT_EQ(Written(doc, true), c.indented) << c.input;
    }
    std::string compact = Written(doc, false);
    EXPECT_EQ(compact, c.compact) << c.input;
    Document again;
    ParseOk(again, compact);
    EXPECT_EQ(Written(again, false), compact) << c.input;
  }
}

// A lone E9 byte followed by a space is not valid UTF-8, yet the text must read the same under a
// UTF-8 declaration as under none: one byte is one character, whatever the document claims.
TEST(QXXML_Document, EightBitTextsRoundTripWhateverTheDeclaration) {
  const char* declarations[] = {"", "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"};
  for (const char* declaration : declarations) {
    Document doc;
    ParseOk(doc, std::string(declaration) + "<Caf\xE9 n\xF1=\"\xDF\xB0\">Caf\xE9</Caf\xE9>");
    ASSERT_NE(doc.Root(), nullptr);
    EXPECT_STREQ(doc.Root()->Name().c_str(), "Caf\xE9");
    EXPECT_STREQ(doc.Root()->Text().c_str(), "Caf\xE9");
    QX_String value;
    doc.Root()->GetAttribute(value, "N\xF1", "");
    EXPECT_STREQ(value.c_str(), "\xDF\xB0");
    EXPECT_EQ(Written(doc, false), "<Caf\xE9 n\xF1=\"\xDF\xB0\">Caf\xE9</Caf\xE9>");
  }

  // Every byte a device might send: what XML can carry comes back unchanged,
  // control bytes are dropped, and the written document always parses.
  std::string all, carried;
  // Starts at 1 because the text is handed over as a zero-terminated string. Of the 255 bytes, 28
  // control bytes are dropped and 227 are expected back: the 224 from 0x20 up, plus tab, line feed
  // and carriage return.
  for (int b = 1; b < 256; ++b) {
    all += static_cast<char>(b);
    if (b >= 0x20 || b == '\t' || b == '\n' || b == '\r') carried += static_cast<char>(b);
  }
  Document doc;
  doc.SetRoot(new Node("r", all.c_str()));
  doc.Root()->Attribute("v") = all.c_str();
  Document again;
  // Indenting does not disturb the comparison, since an element without children is written on one
  // line with nothing added to its text.
  ParseOk(again, Written(doc, true));
  ASSERT_NE(again.Root(), nullptr);
  EXPECT_EQ(std::string(again.Root()->Text().c_str()), carried);
  EXPECT_EQ(std::string(again.Root()->Attribute("v").c_str()), carried);
}

// Takes the elements whose text is in the list, noting each element offered
// as "path=text" (the path from the root, '/' between names).
class TakingSink : public QXXML::ElementSink {
 public:
  explicit TakingSink(std::vector<std::string> taken) : mTaken(std::move(taken)) {}
  // Returning true takes the element out of the tree. The sink therefore notes name and text as
  // strings and keeps no pointer to the element. For the first c below, ancestors holds a and b
  // with depth 2, which gives "a/b/c=1".
  bool Closed(Node* element, Node* const* ancestors, int32_t depth) override {
    std::string path;
    for (int32_t i = 0; i < depth; ++i) path += std::string(ancestors[i]->Name().c_str()) + "/";
    offered.push_back(path + element->Name().c_str() + "=" + element->Text().c_str());
    return std::find(mTaken.begin(), mTaken.end(), element->Text().c_str()) != mTaken.end();
  }
  std::vector<std::string> offered;

 private:
  std::vector<std::string> mTaken;
};

TEST(QXXML_Document, ElementsTakenWhileParsedLeaveTheRestOfTheTreeWhole) {
  const std::string text = "<a><b><c>1</c><c>2</c><c>3</c></b><d>4</d><c>5</c></a>";
  // The choices remove a first, middle and last child, all children of one parent, and a child
  // between two others, so each way of relinking siblings is exercised. With 1, 2 and 3 taken, b
  // itself stays, now empty.
  const struct {
    std::vector<std::string> taken;
    const char* left;
  } cases[] = {
      {{}, "<a><b><c>1</c><c>2</c><c>3</c></b><d>4</d><c>5</c></a>"},
      {{"1", "2", "3"}, "<a><b></b><d>4</d><c>5</c></a>"},
      {{"1"}, "<a><b><c>2</c><c>3</c></b><d>4</d><c>5</c></a>"},
      {{"2"}, "<a><b><c>1</c><c>3</c></b><d>4</d><c>5</c></a>"},
      {{"3", "5"}, "<a><b><c>1</c><c>2</c></b><d>4</d></a>"},
      {{"4"}, "<a><b><c>1</c><c>2</c><c>3</c></b><c>5</c></a>"},
  };
  for (const auto& c : cases) {
    TakingSink sink(c.taken);
    Document doc;
    QXU_ThreadStatus().Reset();
    doc.Parse(text.c_str(), static_cast<int32_t>(text.size()), &sink);
    EXPECT_TRUE(QXU_ThreadStatus().Ok());
    EXPECT_EQ(c.left, Written(doc, false)) << c.taken.size();
    // Every element but the root is offered once, at its end tag.
    EXPECT_EQ((std::vector<std::string>{"a/b/c=1", "a/b/c=2", "a/b/c=3", "a/b=", "a/d=4", "a/c=5"}), sink.offered);
    // The links of what is left hold: a copy walks them all.
    Node* copy = doc.Root()->Clone();
    // With nothing taken both counts are 7; with 1, 2 and 3 taken they are 4. The copy was not
    // handed to a document, so the test deletes it.
    EXPECT_EQ(doc.NodeCount(), copy->Count());
    delete copy;
  }
}

TEST(QXXML_Document, ParseFailuresNameTheLine) {
  Document doc;
  EXPECT_EQ(ParseFailure(doc, "<a>\n<b>\n</a>"), "XML Parser error on line 3 : mismatched tag");
  // The nodes built before the error stay.
  ASSERT_NE(doc.Root(), nullptr);
  // Has to be checked before the next ParseFailure, which parses into the same document.
  EXPECT_STREQ(doc.Root()->FirstChild()->Name().c_str(), "b");
  EXPECT_EQ(ParseFailure(doc, ""), "XML Parser error on line 1 : no element found");
  EXPECT_EQ(ParseFailure(doc, "<a>&bogus;</a>"), "XML Parser error on line 1 : undefined entity");
  EXPECT_EQ(ParseFailure(doc, "<a></a><b/>"), "XML Parser error on line 1 : junk after document element");
}

TEST(QXXML_Document, DocumentsDeclaringEntitiesAreRefusedAtOnce) {
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
  for (int i = 1; i < 10; ++i) {
    laughs += " <!ENTITY lol" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) laughs += "&lol" + (i > 1 ? std::to_string(i - 1) : std::string()) + ";";
    laughs += "\">\n";
  }
  laughs += "]>\n<lolz>&lol9;</lolz>";
  Document doc;
  EXPECT_EQ(ParseFailure(doc, laughs), "XML Parser error on line 3 : entity declarations are not accepted");
  EXPECT_EQ(doc.Root(), nullptr);
  EXPECT_EQ(ParseFailure(doc, "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>"),
            "XML Parser error on line 1 : entity declarations are not accepted");
  // A document type without entities is fine.
  ParseOk(doc, "<!DOCTYPE a [<!ELEMENT a ANY>]><a>x</a>");
  EXPECT_STREQ(doc.Root()->Text().c_str(), "x");
}

TEST(QXXML_Document, SearchesIgnoreCaseAndKeepSourcePositions) {
  Document doc;
  ParseOk(doc,
          "<Root ID=\"r\">\n"
          "  <b Key=\"One\"><B key=\"two\"/></b>\n"
          "  <c><b KEY=\"Three\"/><d Name=\"x\"/></c>\n"
          "</Root>");
  Node* root = doc.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(doc.NodeCount(), 6);

  QX_String value;
  root->GetAttribute(value, "id", "none");
  EXPECT_STREQ(value.c_str(), "r");
  root->GetAttribute(value, "missing", "none");
  EXPECT_STREQ(value.c_str(), "none");
  // Attribute adds a missing one; names stay unique without regard to case.
  root->Attribute("NEW") = "1";
  // Finds the attribute added as NEW, so the count stays at 2 with ID. The value is replaced, but
  // the name keeps the spelling it was first given.
  root->Attribute("new") = "2";
  EXPECT_EQ(root->AttributeCount(), 2);
  EXPECT_STREQ(root->AttributeAt(1).name.c_str(), "NEW");
  EXPECT_STREQ(root->AttributeAt(1).value.c_str(), "2");

  EXPECT_EQ(doc.FindNode("ROOT"), root);
  Node* outerB = doc.FindNode("B");
  ASSERT_NE(outerB, nullptr);
  // Lines count from 1 but columns from 0: two spaces precede this element, so its column is 2.
  EXPECT_EQ(outerB->Line(), 2);
  EXPECT_EQ(outerB->Column(), 2);
  EXPECT_EQ(doc.FindNode("D")->Line(), 3);
  EXPECT_EQ(doc.FindNode("nothing"), nullptr);

  QX_PtrArrayT<Node> all;
  root->FindAll("b", all);
  ASSERT_EQ(all.Count(), 2);  // the inner B of the first b is not searched
  EXPECT_EQ(all.GetAt(0), outerB);
  all.GetAt(1)->GetAttribute(value, "key", "");
  EXPECT_STREQ(value.c_str(), "Three");

  // Unlike FindAll, this search goes on below an element named b, and it ignores case in the value
  // as well as in the attribute name.
  EXPECT_EQ(doc.FindByAttributeValue("KEY", "TWO"), outerB->FirstChild());
  EXPECT_EQ(doc.FindByAttributeValue("id", "R"), root);
  EXPECT_EQ(doc.FindByAttributeValue("key", "four"), nullptr);
  EXPECT_EQ(doc.FindByAttribute("name"), doc.FindNode("d"));

  Document empty;
  EXPECT_EQ(empty.FindNode("a"), nullptr);
  EXPECT_EQ(empty.FindByAttributeValue("a", "b"), nullptr);
  EXPECT_EQ(empty.NodeCount(), 0);
  EXPECT_EQ(Written(empty, true), "");
}

TEST(QXXML_Document, SaveAndLoadThroughFiles) {
  // The process id keeps test processes that run at the same time from sharing one file.
  QX_Path path = QXU_GetTempDir() + QXU_Format("qxxml_%lu.xml", GetCurrentProcessId());
  Document doc;
  ParseOk(doc, "<Report Name=\"Caf\xE9\"><Line>1 &amp; 2</Line></Report>");
  doc.Save(path, true);
  ASSERT_TRUE(QXU_ThreadStatus().Ok()) << QXU_ThreadStatus().Description().c_str();

  QXU_ThreadStatus().SetDesc("left over from earlier");  // Load starts clean
  Document loaded;
  loaded.Load(path);
  EXPECT_TRUE(QXU_ThreadStatus().Ok()) << QXU_ThreadStatus().Description().c_str();
  EXPECT_EQ(Written(loaded, true), Written(doc, true));
  QX_File(path, "").Remove();

  loaded.Load(path);
  std::string desc = QXU_ThreadStatus().Description().c_str();
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test; whatever follows the quoted path in the message is left unchecked.
  EXPECT_EQ(desc.rfind("Unable to open file '" + std::string(path.c_str()) + "'", 0), 0u) << desc;
  QXU_ThreadStatus().Reset();
}

TEST(QXXML_Node, CloneCopiesDeeplyAndClearEmpties) {
  Document doc;
  ParseOk(doc, "<a x=\"1\">t<b y=\"2\">u</b><c/></a>");
  Node* copy = doc.Root()->Clone();
  Document other;
  other.SetRoot(copy);
  EXPECT_EQ(Written(other, false), Written(doc, false));
  EXPECT_NE(copy->FirstChild(), doc.Root()->FirstChild());
  EXPECT_STREQ(copy->Text().c_str(), "t");
  // Name, attributes, text and children all go, but the node remains the root of its document. A
  // node without a name is written with a placeholder in its place.
  copy->Clear();
  EXPECT_EQ(Written(other, false), "<(missing)></(missing)>");
  // Replacing a root must not free the old one when both are the same node, or the pointer
  // compared next would dangle.
  other.SetRoot(copy);  // the same node: kept
  EXPECT_EQ(other.Root(), copy);
}

TEST(QXXML_Document, BinaryFormRoundTripsAndKeepsTreeWhenEmpty) {
  Document doc;
  ParseOk(doc, "<a x=\"1\" Y=\"\xE9\">t<b>u</b><c z=\"&amp;\"/></a>");
  QX_Buffer blob;
  doc.SerializeOut(blob);
  ASSERT_GT(blob.Length(), 26);
  // The 26 bytes are 17 characters of magic, its zero byte, then the version in bytes 18 to 21 and
  // the root count in bytes 22 to 25, both with the highest byte first. The corruption test below
  // relies on these offsets.
  EXPECT_EQ(memcmp(blob.Data(), "Serialized_XmlDoc\0\0\0\0\1\0\0\0\1", 26), 0);
  Document back;
  back.SerializeIn(blob);
  EXPECT_TRUE(QXU_ThreadStatus().Ok());
  EXPECT_EQ(Written(back, true), Written(doc, true));
  EXPECT_STREQ(back.Root()->Text().c_str(), "t");

  // Empty document: magic, version 1, root count 0; reading it keeps a tree.
  Document empty;
  QX_Buffer emptyBlob;
  empty.SerializeOut(emptyBlob);
  ASSERT_EQ(emptyBlob.Length(), 26);
  EXPECT_EQ(memcmp(emptyBlob.Data(), "Serialized_XmlDoc\0\0\0\0\1\0\0\0\0", 26), 0);
  back.SerializeIn(emptyBlob);
  EXPECT_TRUE(QXU_ThreadStatus().Ok());
  EXPECT_EQ(Written(back, true), Written(doc, true));

  // The position after the document is handed back.
  const uint8_t* next = nullptr;
  // The blob holds one document and nothing more, so the position handed back is its end. This
  // read also replaces a tree that is already there.
  back.SerializeIn(blob.Data(), blob.Data() + blob.Length(), &next);
  EXPECT_EQ(next, blob.Data() + blob.Length());
}

TEST(QXXML_Document, CorruptBinaryFormsFailCleanly) {
  Document doc;
  ParseOk(doc, "<a x=\"1\">t<b>u</b></a>");
  QX_Buffer blob;
  doc.SerializeOut(blob);
  std::string good(reinterpret_cast<const char*>(blob.Data()), blob.Length());

  // Each damaged form sits at the very end of a page followed by an
  // inaccessible one, so a read past its end would fault.
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  size_t page = info.dwPageSize;
  uint8_t* pages = static_cast<uint8_t*>(VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  DWORD old;
  ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
  auto load = [&](const std::string& bytes) {
    // Puts the last byte directly before the inaccessible page: with 4096-byte pages, a 10-byte
    // form starts at offset 4086. The form must not be larger than one page.
    uint8_t* at = pages + page - bytes.size();
    memcpy(at, bytes.data(), bytes.size());
    Document target;
    // A tree that is already present shows whether a failed read leaves the document as it was.
    target.SetRoot(new Node("kept"));
    QXU_ThreadStatus().Reset();
    target.SerializeIn(at, at + bytes.size(), nullptr);
    EXPECT_STREQ(target.Root()->Name().c_str(), "kept");
    std::string desc = QXU_ThreadStatus().Description().c_str();
    QXU_ThreadStatus().Reset();
    return desc;
  };

  // Covers each cut from nothing at all to one byte short. At n = 0 the start address already lies
  // on the inaccessible page, so reading even one byte would fault.
  for (size_t n = 0; n < good.size(); ++n) {
    std::string desc = load(good.substr(0, n));
    EXPECT_FALSE(desc.empty()) << "prefix " << n;
  }
  EXPECT_EQ(load(good.substr(0, 10)), "Expected 'Serialized_XmlDoc' in Document::SerializeIn().");
  std::string wrong = good;
  // The lowest byte of the version, which turns 1 into 2.
  wrong[21] = 2;
  EXPECT_EQ(load(wrong), "Header version unknown to Document::SerializeIn().");
  const char* corrupt = "Serialized_XmlDoc data is truncated or corrupt in Document::SerializeIn().";
  wrong = good;
  wrong[25] = 2;  // root count
  EXPECT_EQ(load(wrong), corrupt);
  wrong = good;
  // The root's name and its zero byte take 26 and 27, so 28 is the highest byte of the attribute
  // count, where 0x80 sets the sign bit.
  wrong[28] = '\x80';  // attribute count of the root made negative
  EXPECT_EQ(load(wrong), corrupt);
  wrong = good;
  // The child b takes the last 12 bytes: two for its name, four for its attribute count, two for
  // its text and four for its child count. The byte before them is the lowest of the root's child
  // count, which now claims 127 children where one follows.
  wrong[good.size() - 13] = 0x7F;  // the root claims more children than follow
  EXPECT_EQ(load(wrong), corrupt);
  VirtualFree(pages, 0, MEM_RELEASE);
}

TEST(QXXML_Document, LargeAndDeepDocumentsAreHandledWithoutStackOverflow) {
  QXU_ThreadStatus();  // made on first use: not part of the count
  QX_MemStats before = QXU_MemGetStats();
  {
    // The inner scope destroys text, documents and blob before the allocation count is compared.
    // An item line is 202 bytes plus one to five digits, which brings the text to about 20.7
    // million bytes.
    std::string big = "<list>\n";
    for (int i = 0; i < 100000; ++i)
      big += "  <Item Id=\"" + std::to_string(i) + "\">" + std::string(180, 'x') + "</Item>\n";
    big += "</list>";
    ASSERT_GT(big.size(), 20u * 1000 * 1000);
    Document doc;
    ParseOk(doc, big);
    EXPECT_EQ(doc.NodeCount(), 100001);
    EXPECT_EQ(doc.FindByAttributeValue("id", "99999")->Line(), 100001);
    QX_Buffer blob;
    doc.SerializeOut(blob);
    Document back;
    back.SerializeIn(blob);
    EXPECT_EQ(back.NodeCount(), 100001);
  }
  EXPECT_EQ(QXU_MemGetStats().outstandingCount, before.outstandingCount);

  // Nesting is bounded: a tree's operations recurse once per level.
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<n>";
    for (int i = 0; i < depth; ++i) text += "</n>";
    return text;
  };
  Document doc;
  // The root counts as the first level, so a chain of exactly kMaxDepth elements is still
  // accepted.
  ParseOk(doc, nested(Document::kMaxDepth));
  EXPECT_EQ(doc.NodeCount(), Document::kMaxDepth);
  EXPECT_EQ(ParseFailure(doc, nested(200000)), "XML Parser error on line 1 : elements nested too deeply");
}

}  // namespace
