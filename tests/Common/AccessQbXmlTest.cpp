// The QuickBooks session against the stand-in request processor through real
// COM: prologs per version list, connection retries, error texts, folding of
// responses, the trace files and the response status check.
#include "AP_AccessQbXml.h"
#include "AppDbFixture.h"
#include "QS_TestCompany.h"
#include "QXXML_Document.h"
#include "QX_File.h"
#include "QX_Status.h"
#include "TestHooks.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The prolog is already the 3.0 one, so this request can be sent without asking the session for a
// prolog first. Tests use it where the outcome of the call matters and not the question asked.
const char kCompanyQuery[] =
    "<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?><QBXML><QBXMLMsgsRq onError=\"stopOnError\">"
    "<CompanyQueryRq requestID=\"1\"></CompanyQueryRq></QBXMLMsgsRq></QBXML>";

// Binds every session to the file of one test company. The mode defaults to 2, and the error table
// below passes 0 to provoke the single-user failure.
class Session : public AP_AccessQbXml {
 public:
  explicit Session(const QS_TestCompany& company, int32_t mode = 2)
      : AP_AccessQbXml("Zell Technologies", "MelvarAdmin", mode, QX_Path(company.Path().c_str())) {}
};

// Takes the length from the string object instead of looking for a terminator, so the comparison
// covers the full text the session returned.
std::string Text(const QX_String& text) { return std::string(text.c_str(), static_cast<size_t>(text.Length())); }

// Counts whole lines by exact, case-sensitive equality. A message that only forms part of a longer
// line counts as 0, so expected texts must match to the last dot.
size_t LinesEqual(const LogCapture& log, const std::string& line) {
  size_t count = 0;
  for (const std::string& logged : log.Lines()) count += logged == line;
  return count;
}

// Opens in binary mode so that "\r\n" reaches the trace tests as two characters. The read is
// skipped for an empty file, and a failed read leaves zero bytes in the result instead of
// reporting anything.
std::string ReadWhole(const QX_Path& path) {
  QX_Status status;
  QX_File file;
  file.Open(status, path, "rb");
  std::string text(static_cast<size_t>(file.Size()), '\0');
  if (status.Ok() && !text.empty()) file.Read(status, &text[0], static_cast<int32_t>(text.size()));
  return text;
}

// Each row gives the processor a version list, then checks the same call from three sides: the
// returned prolog, the status text and the log. In every row exactly one of prolog and failure is
// empty.
TEST(AP_AccessQbXml, TheVersionListChoosesThePrologOrGivesItsFailure) {
  const std::string us = "<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?>";
  const std::string old = "<?xml version=\"1.0\"?><!DOCTYPE QBXML PUBLIC '-//INTUIT//DTD QBXML QBD 1.1//EN'>";
  const struct {
    const char* control;
    std::string prolog, failure;
  } cases[] = {
      {"versions: 1.0 1.1 2.0 2.1 3.0", us, ""},
      {"versions: 2.0", us, ""},
      {"versions: CA2.0 CA3.0", "<?xml version=\"1.0\"?><?qbxml version=\"CA2.0\"?>", ""},
      {"versions: OZ2.0", "<?xml version=\"1.0\"?><?qbxml version=\"OZ2.0\"?>", ""},
      {"versions: UK2.0 CA2.0", "<?xml version=\"1.0\"?><?qbxml version=\"UK2.0\"?>", ""},
      {"versions: 1.0 1.1", old, ""},
      {"versions: null", "", "Attempt to get QuickBooks country version info failed."},
      {"versions: empty", "", "Attempt to get QuickBooks country info returned an empty result."},
  };
  QS_TestCompany company;
  for (const auto& c : cases) {
    // The list has to be in place before the session asks for it, so the control text is written
    // before the session is made.
    company.Control(std::string(c.control) + "\n");
    // Declared inside the loop so that a failure line logged for one row is not counted again for
    // the next.
    LogCapture log;
    Session session(company);
    QX_Status status;
    EXPECT_EQ(c.prolog, Text(session.IsVersionSupported(status))) << c.control;
    EXPECT_EQ(c.failure, Text(status.Description())) << c.control;
    // For a row that succeeds the text searched for is the bare "IsVersionSupported() failed: ",
    // expected 0 times. A failing row must log its own text exactly once.
    EXPECT_EQ(c.failure.empty() ? 0u : 1u, LinesEqual(log, "IsVersionSupported() failed: " + c.failure)) << c.control;
  }
}

