// The company the stand-in keeps between sessions of its process: a session
// answers what the company's files hold, whether the kept company served it
// or the file had to be read again.
#include "QS_CompanyCache.h"
#include "QS_ComClient.h"
#include "QS_RequestHandler.h"
#include "QS_RequestProcessor.h"
#include "QS_TestCompany.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

namespace {

// One session of a request processor of this process (not the registered
// DLL's), so that the company this process keeps is the one tested.
std::string SessionAnswer(const std::string& path, const std::string& request) {
  QS_RequestProcessor* processor = new QS_RequestProcessor;
  Bstr ticket, response;
  EXPECT_EQ(processor->OpenConnection(Bstr("Zell Technologies"), Bstr("MelvarAdmin")), S_OK);
  EXPECT_EQ(processor->BeginSession(Bstr(path), 2, ticket.Out()), S_OK) << Client::ErrorText();
  EXPECT_EQ(processor->ProcessRequest(ticket, Bstr(request), response.Out()), S_OK) << Client::ErrorText();
  processor->EndSession(ticket);
  processor->CloseConnection();
  processor->Release();
  return response.Narrow();
}

// The answer of a company read afresh from its files.
std::string FileAnswer(const std::string& path, const std::string& request) {
  QS_CompanyStore store(path);
  std::string error, answer, reason;
  EXPECT_TRUE(store.Load(error)) << error;
  QS_RequestHandler handler(store);
  EXPECT_TRUE(handler.Process(request, {"1.0", "1.1", "2.0", "2.1", "3.0"}, answer, reason)) << reason;
  return answer;
}

// Where the first customer's name starts in a company file, and its length.
size_t FirstCustomerName(const std::string& text, size_t& length) {
  const size_t start = text.find("<Name>", text.find("<CustomerRet>")) + 6;
  length = text.find("</Name>", start) - start;
  return start;
}

std::string ReadAll(const std::string& path) {
  std::string text, error;
  EXPECT_TRUE(QS_File::Read(path, text, error)) << error;
  return text;
}

TEST(QS_CompanyCache, EverySessionAnswersWhatTheFilesHoldWhetherKeptOrReadAgain) {
  struct Case {
    const char* what;
    // Changes the company between two sessions; returns a text the second
    // session's answer must hold.
    std::function<std::string(const std::string& path)> change;
    uint64_t fileReads;
  } cases[] = {
      {"nothing changed", [](const std::string&) { return std::string("<CustomerRet>"); }, 0},
      {"the stand-in's own change",
       [](const std::string& path) {
         const std::string added = SessionAnswer(
             path, "<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?><QBXML><QBXMLMsgsRq onError=\"stopOnError\">"
                   "<CustomerAddRq requestID=\"1\"><CustomerAdd><Name>Harbour Cafe</Name></CustomerAdd>"
                   "</CustomerAddRq></QBXMLMsgsRq></QBXML>");
         EXPECT_NE(added.find("statusCode=\"0\""), std::string::npos) << added;
         return std::string("<Name>Harbour Cafe</Name>");
       },
       0},
      {"an outside change of the file's size",
       [](const std::string& path) {
         std::string text = ReadAll(path), error;
         size_t length = 0;
         const size_t name = FirstCustomerName(text, length);
         text.replace(name, length, "Renamed Outside The Stand-in");
         EXPECT_TRUE(QS_File::WriteAtomic(path, text, error)) << error;
         return std::string("<Name>Renamed Outside The Stand-in</Name>");
       },
       1},
      {"an outside change of the same size, the file written in place",
       [](const std::string& path) {
         const std::string text = ReadAll(path);
         size_t length = 0;
         const size_t name = FirstCustomerName(text, length);
         const std::string renamed(length, 'Q');
         HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
         EXPECT_NE(file, INVALID_HANDLE_VALUE);
         DWORD written = 0;
         SetFilePointer(file, static_cast<LONG>(name), nullptr, FILE_BEGIN);
         EXPECT_TRUE(WriteFile(file, renamed.data(), static_cast<DWORD>(length), &written, nullptr));
         CloseHandle(file);
         EXPECT_EQ(ReadAll(path).size(), text.size());
         return "<Name>" + renamed + "</Name>";
       },
       1},
      {"a journal another process left",
       [](const std::string& path) {
         QS_CompanyStore other(path);
         std::string error;
         EXPECT_TRUE(other.Load(error)) << error;
         QS_XmlDoc& doc = other.Doc();
         int place = 0;
         QS_XmlDoc::NodeId record = doc.FirstChild(doc.Root());
         for (; doc.Name(record) != "CustomerRet"; record = doc.Next(record)) ++place;
         doc.SetText(doc.Child(record, "Name"), "Journalled Name");
         std::string entry = "<Commit>\n<Record at=\"" + std::to_string(place) + "\">";
         doc.Write(record, entry);
         entry += "</Record>\n</Commit>\n";
         EXPECT_TRUE(QS_File::Append(other.JournalPath(), entry, error)) << error;
         return std::string("<Name>Journalled Name</Name>");
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QS_TestCompany company;
    SessionAnswer(company.Path(), kAllCustomersQuery);
    const std::string shown = c.change(company.Path());
    const uint64_t reads = QS_CompanyCache::FileLoads();
    const std::string answer = SessionAnswer(company.Path(), kAllCustomersQuery);
    EXPECT_EQ(QS_CompanyCache::FileLoads() - reads, c.fileReads);
    EXPECT_NE(answer.find(shown), std::string::npos) << "the answer lacks " << shown;
    // Compared whole, printed only as a length: a company's answer is long.
    const std::string held = FileAnswer(company.Path(), kAllCustomersQuery);
    EXPECT_TRUE(answer == held) << "the session answered " << answer.size() << " bytes, the files hold an answer of "
                                << held.size();
  }
}

}  // namespace
