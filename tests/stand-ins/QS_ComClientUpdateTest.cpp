// Changes to a company through the COM client, as the push and the
// inventory adjustment make them: adds with their answers, balances moved
// by transactions, refusals, modifies, data extensions and single-user
// sessions.
#include "QS_ComClient.h"
#include "QS_TestCompany.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace {

// Wraps one or more requests in the envelope. The onError value tells the processor whether to go
// on after a request that fails.
std::string Messages(const std::string& body, const char* onError = "continueOnError") {
  return std::string("<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?><QBXML><QBXMLMsgsRq onError=\"") + onError +
         "\">" + body + "</QBXMLMsgsRq></QBXML>";
}

// The text of the first element of that name after from.
std::string Element(const std::string& text, const std::string& name, size_t from = 0) {
  // Finds only a start tag without attributes, at any depth, so a record's own ListID is found
  // because it comes before those of its references. The text begins after the name and its two
  // brackets: 8 characters on for ListID. A missing element gives an empty string, the same as an
  // empty one.
  size_t start = text.find("<" + name + ">", from);
  if (start == std::string::npos) return std::string();
  start += name.size() + 2;
  return text.substr(start, text.find("</" + name + ">", start) - start);
}

// Sends a request and returns the response; a refused request fails the test.
std::string Send(Client& client, const std::string& body, const char* onError = "continueOnError") {
  // Checks the result of the call only. A request the company refuses still comes back as S_OK
  // with a statusCode in the answer, so tests of refusals look at the response themselves.
  std::string response;
  HRESULT result = client.Request(Messages(body, onError), response);
  EXPECT_EQ(result, S_OK) << Client::ErrorText() << "\n" << body;
  return response;
}

std::string CustomerQuery(const std::string& listId) {
  return "<CustomerQueryRq><ListID>" + listId + "</ListID></CustomerQueryRq>";
}

// Each test gets a fresh company with a session already open on it. A test that closes the session
// itself has to open another one, since TearDown closes whichever is current.
class ComUpdateTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(mClient.Open(mCompany.Path()), S_OK) << Client::ErrorText(); }
  void TearDown() override { mClient.Close(); }
  // A list id of the generated company, by the kind of record.
  std::string FirstId(const char* retName) {
    // Reads the company file directly, beside the open session, so it suits records that were
    // generated before the session began. At least one record of the kind must exist, as front()
    // is taken unchecked.
    QS_CompanyStore store(mCompany.Path());
    std::string error;
    EXPECT_TRUE(store.Load(error)) << error;
    return store.Doc().ChildText(store.Records(retName).front(), "ListID");
  }

  // Declared before the client, so it is destroyed after it: the processor is released while the
  // company still exists.
  QS_TestCompany mCompany;
  Client mClient;
};

