// Sessions through the COM client: opening, scripted failures, versions,
// single-user mode and a large company.
#include "QS_ComClient.h"
#include "QS_TestCompany.h"

#include <gtest/gtest.h>


namespace {

TEST(QS_ComClient, OpensASessionOnAGeneratedCompanyAndGetsTheCompanyRecord) {
  QS_TestCompany company;
  Client client;
  ASSERT_EQ(client.mCreated, S_OK);
  ASSERT_EQ(client.Open(company.Path()), S_OK) << Client::ErrorText();
  // The ticket is what later calls must pass to be accepted, so an empty one would make the
  // session useless.
  EXPECT_NE(client.mTicket.Narrow(), "");
  std::string response;
  ASSERT_EQ(client.Request(kCompanyQuery, response), S_OK) << Client::ErrorText();
  EXPECT_NE(response.find("<CompanyQueryRs requestID=\"100\" statusCode=\"0\""), std::string::npos) << response;
  EXPECT_NE(response.find("<CompanyRet>"), std::string::npos);

  Bstr path;
  EXPECT_EQ(client.Call(kGetCurrentCompanyFileName, static_cast<BSTR>(client.mTicket), path.Out()), S_OK);
  EXPECT_EQ(path.Narrow(), company.Path());
  client.Close();

  // The request and its response are in the log beside the company.
  std::string log = company.ReadFile(".log");
  // The request is logged exactly as it was sent, on the line after its marker.
  EXPECT_NE(log.find(std::string("--- request\n") + kCompanyQuery), std::string::npos) << log;
  EXPECT_NE(log.find("--- response\n<?xml version=\"1.0\" ?>"), std::string::npos) << log;
}

// The control line names the call, the result and the number of attempts it applies to. With 3,
// the attempts 0 to 2 fail and the fourth gets through.
TEST(QS_ComClient, AScriptedFailureHitsTheNamedCallForTheGivenNumberOfAttempts) {
  QS_TestCompany company;
  company.Control("fault: BeginSession 0x80040408 3\n");
  Client client;
  ASSERT_EQ(client.mCreated, S_OK);
  std::vector<HRESULT> results;
  for (int attempt = 0; attempt < 4; ++attempt) {
    results.push_back(client.Open(company.Path()));
    if (attempt < 3) {
      EXPECT_EQ(Client::ErrorText(), "Could not start QuickBooks.");
      client.Call(kCloseConnection);
    }
  }
  EXPECT_EQ(results, (std::vector<HRESULT>{static_cast<HRESULT>(0x80040408), static_cast<HRESULT>(0x80040408),
                                           static_cast<HRESULT>(0x80040408), S_OK}));
  // Only the three scripted failures are logged this way; the attempt that succeeded adds no such
  // line.
  EXPECT_EQ(CountOf(company.ReadFile(".log"), "--- BeginSession 0x80040408 (scripted)"), 3u);
  client.Close();
}

// Two faults for the same call are used up in the order written: the first request fails with the
// scripted text, the second returns S_OK without a response, and the third is answered normally.
TEST(QS_ComClient, ScriptedFailuresCarryTheirErrorTextAndANullResponseComesWithSOk) {
  QS_TestCompany company;
  company.Control("fault: ProcessRequest 0x80040414 1 A dialog is open\nfault: ProcessRequest null 1\n");
  Client client;
  ASSERT_EQ(client.Open(company.Path()), S_OK);
  std::string response;
  EXPECT_EQ(client.Request(kCompanyQuery, response), static_cast<HRESULT>(0x80040414));
  EXPECT_EQ(Client::ErrorText(), "A dialog is open");
  EXPECT_EQ(client.Request(kCompanyQuery, response), S_OK);
  // The result alone does not show this case, as S_OK is returned here too; the caller has to look
  // at the response pointer.
  EXPECT_TRUE(client.mNullResponse);
  EXPECT_EQ(client.Request(kCompanyQuery, response), S_OK);
  EXPECT_FALSE(client.mNullResponse);
  client.Close();
}

// Both elements are valid in an invoice query, but MaxReturned has to come before
// IncludeLineItems. The order alone makes the request fail.
TEST(QS_ComClient, TwoSwappedElementsGiveTheParseFailure) {
  QS_TestCompany company;
  Client client;
  ASSERT_EQ(client.Open(company.Path()), S_OK);
  std::string response;
  EXPECT_EQ(client.Request("<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?><QBXML><QBXMLMsgsRq onError=\"stopOnError\">"
                           "<InvoiceQueryRq><IncludeLineItems>true</IncludeLineItems><MaxReturned>5</MaxReturned>"
                           "</InvoiceQueryRq></QBXMLMsgsRq></QBXML>",
                           response),
            static_cast<HRESULT>(0x80040400));
  EXPECT_EQ(Client::ErrorText(), "QuickBooks found an error when parsing the provided XML text stream.");
  EXPECT_TRUE(client.mNullResponse);
  // The caller gets only the general parse error; the log names the element that was out of place.
  EXPECT_NE(company.ReadFile(".log").find("--- response 0x80040400 <MaxReturned> is not expected"), std::string::npos);
  client.Close();
}

// An empty control text gives the default list of five versions. "empty" and "null" are different
// answers: an array without elements and no array at all.
TEST(QS_ComClient, ReportsTheScriptedVersionList) {
  struct Case {
    const char* control;
    bool null;
    std::vector<std::string> versions;
  } cases[] = {{"", false, {"1.0", "1.1", "2.0", "2.1", "3.0"}},
               {"versions: CA2.0 CA3.0", false, {"CA2.0", "CA3.0"}},
               {"versions: 1.0 1.1", false, {"1.0", "1.1"}},
               {"versions: empty", false, {}},
               {"versions: null", true, {}}};
  for (const Case& c : cases) {
    // Each case has a company and a client of its own, so no script carries over to the next one.
    QS_TestCompany company;
    company.Control(c.control);
    Client client;
    ASSERT_EQ(client.Open(company.Path()), S_OK);
    SAFEARRAY* array = nullptr;
    EXPECT_EQ(client.Call(kVersionsForSession, static_cast<BSTR>(client.mTicket), &array), S_OK);
    EXPECT_EQ(array == nullptr, c.null) << c.control;
    std::vector<std::string> versions;
    if (array) {
      // These starting bounds describe an empty array, so the loop below does not run if the
      // bounds cannot be read. An array without elements gives the same picture, with its upper
      // bound one below the lower.
      LONG low = 0, high = -1;
      SafeArrayGetLBound(array, 1, &low);
      SafeArrayGetUBound(array, 1, &high);
      for (LONG i = low; i <= high; ++i) {
        BSTR element = nullptr;
        // SafeArrayGetElement returns a copy of the string that belongs to the caller, so it is
        // freed here apart from the array, whose own strings go with SafeArrayDestroy.
        SafeArrayGetElement(array, &i, &element);
        std::string narrow;
        for (UINT k = 0; k < SysStringLen(element); ++k) narrow += static_cast<char>(element[k]);
        versions.push_back(narrow);
        SysFreeString(element);
      }
      SafeArrayDestroy(array);
    }
    EXPECT_EQ(versions, c.versions) << c.control;
    client.Close();
  }
}

TEST(QS_ComClient, SingleUserModeAndTheOpenCompanyDecideBeginSession) {
  QS_TestCompany company;
  company.Control("single-user: no\n");
  Client client;
  // Mode 0 is refused while the script says no to single-user access; mode 2, Open's default, gets
  // through with the same script. The refused attempt leaves its connection open, and the next
  // Open has to succeed all the same.
  EXPECT_EQ(client.Open(company.Path(), 0), static_cast<HRESULT>(0x80040410));
  EXPECT_NE(Client::ErrorText().find("open in a mode other than"), std::string::npos);
  EXPECT_EQ(client.Open(company.Path(), 2), S_OK);
  client.Close();

  // An empty path means the company open in QuickBooks.
  SetEnvironmentVariableA("QBSTANDIN_OPEN_COMPANY", company.Path().c_str());
  // The name asked for here shows which company was really opened, since Open was given no path.
  Bstr path;
  EXPECT_EQ(client.Open(""), S_OK) << Client::ErrorText();
  EXPECT_EQ(client.Call(kGetCurrentCompanyFileName, static_cast<BSTR>(client.mTicket), path.Out()), S_OK);
  EXPECT_EQ(path.Narrow(), company.Path());
  client.Close();
  // Passing null removes the variable, so later tests in this process do not find a company open.
  // The checks since it was set are EXPECTs, which do not leave the test early, so this line is
  // reached even when one fails.
  SetEnvironmentVariableA("QBSTANDIN_OPEN_COMPANY", nullptr);

  Client missing;
  EXPECT_EQ(missing.Open(company.Folder() + "\\Other.QBW"), static_cast<HRESULT>(0x80040403));
  EXPECT_NE(Client::ErrorText().find("Could not open the specified QuickBooks company data file."), std::string::npos);
}

// OpenConnection takes no company path, so the script can only be found through the company named
// as open in the environment.
TEST(QS_ComClient, CallsBeforeBeginSessionAreScriptedByTheOpenCompany) {
  QS_TestCompany company;
  company.Control("fault: OpenConnection 0x8004041C 1\n");
  SetEnvironmentVariableA("QBSTANDIN_OPEN_COMPANY", company.Path().c_str());
  Client client;
  // Open returns at the failed OpenConnection without trying BeginSession, so there is nothing to
  // close before the second attempt.
  EXPECT_EQ(client.Open(""), static_cast<HRESULT>(0x8004041C));
  EXPECT_EQ(client.Open(""), S_OK) << Client::ErrorText();
  client.Close();
  SetEnvironmentVariableA("QBSTANDIN_OPEN_COMPANY", nullptr);
  EXPECT_NE(company.ReadFile(".log").find("--- OpenConnection 0x8004041C (scripted)"), std::string::npos);
}

TEST(QS_ComClient, CallsOutOfOrderOrWithAStaleTicketAreRefused) {
  QS_TestCompany company;
  Client client;
  Bstr ticket;
  // No OpenConnection came before this, so the session is refused whatever the path.
  EXPECT_EQ(client.Call(kBeginSession, static_cast<BSTR>(Bstr(company.Path())), 2, ticket.Out()), E_UNEXPECTED);
  ASSERT_EQ(client.Open(company.Path()), S_OK);
  std::string response;
  // Shaped like a ticket but not the one this session was given. It is refused as a bad argument,
  // whereas a call without a session gives E_UNEXPECTED.
  Bstr stale("{00000000-0000-0000-0000-000000000000}"), answer;
  EXPECT_EQ(client.Call(kProcessRequest, static_cast<BSTR>(stale), static_cast<BSTR>(Bstr(kCompanyQuery)), answer.Out()),
            E_INVALIDARG);
  client.Close();
  // The client still holds its old ticket after Close. The answer is E_UNEXPECTED and not
  // E_INVALIDARG, because there is no session left to compare it with.
  EXPECT_EQ(client.Request(kCompanyQuery, response), E_UNEXPECTED);
}

// How long this takes is measured by bench/StandInCompanyBench.
TEST(QS_ComClient, ALargeCompanyIsGeneratedAndQueriedWhole) {
  QS_StoreGenerator::Options options;
  options.customers = 10000;
  options.items = 500;
  options.invoices = 500;
  QS_TestCompany company(options);
  Client client;
  ASSERT_EQ(client.Open(company.Path()), S_OK) << Client::ErrorText();
  std::string response;
  ASSERT_EQ(client.Request(kAllCustomersQuery, response), S_OK);
  client.Close();
  // Every generated customer has to be in the one response, so the count must match
  // options.customers exactly.
  EXPECT_EQ(CountOf(response, "<CustomerRet>"), 10000u);
}

}  // namespace