// Finding the text is not enough, as the mode takes part in the answer: "CA2.0 2.0" holds "2.0" as
// an entry of its own, yet mode 1 expects false. An empty text is also accepted and gives true or
// false by mode and list.
TEST(AP_AccessQbXml, ADataExtensionProbeFindsTheVersionAnywhereInTheList) {
  QS_TestCompany company;
  const struct {
    const char* control;
    const char* text;
    int32_t mode;
    bool expected;
  } cases[] = {
      {"versions: 1.0 1.1 2.0", "2.0", 0, true},  {"versions: 1.0 1.1", "2.0", 0, false},
      {"versions: 1.0 2.0", "", 1, true},         {"versions: CA2.0 2.0", "2.0", 1, false},
      {"versions: CA2.0 CA3.0", "3.0", 2, true},  {"versions: CA2.0", "", 3, false},
  };
  for (const auto& c : cases) {
    company.Control(std::string(c.control) + "\n");
    Session session(company);
    QX_Status status;
    EXPECT_EQ(c.expected, session.HasQbXmlVersion(status, c.text, c.mode)) << c.control << " " << c.mode;
    // A version that is not in the list is an ordinary answer, so the status must stay Ok for the
    // false rows too.
    EXPECT_TRUE(status.Ok());
  }
}

// Kept at namespace scope because RecordWait is a plain function and has no object to store into.
// It outlives each test, so a test must clear it before it provokes a retry.
std::vector<uint32_t> gWaits;
// Notes the requested wait and returns at once, so the retry tests can check the 5000 milliseconds
// without spending them.
void RecordWait(uint32_t milliseconds) { gWaits.push_back(milliseconds); }

