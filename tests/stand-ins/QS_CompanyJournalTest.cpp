// The stand-in keeps what it answered when its client dies: each request's
// changes go to the journal before the answer, a load replays the journal
// and folds it into the company file.
#include "PrivateProgram.h"
#include "QS_ComClient.h"
#include "QS_CompanyStore.h"
#include "QS_TestCompany.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char kChildFlag[] = "QS_JOURNAL_CHILD";
const char kChildCompany[] = "QS_JOURNAL_COMPANY";
const UINT kChildDied = 0x77;

// A new customer and a changed phone number on the first one, committed.
void ChangeAndCommit(QS_CompanyStore& store) {
  QS_XmlDoc::NodeId added = store.AddRecord("CustomerRet");
  store.Doc().Add(added, "ListID", "FFFF0-1700000000");
  store.Doc().Add(added, "Name", "Journal & Co");
  QS_XmlDoc::NodeId phone = store.Doc().Child(store.Records("CustomerRet").front(), "Phone");
  ASSERT_NE(phone, QS_XmlDoc::kNone);
  store.Doc().SetText(phone, "555-0142");
  std::string error;
  ASSERT_TRUE(store.Commit(error)) << error;
}

size_t NamedCustomers(const QS_CompanyStore& store, const std::string& name) {
  size_t count = 0;
  for (QS_XmlDoc::NodeId record : store.Records("CustomerRet")) count += store.Doc().ChildText(record, "Name") == name;
  return count;
}

TEST(QS_CompanyJournal, WhatWasCommittedOutlivesTheSessionThatMadeIt) {
  enum class Then { kDied, kDiedWhileAppending, kDiedAfterSaving };
  const struct {
    const char* name;
    Then then;
  } cases[] = {
      {"the session died", Then::kDied},
      {"the session died while journalling another request", Then::kDiedWhileAppending},
      {"the session died after writing the file, before removing the journal", Then::kDiedAfterSaving},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QS_TestCompany company;
    size_t customers = 0;
    {
      QS_CompanyStore store(company.Path());
      std::string error;
      ASSERT_TRUE(store.Load(error)) << error;
      customers = store.Records("CustomerRet").size();
      ChangeAndCommit(store);
      if (c.then == Then::kDiedWhileAppending) {
        ASSERT_TRUE(QS_File::Append(store.JournalPath(), "<Commit>\n<Record at=\"2\"><Customer", error)) << error;
      } else if (c.then == Then::kDiedAfterSaving) {
        const std::string journal = company.ReadFile(".journal");
        ASSERT_TRUE(store.Save(error)) << error;
        EXPECT_FALSE(QS_File::Exists(store.JournalPath()));
        ASSERT_TRUE(QS_File::WriteAtomic(store.JournalPath(), journal, error)) << error;
      }
      // The store goes without being saved, as with a killed process.
    }
    QS_CompanyStore again(company.Path());
    std::string error;
    ASSERT_TRUE(again.Load(error)) << error;
    EXPECT_EQ(customers + 1, again.Records("CustomerRet").size());
    EXPECT_EQ(1u, NamedCustomers(again, "Journal & Co"));
    EXPECT_EQ("555-0142", again.Doc().ChildText(again.Records("CustomerRet").front(), "Phone"));
    // Folded into the file: the journal is gone and the file holds it all.
    EXPECT_FALSE(QS_File::Exists(again.JournalPath()));
    EXPECT_EQ(1u, CountOf(company.ReadFile(""), "Journal &amp; Co"));
  }
}

TEST(QS_CompanyJournal, AJournalThatDoesNotFitTheFileIsRefused) {
  QS_TestCompany company;
  std::string error;
  ASSERT_TRUE(QS_File::Append(company.Path() + ".journal",
                              "<Commit>\n<Record at=\"999999\"><CustomerRet><Name>Far</Name></CustomerRet></Record>\n"
                              "</Commit>\n",
                              error));
  QS_CompanyStore store(company.Path());
  EXPECT_FALSE(store.Load(error));
  EXPECT_NE(error.find("does not match the file"), std::string::npos) << error;
  EXPECT_TRUE(QS_File::Exists(company.Path() + ".journal"));
}

// In a child process: one add through COM, and the process ends for real
// the moment the answer is in, without ending the session.
TEST(QS_CompanyJournalChild, AddsACustomerAndDies) {
  if (!InChildProcess(kChildFlag)) GTEST_SKIP() << "runs in the child process only";
  Client client;
  ASSERT_EQ(client.Open(getenv(kChildCompany)), S_OK) << Client::ErrorText();
  std::string response;
  ASSERT_EQ(client.Request("<?xml version=\"1.0\"?><?qbxml version=\"3.0\"?><QBXML><QBXMLMsgsRq onError="
                           "\"stopOnError\"><CustomerAddRq><CustomerAdd><Name>Survivor Ltd</Name></CustomerAdd>"
                           "</CustomerAddRq></QBXMLMsgsRq></QBXML>",
                           response),
            S_OK);
  if (response.find("statusCode=\"0\"") != std::string::npos) TerminateProcess(GetCurrentProcess(), kChildDied);
  FAIL() << response;
}

TEST(QS_CompanyJournal, AnAnsweredRequestIsInTheFileAfterItsClientWasKilled) {
  QS_TestCompany company;
  SetEnvironmentVariableA(kChildCompany, company.Path().c_str());
  EXPECT_EQ(kChildDied, RunInChildProcess("QS_CompanyJournalChild.*", kChildFlag));
  SetEnvironmentVariableA(kChildCompany, nullptr);
  EXPECT_EQ(0u, CountOf(company.ReadFile(""), "<Name>Survivor Ltd</Name>"));

  QS_CompanyStore store(company.Path());
  std::string error;
  ASSERT_TRUE(store.Load(error)) << error;
  EXPECT_EQ(1u, NamedCustomers(store, "Survivor Ltd"));
  EXPECT_EQ(1u, CountOf(company.ReadFile(""), "<Name>Survivor Ltd</Name>"));
}

}  // namespace