// One long story on a single customer and its job; the ids, sequences and balances of each step
// are needed by the later ones, so the order of the steps matters.
TEST_F(ComUpdateTest, AnInvoiceForAJobRaisesTheBalancesAndLeavesTheEditSequencesAlone) {
  std::string response = Send(mClient, "<CustomerAddRq requestID=\"11\"><CustomerAdd><Name>Harbour Cafe</Name>"
                                        "<CompanyName>Harbour Cafe Ltd</CompanyName></CustomerAdd></CustomerAddRq>");
  ASSERT_NE(response.find("<CustomerAddRs requestID=\"11\" statusCode=\"0\" statusSeverity=\"Info\""),
            std::string::npos)
      << response;
  // The system reads the answer's first four children by position.
  std::smatch header;
  // The pattern allows nothing between the elements, so it checks their order as well as their
  // presence: ListID, TimeCreated, TimeModified, EditSequence, then the name.
  ASSERT_TRUE(std::regex_search(response, header,
                                std::regex("<CustomerRet><ListID>([0-9A-F]+-[0-9]{10})</ListID><TimeCreated>[^<]+"
                                           "</TimeCreated><TimeModified>[^<]+</TimeModified><EditSequence>([0-9]+)"
                                           "</EditSequence><Name>Harbour Cafe</Name>")))
      << response;
  // The sequence is kept for three later uses: to show that transactions do not change it, to make
  // the first modify, and then to serve as the outdated one.
  const std::string parentId = header[1], parentSequence = header[2];
  EXPECT_NE(parentId, FirstId("CustomerRet"));

  // The parent is given by name in lower case, so a reference has to find its record without
  // regard to case. The job's full name still takes the parent's own spelling.
  response = Send(mClient, "<CustomerAddRq requestID=\"12\"><CustomerAdd><Name>Kitchen Refit</Name><ParentRef>"
                           "<FullName>harbour cafe</FullName></ParentRef><JobStatus>InProgress</JobStatus>"
                           "</CustomerAdd></CustomerAddRq>");
  // The first ListID in the answer is the job's own; the one inside its ParentRef comes later.
  std::string jobId = Element(response, "ListID"), jobSequence = Element(response, "EditSequence");
  EXPECT_EQ(Element(response, "FullName"), "Harbour Cafe:Kitchen Refit") << response;
  EXPECT_EQ(Element(response, "Sublevel"), "1");
  EXPECT_NE(jobId, parentId);

  // Three lines and a group of two items; the service item is priced from
  // the item, the others by the request.
  const std::string service = FirstId("ItemServiceRet"), group = FirstId("ItemGroupRet");
  // The first service line carries its own rate, the last one carries none and takes the item's
  // price. The freight line has an amount but no item, and the group brings in its items by
  // itself.
  response = Send(mClient, "<InvoiceAddRq requestID=\"13\"><InvoiceAdd><CustomerRef><ListID>" + jobId +
                               "</ListID></CustomerRef><TxnDate>2024-03-05</TxnDate><RefNumber>7001</RefNumber>"
                               "<InvoiceLineAdd><ItemRef><ListID>" + service + "</ListID></ItemRef><Desc>Visit</Desc>"
                               "<Quantity>2</Quantity><Rate>40.00</Rate></InvoiceLineAdd>"
                               "<InvoiceLineGroupAdd><ItemGroupRef><ListID>" + group + "</ListID></ItemGroupRef>"
                               "<Quantity>1</Quantity></InvoiceLineGroupAdd>"
                               "<InvoiceLineAdd><Desc>Freight</Desc><Amount>15.50</Amount></InvoiceLineAdd>"
                               "<InvoiceLineAdd><ItemRef><ListID>" + service + "</ListID></ItemRef>"
                               "<Quantity>1</Quantity></InvoiceLineAdd></InvoiceAdd></InvoiceAddRq>");
  ASSERT_NE(response.find("<InvoiceAddRs requestID=\"13\" statusCode=\"0\""), std::string::npos) << response;
  EXPECT_TRUE(std::regex_search(response, std::regex("<InvoiceRet><TxnID>[0-9A-F]+-[0-9]{10}</TxnID><TimeCreated>"
                                                     "[^<]+</TimeCreated><TimeModified>[^<]+</TimeModified>"
                                                     "<EditSequence>[0-9]+</EditSequence><TxnNumber>")))
      << response;
  // Three plain lines, and two more that the group expands into.
  EXPECT_EQ(CountOf(response, "<InvoiceLineRet>"), 3u + 2u);
  EXPECT_EQ(CountOf(response, "<InvoiceLineGroupRet>"), 1u);
  double balance = std::strtod(Element(response, "BalanceRemaining").c_str(), nullptr);
  // The lines priced by the request come to 2 x 40.00 + 15.50 = 95.50. The group and the last
  // service line are priced from generated items, so the test only asks that they add something on
  // top.
  EXPECT_GT(balance, 80.0 + 15.50);

  std::string job = Send(mClient, CustomerQuery(jobId));
  std::string parent = Send(mClient, CustomerQuery(parentId));
  // Both numbers are parsed from decimal text, so comparing them exactly is sound when the texts
  // show the same amount.
  EXPECT_EQ(std::strtod(Element(job, "Balance").c_str(), nullptr), balance) << job;
  EXPECT_EQ(std::strtod(Element(job, "TotalBalance").c_str(), nullptr), balance);
  // The parent owes nothing itself, so its Balance stays at zero, while its TotalBalance includes
  // what its job owes.
  EXPECT_EQ(Element(parent, "Balance"), "0.00") << parent;
  EXPECT_EQ(std::strtod(Element(parent, "TotalBalance").c_str(), nullptr), balance);
  // A transaction moves the balances without counting as an edit of the customer. If it did, the
  // modify below, which uses the sequence from the add, would be refused.
  EXPECT_EQ(Element(job, "EditSequence"), jobSequence);
  EXPECT_EQ(Element(parent, "EditSequence"), parentSequence);

  // A payment lowers them again.
  Send(mClient, "<ReceivePaymentAddRq><ReceivePaymentAdd><CustomerRef><ListID>" + jobId + "</ListID></CustomerRef>"
                "<TotalAmount>" + Element(job, "Balance") + "</TotalAmount><IsAutoApply>true</IsAutoApply>"
                "</ReceivePaymentAdd></ReceivePaymentAddRq>");
  // The payment is for the job's whole balance, so the parent's total has to fall back to exactly
  // zero.
  EXPECT_EQ(Element(Send(mClient, CustomerQuery(parentId)), "TotalBalance"), "0.00");

  // The same customer again is refused; the name compares without case.
  response = Send(mClient, "<CustomerAddRq requestID=\"14\"><CustomerAdd><Name>HARBOUR CAFE</Name></CustomerAdd>"
                           "</CustomerAddRq>");
  // 3100 is the status for a name already in use. The call itself succeeds, and the refusal is in
  // the answer.
  EXPECT_NE(response.find("<CustomerAddRs requestID=\"14\" statusCode=\"3100\" statusSeverity=\"Error\""),
            std::string::npos)
      << response;

  // A modify with the old EditSequence after a change is refused; with the
  // new one it changes the elements sent and nothing else.
  response = Send(mClient, "<CustomerModRq requestID=\"15\"><CustomerMod><ListID>" + parentId +
                               "</ListID><EditSequence>" + parentSequence + "</EditSequence><Phone>555-0199</Phone>"
                               "</CustomerMod></CustomerModRq>");
  // The modify is accepted with the sequence from the add and gives the record a new one, which
  // makes the old one outdated from here on.
  std::string newSequence = Element(response, "EditSequence");
  ASSERT_NE(newSequence, "") << response;
  EXPECT_NE(newSequence, parentSequence);
  response = Send(mClient, "<CustomerModRq requestID=\"16\"><CustomerMod><ListID>" + parentId +
                               "</ListID><EditSequence>" + parentSequence + "</EditSequence><Fax>555-0198</Fax>"
                               "</CustomerMod></CustomerModRq>");
  // 3200 is the status for an outdated EditSequence. It keeps a client from overwriting a change
  // it has not seen.
  EXPECT_NE(response.find("<CustomerModRs requestID=\"16\" statusCode=\"3200\" statusSeverity=\"Error\""),
            std::string::npos)
      << response;
  // Taken after the refused modify, so the later comparison covers only the change that was
  // accepted.
  std::string before = Send(mClient, CustomerQuery(parentId));
  response = Send(mClient, "<CustomerModRq requestID=\"17\"><CustomerMod><ListID>" + parentId +
                               "</ListID><EditSequence>" + newSequence + "</EditSequence><Fax>555-0198</Fax>"
                               "</CustomerMod></CustomerModRq>");
  ASSERT_NE(response.find("statusCode=\"0\""), std::string::npos) << response;
  std::string after = Send(mClient, CustomerQuery(parentId));
  EXPECT_EQ(Element(after, "Fax"), "555-0198");
  // Everything but the fax, the EditSequence and the time stays as it was.
  auto strip = [](std::string text) {
    for (const char* changing : {"Fax", "EditSequence", "TimeModified"}) {
      text = std::regex_replace(text, std::regex(std::string("<") + changing + ">[^<]*</" + changing + ">"), "");
    }
    return text;
  };
  EXPECT_EQ(strip(after), strip(before));
  // The phone came from the first modify and the company name from the add; the second modify sent
  // neither, and both must survive it.
  EXPECT_EQ(Element(after, "Phone"), "555-0199");
  EXPECT_EQ(Element(after, "CompanyName"), "Harbour Cafe Ltd");

  // The company file keeps the changes once the session ends.
  mClient.Close();
  // Opens a new session on the same client, with a new ticket that TearDown then closes. The job
  // read back comes from what the earlier session saved.
  ASSERT_EQ(mClient.Open(mCompany.Path()), S_OK);
  EXPECT_EQ(Element(Send(mClient, CustomerQuery(jobId)), "FullName"), "Harbour Cafe:Kitchen Refit");
}