TEST(AP_AccessQbXml, ABusyQuickBooksIsTriedAgainAfterTheRetryWait) {
  QS_TestCompany company;
  // The number after the code says how often the fault strikes. With 1, the first BeginSession
  // fails and the second one goes through.
  company.Control("fault: BeginSession 0x8004041C 1\n");
  gWaits.clear();
  // Must be in place before Connect, since the wait happens inside that call.
  QX_SeamOverride wait(AP_AccessQbXml::sRetryWait, &RecordWait);
  LogCapture log;
  Session session(company);
  QX_Status status;
  session.Connect(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_EQ((std::vector<uint32_t>{5000}), gWaits);
  // The log writes the code in lower-case hex, 0x8004041c, whereas the control line above has
  // 0x8004041C. LinesEqual would not match the upper-case form.
  EXPECT_EQ(1u, LinesEqual(log, "QuickBooks error 0x8004041c returned from BeginSession() ... will retry."));
  EXPECT_EQ(1u, LinesEqual(log, "Retry to access QuickBooks successful."));
  // A session that was won by a retry has to be usable, not merely reported as connected, so a
  // real request follows.
  const std::string response = Text(session.ProcessRequest(status, kCompanyQuery));
  EXPECT_NE(std::string::npos, response.find("statusCode=\"0\"")) << response;
}

// Four attempts have three gaps between them, hence three waits and three "will retry" lines. The
// fourth failure is logged with the "retries exceeded" text instead and is not followed by a wait.
TEST(AP_AccessQbXml, FourFailedStartsWaitThreeTimesAndLeaveTheCodeOnTheStatus) {
  QS_TestCompany company;
  // The count of 4 covers every attempt the session makes. With 3, the last attempt would succeed
  // and the final failure would never be reached.
  company.Control("fault: BeginSession 0x80040408 4 Could not start QuickBooks.\n");
  gWaits.clear();
  QX_SeamOverride wait(AP_AccessQbXml::sRetryWait, &RecordWait);
  LogCapture log;
  {
    // The inner block ends the session before the logs are examined, so whatever it logs while
    // closing is included in the counts.
    Session session(company);
    QX_Status status;
    // No Connect comes first: ProcessRequest connects by itself, and when that fails it returns an
    // empty text and leaves the reason on the status.
    EXPECT_EQ("", Text(session.ProcessRequest(status, kCompanyQuery)));
    // The code has its top bit set, so it is negative as the int32_t that GetCode returns. The
    // cast keeps both sides of the comparison signed.
    EXPECT_EQ(static_cast<int32_t>(0x80040408), status.GetCode());
    EXPECT_EQ("QuickBooks msg [0x80040408] Could not start QuickBooks.", Text(status.Description()));
  }
  EXPECT_EQ((std::vector<uint32_t>{5000, 5000, 5000}), gWaits);
  EXPECT_EQ(3u, LinesEqual(log, "QuickBooks error 0x80040408 returned from BeginSession() ... will retry."));
  EXPECT_EQ(1u, LinesEqual(log, "*** Failed - retries exceeded - QuickBooks error 0x80040408 returned from "
                                "BeginSession() ***"));
  EXPECT_EQ(0u, LinesEqual(log, "Retry to access QuickBooks successful."));
  // Counts the attempts from the processor's side as well, which shows that each logged failure
  // was a real call and that no fifth one was made.
  EXPECT_EQ(4u, CountOf(company.ReadFile(".log"), "--- BeginSession 0x80040408 (scripted)"));
}

// The first two rows share code 0x80040410. Without a text from QuickBooks the session adds its
// own explanation after " - ", and with one it appends QuickBooks' words directly. For 0x80040423
// the session's explanation wins even though the fault supplies "Wrong version".
TEST(AP_AccessQbXml, FailuresAreDescribedByTheirOwnTextOrQuickBooksOwn) {
  const struct {
    const char* control;
    int32_t mode;
    uint32_t code;
    const char* text;
  } cases[] = {
      {"single-user: no\n", 0, 0x80040410,
       "QuickBooks msg [0x80040410] - QuickBooks needs to be open in SingleUserMode for this transaction."},
      {"fault: BeginSession 0x80040410 1 Open in multi-user mode\n", 2, 0x80040410,
       "QuickBooks msg [0x80040410] Open in multi-user mode"},
      {"fault: BeginSession 0x80040423 1 Wrong version\n", 2, 0x80040423,
       "QuickBooks msg [0x80040423] - The version of QuickBooks installed seems not a match for the Melvar version.  "
       "USA version of QuickBooks must be 2002 or later.  Other countries must use QuickBooks version 2003 or later.  "
       "On installation of Melvar you must select the correct country version of Melvar so that there is a match "
       "with QuickBooks."},
      {"fault: ProcessRequest 0x80040414 1 A dialog is open\n", 2, 0x80040414,
       "QuickBooks msg [0x80040414] A dialog is open"},
  };
  QS_TestCompany company;
  for (const auto& c : cases) {
    company.Control(c.control);
    Session session(company, c.mode);
    QX_Status status;
    // The returned text is ignored here, because only the code and description left on the status
    // are compared.
    session.ProcessRequest(status, kCompanyQuery);
    EXPECT_EQ(static_cast<int32_t>(c.code), status.GetCode()) << c.control;
    EXPECT_EQ(c.text, Text(status.Description())) << c.control;
  }
  // Without QuickBooks' own text the code alone is given.
  company.Control("");
  // This session never connects. ErrorText is called directly with a code that has no explanation,
  // which leaves just the number in brackets.
  Session session(company);
  EXPECT_EQ("QuickBooks returned error [0x80040999]", Text(session.ErrorText(static_cast<long>(0x80040999))));
}

// One session object goes through three requests in order: a refused one, a good one that has to
// reconnect, and one that succeeds but delivers nothing. The later steps depend on the state left
// by the earlier ones.
TEST(AP_AccessQbXml, AFailedRequestIsLoggedMaskedClosesTheSessionAndTheNextOneConnectsAgain) {
  QS_TestCompany company;
  LogCapture log;
  Session session(company);
  QX_Status status;
  const std::string bad =
      "<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?><QBXML><QBXMLMsgsRq onError=\"stopOnError\">"
      "<CustomerQueryRq><Memo>Card No. 4111111111111111</Memo></CustomerQueryRq></QBXMLMsgsRq></QBXML>";
  EXPECT_EQ("", Text(session.ProcessRequest(status, bad.c_str())));
  EXPECT_EQ(static_cast<int32_t>(0x80040400), status.GetCode());
  EXPECT_EQ(1u, LinesEqual(log, "ProcessRequest() failed."));
  EXPECT_EQ(1u, LinesEqual(log, "Error 0x80040400 - QuickBooks found an error when parsing the provided XML text "
                                "stream."));
  // Builds the expected log line from the request itself. The 16 digits become 12 asterisks and
  // the last four digits, and everything around them must be unchanged.
  std::string masked = bad;
  masked.replace(masked.find("4111111111111111"), 16, "************1111");
  EXPECT_EQ(1u, LinesEqual(log, masked));
  // The line check above would still pass if the number also appeared in another message, so the
  // entire captured log is searched for it.
  EXPECT_FALSE(log.Contains("4111111111111111"));

  // The status still carries 0x80040400 from the refused request and has to be cleared before it
  // can show the result of the next one.
  status.Reset();
  EXPECT_NE(std::string::npos, Text(session.ProcessRequest(status, kCompanyQuery)).find("<CompanyRet>"));
  // Both the refused and the good request reached the processor, which makes two entries.
  EXPECT_EQ(2u, CountOf(company.ReadFile(".log"), "--- request\n"));

  // The call itself reports success here but hands back a null response. The session must turn
  // that into a failure with its own text.
  company.Control("fault: ProcessRequest null 1\n");
  EXPECT_EQ("", Text(session.ProcessRequest(status, kCompanyQuery)));
  EXPECT_EQ("*** NULL returned from ProcessRequest() even though the request succeeded ***",
            Text(status.Description()));
}

TEST(AP_AccessQbXml, TheCurrentCompanyFileComesFromTheSessionAndAFailureIsLogged) {
  QS_TestCompany company;
  Session session(company);
  QX_Status status;
  // Called on a session that has not been connected yet, so the call has to open the connection on
  // its own before it can ask for the path.
  EXPECT_EQ(company.Path(), Text(session.GetCurrentQuickBooksFile(status)));
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();

  // Set after a successful call on the same session. The second call can only fail if the session
  // asks QuickBooks again instead of repeating the path it got before.
  company.Control("fault: GetCurrentCompanyFileName 0x80040416 1 No company open\n");
  LogCapture log;
  EXPECT_EQ("", Text(session.GetCurrentQuickBooksFile(status)));
  EXPECT_EQ(static_cast<int32_t>(0x80040416), status.GetCode());
  EXPECT_EQ(1u, LinesEqual(log, "GetCurrentQuickBooksFile() failed."));
  EXPECT_EQ(1u, LinesEqual(log, "QuickBooks msg [0x80040416] No company open"));
}

// A session leaves the COM of the threads it runs on as it found it: a
// thread in the multithreaded apartment stays in it, and a thread that only
// destroys a session keeps its own COM.
TEST(AP_AccessQbXml, ASessionLeavesEachThreadsComAsItFoundIt) {
  QS_TestCompany company;
  // S_FALSE: the thread's own entry still counts after the session.
  HRESULT inMultithreaded = E_FAIL, afterDestroying = E_FAIL;
  // Runs on a thread of its own because COM is initialised per thread. The results are checked
  // only after the join, when nothing writes to them any more.
  std::thread([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
      Session session(company);
      QX_Status status;
      EXPECT_NE(std::string::npos, Text(session.ProcessRequest(status, kCompanyQuery)).find("<CompanyRet>"))
          << status.Description().c_str();
    }
    // CoInitializeEx returns S_FALSE when the thread is already in the same apartment type. Had
    // the session given up the thread's entry this would be S_OK, and after a switch of apartment
    // it would be RPC_E_CHANGED_MODE.
    inMultithreaded = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // S_FALSE counts as a successful entry too, so the two calls made by this thread need two
    // matching exits.
    CoUninitialize();
    CoUninitialize();
  }).join();

  // Held outside both threads so that one can create the session and end, and another can destroy
  // it.
  std::unique_ptr<Session> made;
  std::thread([&] { made.reset(new Session(company)); }).join();
  std::thread([&] {
    CoInitialize(nullptr);
    // This thread never used the session, so destroying it must not cost the thread the entry it
    // made just above. If it did, the next CoInitialize would return S_OK.
    made.reset();
    afterDestroying = CoInitialize(nullptr);
    CoUninitialize();
    CoUninitialize();
  }).join();

  EXPECT_EQ(S_FALSE, inMultithreaded);
  EXPECT_EQ(S_FALSE, afterDestroying);
}

