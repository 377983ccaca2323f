// The stand-in's answer to the pull's full query, byte for byte as it was
// before its writer was made faster (golden/FullQueryAnswer.xml): a company
// loaded from its file whose texts need every escape and carry letters of
// two, three and four UTF-8 bytes.
#include "QS_RequestHandler.h"
#include "QS_TestCompany.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

const char kGolden[] = MELVAR_STANDIN_GOLDEN_DIR "/FullQueryAnswer.xml";

std::string FullQuery() {
  const std::string owner = "<OwnerID>{11111111-2222-3333-4444-555555555555}</OwnerID>";
  std::string body = "<CompanyQueryRq requestID=\"100\"></CompanyQueryRq>";
  int id = 501;
  for (const char* kind : {"CreditMemo", "Estimate", "Invoice", "PurchaseOrder"}) {
    body += std::string("<") + kind + "QueryRq requestID=\"" + std::to_string(id++) +
            "\"><TxnDateRangeFilter><FromTxnDate>1990-01-01</FromTxnDate></TxnDateRangeFilter>"
            "<IncludeLineItems>true</IncludeLineItems>" + owner + "</" + kind + "QueryRq>";
  }
  for (const char* list : {"Account", "Class", "Customer", "Vendor", "ItemSalesTax", "ItemGroup", "ItemInventory",
                           "ItemService", "ItemInventoryAssembly"}) {
    body += std::string("<") + list + "QueryRq requestID=\"" + std::to_string(id++) +
            "\"><ActiveStatus>All</ActiveStatus></" + list + "QueryRq>";
  }
  return "<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?><QBXML><QBXMLMsgsRq onError=\"stopOnError\">" + body +
         "</QBXMLMsgsRq></QBXML>";
}

class AnswerBytesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Texts that need escapes and UTF-8 of two, three and four bytes, saved
    // so that the answer comes from a company as loaded from its file.
    QS_CompanyStore store(mCompany.Path());
    std::string error;
    ASSERT_TRUE(store.Load(error)) << error;
    QS_XmlDoc& doc = store.Doc();
    const QS_XmlDoc::NodeId customer = store.Records("CustomerRet").front();
    const QS_XmlDoc::NodeId notes =
        doc.Add(customer, "Notes", "Tom & Jerry <\"Caf\xC3\xA9\"> \xE2\x82\xAC 5 \xF0\x9F\x98\x80 'x'");
    doc.SetAttribute(notes, "note", "a \"b\" & <c>\tz");
    store.MarkModified();
    ASSERT_TRUE(store.Save(error)) << error;
  }

  QS_TestCompany mCompany;
};

TEST_F(AnswerBytesTest, TheFullQueryIsAnsweredWithTheSameBytes) {
  std::string golden, error;
  ASSERT_TRUE(QS_File::Read(kGolden, golden, error)) << error;
  QS_CompanyStore store(mCompany.Path());
  ASSERT_TRUE(store.Load(error)) << error;
  std::string response, reason;
  ASSERT_TRUE(QS_RequestHandler(store).Process(FullQuery(), {"3.0"}, response, reason)) << reason;
  ASSERT_EQ(response.size(), golden.size());
  EXPECT_TRUE(response == golden) << "the answer differs from " << kGolden << " at byte "
                                  << std::mismatch(response.begin(), response.end(), golden.begin()).first -
                                         response.begin();
}

}  // namespace