// A definition is made first, then assigned to kinds of objects, and only then can a value be
// stored on one of them; the steps below follow that order.
TEST_F(ComUpdateTest, DataExtensionAssignmentsAccumulateAndValuesComeBackWithTheirOwner) {
  const std::string owner = "<OwnerID>{6B0C9A10-1F2E-4D3C-8B7A-112233445566}</OwnerID>";
  std::string response = Send(mClient, "<DataExtDefQueryRq requestID=\"389575\">" + owner + "</DataExtDefQueryRq>");
  // Status 1 means that the query found nothing. It is not an error, and it shows that the new
  // company starts without this owner's definitions.
  EXPECT_NE(response.find("<DataExtDefQueryRs requestID=\"389575\" statusCode=\"1\""), std::string::npos)
      << response;
  Send(mClient, "<DataExtDefAddRq requestID=\"389575\"><DataExtDefAdd>" + owner +
                    "<DataExtName>MelvarUserName</DataExtName><DataExtType>STR255TYPE</DataExtType></DataExtDefAdd>"
                    "</DataExtDefAddRq>");
  // Invoice is assigned twice on purpose. The repeat succeeds but adds nothing, and the assignment
  // of Estimate in between does not replace the first one.
  for (const char* object : {"Invoice", "Estimate", "Invoice"}) {
    response = Send(mClient, "<DataExtDefModRq requestID=\"389575\"><DataExtDefMod>" + owner +
                                 "<DataExtName>MelvarUserName</DataExtName><AssignToObject>" + object +
                                 "</AssignToObject></DataExtDefMod></DataExtDefModRq>");
    EXPECT_NE(response.find("statusCode=\"0\""), std::string::npos) << response;
  }
  response = Send(mClient, "<DataExtDefQueryRq requestID=\"389575\">" + owner + "</DataExtDefQueryRq>");
  // Each kind appears once, in the order of its first assignment.
  EXPECT_NE(response.find("<DataExtDefRet>" + owner + "<DataExtName>MelvarUserName</DataExtName><DataExtType>"
                          "STR255TYPE</DataExtType><AssignToObject>Invoice</AssignToObject><AssignToObject>Estimate"
                          "</AssignToObject></DataExtDefRet>"),
            std::string::npos)
      << response;

  QS_CompanyStore store(mCompany.Path());
  std::string error;
  ASSERT_TRUE(store.Load(error)) << error;
  // Takes the second generated invoice, so the company must have at least two.
  std::string txnId = store.Doc().ChildText(store.Records("InvoiceRet")[1], "TxnID");
  // Kept as a text so that the refusal below can reuse it with only the kind of transaction
  // changed. The value holds an escaped ampersand, which has to come back escaped in the answer.
  std::string add = "<DataExtAddRq requestID=\"389576\"><DataExtAdd>" + owner +
                    "<DataExtName>MelvarUserName</DataExtName><TxnDataExtType>Invoice</TxnDataExtType><TxnID>" +
                    txnId + "</TxnID><DataExtValue>Sam &amp; Pat</DataExtValue></DataExtAdd></DataExtAddRq>";
  response = Send(mClient, add);
  EXPECT_NE(response.find("<DataExtRet>" + owner + "<DataExtName>MelvarUserName</DataExtName><DataExtType>"
                          "STR255TYPE</DataExtType><DataExtValue>Sam &amp; Pat</DataExtValue></DataExtRet>"),
            std::string::npos)
      << response;
  // Values on objects the definition is not assigned to are refused.
  response = Send(mClient, std::regex_replace(add, std::regex("Invoice"), "CreditMemo"));
  // The word Invoice stands only in TxnDataExtType, so the replacement changes nothing else.
  // CreditMemo was never assigned to the definition.
  EXPECT_NE(response.find("statusSeverity=\"Error\""), std::string::npos) << response;

  // The values come back only when the query names their owner; the same query without the OwnerID
  // returns the invoice without them.
  response = Send(mClient, "<InvoiceQueryRq><TxnID>" + txnId + "</TxnID>" + owner + "</InvoiceQueryRq>");
  EXPECT_NE(response.find("<DataExtValue>Sam &amp; Pat</DataExtValue>"), std::string::npos) << response;
  response = Send(mClient, "<InvoiceQueryRq><TxnID>" + txnId + "</TxnID></InvoiceQueryRq>");
  EXPECT_EQ(response.find("MelvarUserName"), std::string::npos) << response;
}