// Sets the Name and FullName of the top-level customer at that position.
std::string RenameCustomer(const QS_TestCompany& company, size_t position, const std::string& utf8Name) {
  // Edits the company file directly through its store. The caller does this before the session
  // sends its queries, so the new names are there to be found.
  QS_CompanyStore store(company.Path());
  std::string error;
  EXPECT_TRUE(store.Load(error)) << error;
  QS_XmlDoc& doc = store.Doc();
  size_t seen = 0;
  for (QS_XmlDoc::NodeId customer : store.Records("CustomerRet")) {
    // Sub-customers have a colon in their FullName and are skipped before the counter is touched,
    // so only top-level ones are counted. For position 1 the first top-level customer raises seen
    // from 0 to 1 and is passed over, and the second matches.
    if (doc.ChildText(customer, "FullName").find(':') != std::string::npos || seen++ != position) continue;
    // A top-level customer has no parent part, so Name and FullName get the same text.
    doc.SetText(doc.Child(customer, "Name"), utf8Name);
    doc.SetText(doc.Child(customer, "FullName"), utf8Name);
    store.MarkModified();
    EXPECT_TRUE(store.Save(error)) << error;
    return doc.ChildText(customer, "ListID");
  }
  // Reports the failure without stopping the test, which then goes on with an empty ListID.
  ADD_FAILURE() << "no top-level customer at " << position;
  return std::string();
}

