/*
 * Loads generated companies through the store to check that a save keeps the records, that a file
 * of the wrong kind is refused with an error naming it, and that the generator's ids, addresses
 * and dates keep their form. Each store test makes its own QS_TestCompany and opens a
 * QS_CompanyStore on its Path(); Load has to succeed before records are read. A second store on
 * the same path shows what reached the disk, not what the first still holds in memory. The last
 * two tests use QS_FileLock alone, on paths for which they make no file.
 */
#include "QS_CompanyStore.h"
#include "QS_FileLock.h"
#include "QS_TestCompany.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <set>
#include <thread>

namespace {

TEST(QS_CompanyStore, SavesAndLoadsTheSameRecords) {
  QS_TestCompany company;
  QS_CompanyStore store(company.Path());
  std::string error;
  ASSERT_TRUE(store.Load(error)) << error;
  EXPECT_FALSE(store.IsModified());
  // Both counts follow from the options of a default QS_TestCompany; changing those options
  // changes the numbers here.
  EXPECT_EQ(store.Records("CustomerRet").size(), 40u);
  EXPECT_EQ(store.Records("InvoiceRet").size(), 10u);

  // Text that XML reserves survives the round trip.
  QS_XmlDoc::NodeId message = store.AddRecord("CustomerMsgRet");
  store.Doc().Add(message, "ListID", "1-1");
  store.Doc().Add(message, "Name", "Tom & Jerry <\"best\">");
  EXPECT_TRUE(store.IsModified());
  ASSERT_TRUE(store.Save(error)) << error;
  EXPECT_FALSE(store.IsModified());
  EXPECT_FALSE(QS_File::Exists(company.Path() + ".tmp"));

  // A fresh store has only the file to go by, so the checks below can't be met by what the first
  // store kept in memory.
  QS_CompanyStore again(company.Path());
  ASSERT_TRUE(again.Load(error)) << error;
  // Two generated messages and the one added make 3. The added one is looked up with back(), so
  // this also relies on AddRecord placing a record after the others of its kind and on the file
  // keeping that order.
  ASSERT_EQ(again.Records("CustomerMsgRet").size(), 3u);
  EXPECT_EQ(again.Doc().ChildText(again.Records("CustomerMsgRet").back(), "Name"), "Tom & Jerry <\"best\">");
}

TEST(QS_CompanyStore, RefusesFilesThatAreNotCompaniesWithAClearMessage) {
  QS_TestCompany company;
  struct Case {
    const char* content;
    // A part of the message; the first content breaks off inside open elements, the second is
    // well-formed XML with a foreign root, so the two fail for different reasons.
    const char* message;
  } cases[] = {{"<QuickBooksCompany><CustomerRet>", "company file '"},
               {"<?xml version=\"1.0\"?><Invoices/>", "is not a stand-in company"}};
  for (const Case& c : cases) {
    std::string error;
    // Overwrites the generated company, so that Load meets an existing file with the wrong
    // content; the missing file is tried separately below.
    ASSERT_TRUE(QS_File::WriteAtomic(company.Path(), c.content, error));
    QS_CompanyStore store(company.Path());
    EXPECT_FALSE(store.Load(error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find(company.Path()), std::string::npos) << error;
  }
  QS_CompanyStore missing(company.Folder() + "\\Missing.QBW");
  std::string error;
  EXPECT_FALSE(missing.Load(error));
  EXPECT_NE(error.find("Missing.QBW"), std::string::npos) << error;
}

TEST(QS_CompanyStore, TheGeneratorIsDeterministicForASeed) {
  QS_StoreGenerator::Options options = QS_TestCompany::SmallOptions();
  QS_TestCompany first(options), second(options);
  // The seed changes only after the first two companies are made, so those share the seed of
  // SmallOptions and only the third differs.
  options.seed = 2;
  QS_TestCompany other(options);
  EXPECT_EQ(first.ReadFile(""), second.ReadFile(""));
  EXPECT_NE(first.ReadFile(""), other.ReadFile(""));
}

TEST(QS_CompanyStore, TheGeneratedCompanyHoldsEveryKindOfRecord) {
  QS_TestCompany company;
  QS_CompanyStore store(company.Path());
  std::string error;
  ASSERT_TRUE(store.Load(error)) << error;
  for (const char* kind : {"CompanyRet", "AccountRet", "ClassRet", "StandardTermsRet", "DateDrivenTermsRet",
                           "SalesTaxCodeRet", "SalesRepRet", "ShipMethodRet", "PaymentMethodRet", "CustomerMsgRet",
                           "CustomerTypeRet", "JobTypeRet", "VendorTypeRet", "VendorRet", "CustomerRet",
                           "ItemSalesTaxRet", "ItemSalesTaxGroupRet", "ItemInventoryRet", "ItemServiceRet",
                           "ItemNonInventoryRet", "ItemOtherChargeRet", "ItemGroupRet", "ItemDiscountRet",
                           "ItemPaymentRet", "ItemSubtotalRet", "ItemInventoryAssemblyRet", "InvoiceRet",
                           "EstimateRet", "CreditMemoRet", "PurchaseOrderRet"}) {
    EXPECT_FALSE(store.Records(kind).empty()) << kind;
  }
  // Every list id is unique.
  std::set<std::string> ids;
  // Counts the records that have a ListID, while the set keeps each id once. With 100 such records
  // and one id used twice the set holds 99, and the comparison fails.
  size_t records = 0;
  for (QS_XmlDoc::NodeId record = store.Doc().FirstChild(store.Doc().Root()); record != QS_XmlDoc::kNone;
       record = store.Doc().Next(record)) {
    std::string id = store.Doc().ChildText(record, "ListID");
    if (!id.empty()) ids.insert(id), ++records;
  }
  EXPECT_EQ(ids.size(), records);
  // Every id and EditSequence has the form QuickBooks gives it.
  const std::regex idForm("[0-9A-F]+-[0-9A-F]+"), sequenceForm("[0-9]{1,16}");
  // Goes through the nodes by number instead of from record to record, so that ids nested inside
  // records, such as the TxnLineID of a line, are checked as well.
  for (QS_XmlDoc::NodeId node = 0; node < store.Doc().NodeCount(); ++node) {
    const std::string& name = store.Doc().Name(node);
    const std::string text = store.Doc().Text(node);
    if (name == "ListID" || name == "TxnID" || name == "TxnLineID") {
      EXPECT_TRUE(std::regex_match(text, idForm) && text.size() <= 36) << name << " " << text;
    } else if (name == "EditSequence") {
      EXPECT_TRUE(std::regex_match(text, sequenceForm)) << text;
    }
  }
}

// As in QuickBooks, a bill-to address begins with the name of the customer
// billed (a job's customer for a job), the street below it; other addresses
// begin with the street.
TEST(QS_CompanyStore, BillToAddressesBeginWithTheCustomersName) {
  QS_TestCompany company;
  QS_CompanyStore store(company.Path());
  std::string error;
  ASSERT_TRUE(store.Load(error)) << error;
  const QS_XmlDoc& doc = store.Doc();
  struct Case {
    const char* kind;
    const char* nameOf;  // the child whose FullName, or the record's own FullName when null
  } cases[] = {{"CustomerRet", nullptr}, {"InvoiceRet", "CustomerRef"}, {"EstimateRet", "CustomerRef"},
               {"CreditMemoRet", "CustomerRef"}};
  bool sawJob = false;
  for (const Case& c : cases) {
    ASSERT_FALSE(store.Records(c.kind).empty()) << c.kind;
    for (QS_XmlDoc::NodeId record : store.Records(c.kind)) {
      // A customer carries its own FullName; a transaction has it inside its CustomerRef.
      const std::string fullName = doc.ChildText(c.nameOf ? doc.Child(record, c.nameOf) : record, "FullName");
      ASSERT_FALSE(fullName.empty()) << c.kind;
      // A job's FullName is the customer's name, a colon and the job's name: "Smith:Kitchen" is
      // cut to "Smith". Without a colon the position is npos, and substr then returns the whole
      // name.
      const size_t colon = fullName.find(':');
      sawJob = sawJob || colon != std::string::npos;
      const QS_XmlDoc::NodeId bill = doc.Child(record, "BillAddress");
      EXPECT_EQ(fullName.substr(0, colon), doc.ChildText(bill, "Addr1")) << c.kind << " of " << fullName;
      EXPECT_NE(std::string::npos, doc.ChildText(bill, "Addr2").find(" Market Street")) << c.kind;
      const QS_XmlDoc::NodeId ship = doc.Child(record, "ShipAddress");
      // The shipping address is optional, so a record without one passes.
      if (ship != QS_XmlDoc::kNone)
        EXPECT_NE(std::string::npos, doc.ChildText(ship, "Addr1").find(" Market Street")) << c.kind;
    }
  }
  // Without a job among the records the cut at the colon would go untested and the test would
  // still pass.
  EXPECT_TRUE(sawJob) << "no job was billed";
  for (QS_XmlDoc::NodeId order : store.Records("PurchaseOrderRet"))
    EXPECT_NE(std::string::npos, doc.ChildText(doc.Child(order, "VendorAddress"), "Addr1").find(" Market Street"));
}

TEST(QS_CompanyStore, TransactionsDatedNearADayLieInTheFourWeeksUpToIt) {
  struct Case {
    const char* end;
    // The end day counts as one of the 28, hence 27 days back: from 2025-03-01 to 2025-02-02, but
    // in the leap year 2024 to 2024-02-03. The third case crosses a year's end.
    const char* first;  // 27 days before
  } cases[] = {{"2025-03-01", "2025-02-02"}, {"2024-03-01", "2024-02-03"}, {"2026-01-05", "2025-12-09"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    QS_StoreGenerator::Options options = QS_TestCompany::SmallOptions();
    options.datesEndOn = c.end;
    QS_TestCompany company(options);
    QS_CompanyStore store(company.Path());
    std::string error;
    ASSERT_TRUE(store.Load(error)) << error;
    std::set<std::string> dates;
    for (const char* kind : {"InvoiceRet", "EstimateRet", "CreditMemoRet", "PurchaseOrderRet"}) {
      ASSERT_FALSE(store.Records(kind).empty()) << kind;
      for (QS_XmlDoc::NodeId record : store.Records(kind)) dates.insert(store.Doc().ChildText(record, "TxnDate"));
    }
    // Dates written as year, month and day in fixed width sort as text in calendar order, so the
    // set's first and last entries are the earliest and the latest date. The check for empty kinds
    // above ensures that the set has entries.
    EXPECT_GE(*dates.begin(), c.first);
    EXPECT_LE(*dates.rbegin(), c.end);
    EXPECT_GT(dates.size(), 3u) << "spread over the weeks";
  }
  struct Day {
    const char* text;
    int number;
  } days[] = {{"2023-01-01", 0},   {"2024-12-31", 730}, {"2024-02-29", 424}, {"2023-02-29", -1},
              {"2022-12-31", -1},  {"2025-13-01", -1},  {"2025-1-01", -1},   {"2025-01-01x", -1}, {"", -1}};
  // Days count from 2023-01-01 as 0, so 2024-02-29 is 365 + 31 + 28 = 424. Earlier days, days that
  // don't exist and text not in the exact form give -1.
  for (const Day& d : days) EXPECT_EQ(QS_StoreGenerator::DayNumber(d.text), d.number) << d.text;
}

TEST(QS_FileLock, TheMutexNameIgnoresLetterCaseButNotThePath) {
  EXPECT_EQ(QS_FileLock::MutexName("C:\\Data\\Acme.QBW"), QS_FileLock::MutexName("c:\\data\\acme.qbw"));
  EXPECT_NE(QS_FileLock::MutexName("C:\\Data\\Acme.QBW"), QS_FileLock::MutexName("C:\\Data\\Acme2.QBW"));
  // Windows reads a backslash in a mutex name as the end of a namespace prefix, so a path can't be
  // used as it is.
  EXPECT_EQ(QS_FileLock::MutexName("C:\\Data\\Acme.QBW").find('\\'), std::string::npos);
}

TEST(QS_FileLock, KeepsOtherHoldersOfTheSameFileWaiting) {
  // The process id keeps test processes that run at the same time from waiting for each other's
  // lock.
  const std::string path = "C:\\qs-lock-" + std::to_string(GetCurrentProcessId()) + "\\Acme.QBW";
  std::atomic<int> stage(0);
  // The holder has to be another thread, because Windows lets the thread that owns a mutex take it
  // again without waiting.
  std::thread holder([&] {
    QS_FileLock lock(path);
    stage = 1;
    // Leaves the main thread time to reach its own lock while stage is still 1; a lock that didn't
    // wait would see that 1.
    Sleep(300);
    stage = 2;
  });
  while (stage == 0) Sleep(1);
  {
    // The same path in other letter case has to mean the same lock. The holder sets stage to 2
    // before its lock is destroyed, so whoever gets the lock next must read 2.
    QS_FileLock lock("c:\\QS-LOCK-" + std::to_string(GetCurrentProcessId()) + "\\acme.qbw");
    EXPECT_EQ(stage, 2);
  }
  holder.join();
}

}  // namespace