TEST(QS_ComClientUpdate, SingleUserAccessIsDecidedAtBeginSessionAndAnAdjustmentMovesTheQuantityOnHand) {
  QS_TestCompany company;
  company.Control("single-user: no\n");
  Client client;
  EXPECT_EQ(client.Open(company.Path(), 0), static_cast<HRESULT>(0x80040410));
  // The refused BeginSession left the connection open, so it is closed before the script is
  // changed and the company is opened again.
  client.Call(kCloseConnection);
  // The new script takes effect at the next BeginSession, with the same client and the same
  // company.
  company.Control("single-user: yes\n");
  ASSERT_EQ(client.Open(company.Path(), 0), S_OK) << Client::ErrorText();

  // Loaded only for the ids and the starting quantity; every quantity after that is asked for
  // through the session.
  QS_CompanyStore store(company.Path());
  std::string error;
  ASSERT_TRUE(store.Load(error)) << error;
  QS_XmlDoc::NodeId item = store.Records("ItemInventoryRet").front();
  std::string itemId = store.Doc().ChildText(item, "ListID");
  double onHand = std::strtod(store.Doc().ChildText(item, "QuantityOnHand").c_str(), nullptr);
  std::string account;
  // An adjustment has to name an account. The loop does not stop at the first match, so the last
  // expense account is the one used.
  for (QS_XmlDoc::NodeId record : store.Records("AccountRet")) {
    if (store.Doc().ChildText(record, "AccountType") == "Expense") account = store.Doc().ChildText(record, "ListID");
  }
  // The caller passes the inner element, so the same request can either set a new quantity or
  // change it by a difference.
  auto adjust = [&](const std::string& adjustment) {
    return Send(client, "<InventoryAdjustmentAddRq requestID=\"1234\"><InventoryAdjustmentAdd><AccountRef><ListID>" +
                            account + "</ListID></AccountRef><TxnDate>2004-03-05</TxnDate><InventoryAdjustmentLineAdd>"
                            "<ItemRef><ListID>" + itemId + "</ListID></ItemRef><QuantityAdjustment>" + adjustment +
                            "</QuantityAdjustment></InventoryAdjustmentLineAdd></InventoryAdjustmentAdd>"
                            "</InventoryAdjustmentAddRq>");
  };
  // Asks the session and not the store above, which holds the company as it was when it was
  // loaded.
  auto quantity = [&] {
    return Element(Send(client, "<ItemInventoryQueryRq><ListID>" + itemId + "</ListID></ItemInventoryQueryRq>"),
                   "QuantityOnHand");
  };
  std::string response = adjust("<NewQuantity>11</NewQuantity>");
  EXPECT_NE(response.find("<InventoryAdjustmentAddRs requestID=\"1234\" statusCode=\"0\""), std::string::npos)
      << response;
  char difference[32];
  // %g writes no trailing zeros, as the answer does: from a quantity of 8.5 on hand the difference
  // would read "2.5", and from 20 it would read "-9".
  std::snprintf(difference, sizeof difference, "%g", 11 - onHand);
  EXPECT_EQ(Element(response, "QuantityDifference"), difference) << response;
  EXPECT_EQ(quantity(), "11");
  adjust("<QuantityDifference>-2.5</QuantityDifference>");
  // The difference is added to the quantity set just before: 11 - 2.5 = 8.5.
  EXPECT_EQ(quantity(), "8.5");
  client.Close();
}

}  // namespace