// The filter is inserted as it stands, without escaping, so callers pass finished markup. Its
// bytes are not converted either, which lets a test send a raw 0xE9.
std::string CustomerQuery(const std::string& filter) {
  return "<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?><QBXML><QBXMLMsgsRq onError=\"stopOnError\">"
         "<CustomerQueryRq requestID=\"2\">" +
         filter + "</CustomerQueryRq></QBXMLMsgsRq></QBXML>";
}

TEST(AP_AccessQbXml, ResponsesArriveFoldedAndParseAsLatin1) {
  QS_TestCompany company;
  RenameCustomer(company, 0, "Caf\xC3\xA9 Nord");
  // U+0091, U+00A1, U+00DF, U+2019.
  const std::string listId = RenameCustomer(company, 1, "Q\xC2\x91\xC2\xA1\xC3\x9F\xE2\x80\x99Z");
  Session session(company);
  QX_Status status;

  // The request goes out through the ANSI code page: the stand-in finds the
  // customer only when 0xE9 arrived as U+00E9.
  std::string response = Text(session.ProcessRequest(status, CustomerQuery("<FullName>Caf\xE9 Nord</FullName>").c_str()));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_NE(std::string::npos, response.find("statusCode=\"0\"")) << response;
  // The stored U+00E9 comes back as a plain "e", although the query had to carry the accented
  // letter to find the record.
  EXPECT_NE(std::string::npos, response.find("<FullName>Cafe Nord</FullName>")) << response;

  // Looked up by ListID because this name contains U+2019, which does not exist in Latin-1, and so
  // the test need not depend on how the name itself would travel in a request.
  response = Text(session.ProcessRequest(status, CustomerQuery("<ListID>" + listId + "</ListID>").c_str()));
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // U+0091 becomes "x", U+00A1 and U+00DF stay as the single bytes 0xA1 and 0xDF, and U+2019
  // becomes "?".
  const std::string folded = "Qx\xA1\xDF?Z";
  EXPECT_NE(std::string::npos, response.find("<Name>" + folded + "</Name>")) << response;
  // The cast matters where char is signed: 0xA1 would otherwise be negative and fail the test
  // against 0x20. Apart from line breaks and tabs no control character may remain.
  for (char ch : response) EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n' || ch == '\r' || ch == '\t');

  // The parser reports through the thread's status and not through a parameter, so an earlier
  // failure has to be cleared first.
  QXU_ThreadStatus().Reset();
  QXXML::Document document(response.c_str(), static_cast<int32_t>(response.size()));
  ASSERT_TRUE(QXU_ThreadStatus().Ok()) << QXU_ThreadStatus().Description().c_str();
  QXXML::Node* name = document.Root()->FindNode("Name");
  ASSERT_NE(nullptr, name);
  // The parsed text has the same bytes as the response, so the parser takes 0xA1 and 0xDF as one
  // character each.
  EXPECT_EQ(folded, Text(name->Text()));
}

