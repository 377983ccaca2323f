// QuickBooks' answer read from the wide text COM hands over: each unit as
// the 8-bit folded character the pull parses, the same in pieces of any
// size as whole, and the trace of an answer the parser stops in, cut off or
// refused, still the whole answer with every card number masked.
#include "AP_AccessQbXml.h"
#include "AP_QbAnswerText.h"
#include "DbDamage.h"
#include "QXXML_Document.h"
#include "QX_File.h"
#include "QX_Status.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

wchar_t* Bstr(const std::wstring& text) { return SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size())); }

std::string ReadPieces(AP_QbAnswerText& answer) {
  std::string read;
  const char* piece = nullptr;
  for (int32_t length; (length = answer.Next(&piece)) > 0;) read.append(piece, static_cast<size_t>(length));
  return read;
}

std::string FileText(const QX_Path& path) {
  const std::vector<unsigned char> bytes = FileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(AP_QbAnswerText, EachUnitReadsAsItsFoldedLatin1CharacterInPiecesOfAnySize) {
  const struct {
    std::wstring wide;
    std::string narrow;
  } cases[] = {
      {L"", ""},
      {L"<Name>Plain &amp; simple</Name>", "<Name>Plain &amp; simple</Name>"},
      // Letters the devices cannot show, folded; units without a byte of
      // their own (a curly quote, a control character) as '?'.
      {L"Caf\u00E9 Espa\u00F1a \u00C1 \u00FC", "Cafe Espana A u"},
      {L"it\u2019s \u0001\u001F ok", "it?s ?? ok"},
      {L"tab\tline\r\n", "tab\tline\r\n"},
      {L"\u0080\u0081\u00A0", "Cua"},
      {L"\u00E7\u00E0\u00BD", "\xE7\xE0\xBD"},
      // The text of ids and EditSequences is never folded: what the fold
      // would change keeps its Latin-1 byte, or becomes kNoByte, and the
      // value checks refuse it. Everything around them folds as before.
      {L"<CustomerRet><ListID>8000000\u00C1-1</ListID><Name>\u00C1</Name></CustomerRet>",
       "<CustomerRet><ListID>8000000\xC1-1</ListID><Name>A</Name></CustomerRet>"},
      {L"<EditSequence>1\u00E9\u00A0\u2019\u0001</EditSequence>\u00E9",
       "<EditSequence>1\xE9\xA0\xBF\xBF</EditSequence>e"},
      {L"<TxnID a=\"\u00E9>\" b='/>'>\u00E1</TxnID ><TxnLineID\n>\u00F1</TxnLineID>\u00F1",
       "<TxnID a=\"e>\" b='/>'>\xE1</TxnID ><TxnLineID\n>\xF1</TxnLineID>n"},
      // An empty id element holds no text.
      {L"<ListID/>\u00E9<ListID />\u00E9", "<ListID/>e<ListID />e"},
      // A section, comment or instruction inside an id: the text of the
      // section is the id's; a comment's "</x>" ends nothing.
      {L"<ListID><![CDATA[\u00C1]]><!-- </x> \u00C1 --><?p \u00C1?>\u00C1<x>\u00C1</x>\u00C1</ListID>\u00C1",
       "<ListID><![CDATA[\xC1]]><!-- </x> A --><?p A?>\xC1<x>\xC1</x>\xC1</ListID>A"},
      // A name that reads as an id's once folded is one, as the parser reads it.
      {L"<Ed\u00EDtSequence>\u00E9</Ed\u00EDtSequence>\u00E9", "<EditSequence>\xE9</EditSequence>e"},
      // A declaration: nothing after it is folded.
      {L"<!DOCTYPE x [<!ATTLIST a b CDATA \">\">]><Name>\u00C1\u2019</Name>",
       "<!DOCTYPE x [<!ATTLIST a b CDATA \">\">]><Name>\xC1\xBF</Name>"},
  };
  for (const auto& c : cases) {
    std::wstring long_(c.wide);
    std::string longNarrow(c.narrow);
    // Long enough to come in several pieces of the smallest size.
    for (int i = 0; i < 40; ++i) {
      long_ += c.wide + L"<x/>";
      longNarrow += c.narrow + "<x/>";
    }
    for (int32_t pieceSize : {1, AP_QbAnswerText::kMinPieceSize, 200, AP_QbAnswerText::kPieceSize}) {
      AP_QbAnswerText answer(Bstr(long_), pieceSize);
      EXPECT_EQ(static_cast<int32_t>(longNarrow.size()), answer.Length());
      EXPECT_EQ(longNarrow, std::string(answer.Whole().c_str(), answer.Whole().Length()));
      EXPECT_EQ(longNarrow, ReadPieces(answer)) << pieceSize;
    }
  }
  AP_QbAnswerText none(nullptr);
  EXPECT_EQ(0, none.Length());
  EXPECT_EQ("", ReadPieces(none));
}

// The parser reads the ids' text as the narrowing kept it, whatever markup
// lies inside or around them: no folded letter reaches an id or an
// EditSequence, and every other text is folded.
TEST(AP_QbAnswerText, TheParserReadsIdsUnfoldedAndAllOtherTextFolded) {
  const struct {
    std::wstring xml;
    std::map<std::string, std::string> texts;  // by element name
  } cases[] = {
      {L"<R a=\"/>ListID>\"><Name>\u00C1</Name><ListID>8000000\u00C1-1</ListID>"
       L"<EditSequence>\u00E9</EditSequence></R>",
       {{"Name", "A"}, {"ListID", "8000000\xC1-1"}, {"EditSequence", "\xE9"}}},
      {L"<R><ListID><![CDATA[\u00C1]]><!-- </ListID> \u00C1 --><?p </ListID>?>\u00C1<x>\u00C1</x>\u00C1</ListID>"
       L"<Name><![CDATA[<ListID>\u00C1]]>\u00C1</Name></R>",
       {{"ListID", "\xC1\xC1\xC1"}, {"x", "\xC1"}, {"Name", "<ListID>AA"}}},
      {L"<R><TxnID\t/><Memo>\u00E9</Memo><TxnLineID x='>'>\u2019</TxnLineID ></R>",
       {{"TxnID", ""}, {"Memo", "e"}, {"TxnLineID", "\xBF"}}},
  };
  for (const auto& c : cases) {
    for (int32_t pieceSize : {1, AP_QbAnswerText::kMinPieceSize}) {
      AP_QbAnswerText answer(Bstr(c.xml), pieceSize);
      QXU_ThreadStatus().Reset();
      QXXML::Document document;
      document.Parse(answer, nullptr);
      QX_Status parsed;
      ASSERT_FALSE(QXU_TakeThreadStatus(parsed)) << parsed.Description().c_str();
      for (const auto& text : c.texts) {
        const QXXML::Node* node = document.FindNode(text.first.c_str());
        ASSERT_NE(nullptr, node) << text.first;
        EXPECT_EQ(text.second, std::string(node->Text().c_str(), node->Text().Length())) << text.first << " " << pieceSize;
      }
    }
  }
}

TEST(AP_QbAnswerText, TheTraceIsTheWholeAnswerWithCardNumbersMaskedWhereverTheParseStops) {
  ScratchFolder folder;
  std::string record;
  for (int i = 0; i < 30; ++i) {
    record += "<InvoiceRet><TxnID>T-" + std::to_string(i) + "</TxnID><Memo>Card No. 4111111111111111 paid</Memo>" +
              "<Other>Card No. 5500000000000004</Other></InvoiceRet>";
  }
  const std::string sound = "<QBXML><QBXMLMsgsRs><InvoiceQueryRs statusCode=\"0\">" + record +
                            "</InvoiceQueryRs></QBXMLMsgsRs></QBXML>";
  const struct {
    const char* what;
    std::string xml;
    bool parses;
  } cases[] = {
      {"sound", sound, true},
      {"cut off", sound.substr(0, sound.size() / 2), false},
      {"refused early", "<QBXML><!DOCTYPE x [<!ENTITY e \"x\">]>" + sound, false},
      {"broken in the middle", sound.substr(0, sound.size() / 2) + "</Wrong>" + sound.substr(sound.size() / 2), false},
  };
  for (const auto& c : cases) {
    for (int32_t pieceSize : {AP_QbAnswerText::kMinPieceSize, 300, AP_QbAnswerText::kPieceSize}) {
      const QX_Path path = folder.File("QB_QueryResp.xml");
      {
        AP_QbAnswerText answer(Bstr(std::wstring(c.xml.begin(), c.xml.end())), pieceSize);
        QX_Status opened;
        QX_File trace;
        trace.Open(opened, path, "w+b");
        ASSERT_TRUE(opened.Ok()) << opened.Description().c_str();
        answer.TraceTo(&trace);
        QXU_ThreadStatus().Reset();
        QXXML::Document document;
        document.Parse(answer, nullptr);
        QX_Status parsed;
        const bool failed = QXU_TakeThreadStatus(parsed);
        EXPECT_EQ(c.parses, !failed) << c.what << " " << pieceSize;
        if (failed) {
          EXPECT_EQ(0, strncmp(parsed.Description().c_str(), "XML Parser error on line ", 25)) << c.what;
        }
        answer.FinishTrace();
        trace.Close();
      }
      const std::string traced = FileText(path);
      const QX_String masked = AP_AccessQbXml::MaskCardNumbers(QX_String(c.xml.c_str(), static_cast<int>(c.xml.size())));
      EXPECT_EQ(std::string(masked.c_str(), masked.Length()), traced) << c.what << " " << pieceSize;
      EXPECT_EQ(std::string::npos, traced.find("4111111111111111")) << c.what << " " << pieceSize;
      EXPECT_EQ(std::string::npos, traced.find("5500000000000004")) << c.what << " " << pieceSize;
      EXPECT_EQ(c.xml.size(), traced.size()) << c.what << " " << pieceSize;
    }
  }
}

}  // namespace