// Every prolog is written to the same path, so each write must replace the previous file. If it
// were appended, the search for the new prolog would not give position 0.
TEST(AP_AccessQbXml, TheTraceFileIsIndentedKeepsItsPrologAndMasksCardNumbers) {
  ScratchFolder folder;
  const QX_Path path = folder.File("QB_TxnReq.xml");
  const struct {
    std::string prolog;
  } cases[] = {
      {"<?xml version=\"1.0\"?><!DOCTYPE QBXML PUBLIC '-//INTUIT//DTD QBXML QBD 1.1//EN'>"},
      {"<?xml version=\"1.0\"?><?qbxml version=\"CA2.0\"?>"},
      {"<?xml version=\"1.0\"?><?qbxml version=\"2.0\"?>"},
      {"<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?>"},
      {"<?xml version=\"1.0\"?><?qbxml version=\"CA3.0\"?>"},
  };
  for (const auto& c : cases) {
    QX_Status status;
    WriteQbXmlFile(status,
                   (c.prolog + "<QBXML><Memo>Paid by Card No. 5500000000000004 and Card No. 12345</Memo></QBXML>")
                       .c_str(),
                   path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const std::string written = ReadWhole(path);
    EXPECT_EQ(0u, written.find(c.prolog + "\r\n<QBXML>")) << written;
    // A child element is indented by three spaces. The 16-digit number keeps its last four digits,
    // while the short 12345 is hidden completely, since showing four of its five digits would give
    // most of it away.
    EXPECT_NE(std::string::npos, written.find("\n   <Memo>Paid by Card No. ************0004 and Card No. *****</Memo>"))
        << written;
  }
}

TEST(AP_AccessQbXml, TextThatIsNotWellFormedFailsTheCallerAndIsTracedAsItCame) {
  ScratchFolder folder;
  const QX_Path path = folder.File("QB_TxnResp.xml");
  QX_Status status;
  // Memo is never closed, so the end tag of QBXML does not match and the text cannot be parsed.
  WriteQbXmlFile(status, "<?xml version=\"1.0\"?><?qbxml version=\"UK2.0\"?><QBXML><Memo>Card No. 4111111111111111</QBXML>",
                 path);
  EXPECT_FALSE(status.Ok());
  // Without a parsed document there is no indentation, and the prolog is not written, but the card
  // number is masked all the same.
  EXPECT_EQ("<QBXML><Memo>Card No. ************1111</QBXML>", ReadWhole(path));
  // The parse failure is handed to the caller's status only. Left on the thread's status, it would
  // be taken for a failure of some later, unrelated call.
  EXPECT_TRUE(QXU_ThreadStatus().Ok());
}

// A passing row expects an empty description. The 3100 row also shows that an element without a
// status, here X, is passed over when a later one has it, and that the attribute name is matched
// in any case.
TEST(AP_AccessQbXml, CheckResponseStatusPassesOnlyCodesZeroAndOne) {
  const struct {
    const char* xml;
    const char* failure;
  } cases[] = {
      {"<QBXMLMsgsRs><CustomerQueryRs statusCode=\"0\" statusMessage=\"Status OK\"/></QBXMLMsgsRs>", ""},
      {"<QBXMLMsgsRs><CustomerQueryRs statusCode=\"1\" statusMessage=\"None\"/></QBXMLMsgsRs>", ""},
      {"<QBXMLMsgsRs><X/><CustomerAddRs STATUSCODE=\"3100\" statusMessage=\"Name in use\"/></QBXMLMsgsRs>",
       "QuickBooks query returned statusCode(3100) with statusMsg 'Name in use'."},
      {"<QBXMLMsgsRs><CustomerQueryRs statusCode=\"500\"/></QBXMLMsgsRs>",
       "*** QuickBooks query returned statusCode(500) without statusMsg. ***"},
      {"<QBXMLMsgsRs><CustomerQueryRs/></QBXMLMsgsRs>",
       "*** Failed to find 'statusCode' attribute in QuickBooks response ***"},
      {"<QBXMLMsgsRs><CustomerQueryRs statusCode=\"0x1\"/></QBXMLMsgsRs>",
       "*** QuickBooks response has statusCode '0x1', which is not a number ***"},
      {"<QBXMLMsgsRs><CustomerQueryRs statusCode=\"\"/></QBXMLMsgsRs>",
       "*** QuickBooks response has statusCode '', which is not a number ***"},
  };
  for (const auto& c : cases) {
    // The length -1 is passed because the row is a zero-terminated literal whose size is not at
    // hand.
    QXXML::Document document(c.xml, -1);
    ASSERT_NE(nullptr, document.Root()) << c.xml;
    QX_Status status;
    AP_AccessQbXml::CheckResponseStatus(status, document.Root());
    EXPECT_EQ(c.failure, Text(status.Description())) << c.xml;
  }
}

}  // namespace
