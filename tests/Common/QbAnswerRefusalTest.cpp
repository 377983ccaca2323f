// QuickBooks' answers are outside input: answers recorded from the stand-in,
// mutated by a small generator and played back through real COM with the
// stand-in's scripted answer, are refused whole by the pull (the company
// database stays byte for byte as it was) and by the push (the row stays to
// be sent), with a message naming what was wrong; none reaches an
// assertion or a message box.
#include "AP_Path.h"
#include "AP_RegistryKey.h"
#include "AP_Schema.h"
#include "AP_SyncHstToSvr.h"
#include "AP_SyncSvrToHst.h"
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "QS_TestCompany.h"
#include "QX_Registry.h"
#include "QX_Status.h"
#include "QX_XmlSchema.h"
#include "ScratchFolder.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int32_t kCompanyRecId = 7;

// Ids and EditSequences QuickBooks never writes, as the UTF-8 of an answer
// carries them, and as a refusal shows them (the answer read as Latin-1):
// every kind of answer refuses them and stores nothing.
struct WrongValue {
  const char* what;
  const char* element;  // "ListID" (or the record's key) or "EditSequence"
  const char* text;
  const char* shown;
};
const WrongValue kWrongValues[] = {
    {"an empty id", "ListID", "", "''"},
    {"an id in lower case", "ListID", "8000000a-1234567890", "'8000000a-1234567890'"},
    // An 'A' with an acute accent, which the answer's text folds to 'A'
    // elsewhere.
    {"an id with a folded letter", "ListID", "8000000\xC3\x81-1234567890", "'8000000\xC1-1234567890'"},
    {"an EditSequence with a folded letter", "EditSequence", "123456789\xC3\xA9", "'123456789\xE9'"},
};
// Ids of the forms QuickBooks writes, up to the longest it gives: every
// kind of answer takes them.
const char* const kRightIds[] = {"80000001-1234567890", "8000000A-1234567890", "0123456789ABCDEF-0123456789ABCDEF012"};
static_assert(sizeof "0123456789ABCDEF-0123456789ABCDEF012" - 1 == 36, "the longest id QuickBooks gives");

std::string FileBytes(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return "(no file)";
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The mutations, each on the text of a recorded answer.
typedef std::function<std::string(std::string)> Mutation;

// Where the first record of that kind (or the one nth after it) starts and
// ends.
bool FindRecord(const std::string& answer, const std::string& ret, size_t& start, size_t& end, int32_t nth = 0) {
  start = answer.find("<" + ret + ">");
  for (; nth > 0 && start != std::string::npos; --nth) start = answer.find("<" + ret + ">", start + 1);
  end = answer.find("</" + ret + ">", start);
  if (start == std::string::npos || end == std::string::npos) return false;
  end += ret.size() + 3;
  return true;
}

// The element's text in the first record of that kind (the element added
// after the record's first child when it has none).
Mutation Set(const std::string& ret, const std::string& element, const std::string& value) {
  return [=](std::string answer) {
    size_t start, end;
    if (!FindRecord(answer, ret, start, end)) return std::string("no ") + ret;
    const std::string open = "<" + element + ">", close = "</" + element + ">";
    const size_t at = answer.find(open, start);
    if (at != std::string::npos && at < end) {
      const size_t from = at + open.size();
      return answer.replace(from, answer.find(close, from) - from, value);
    }
    const size_t firstEnd = answer.find("</", start) ;
    const size_t after = answer.find('>', firstEnd) + 1;
    return answer.insert(after, open + value + close);
  };
}

// The element left out of the first record of that kind.
Mutation Without(const std::string& ret, const std::string& element) {
  return [=](std::string answer) {
    size_t start, end;
    if (!FindRecord(answer, ret, start, end)) return std::string("no ") + ret;
    const std::string close = "</" + element + ">";
    const size_t at = answer.find("<" + element + ">", start);
    if (at == std::string::npos || at > end) return std::string("no ") + element;
    return answer.erase(at, answer.find(close, at) + close.size() - at);
  };
}

// The first element of that name in the nth record of the kind, moved to
// just after the first element named after closes there, or to the end of
// the record when after is empty.
Mutation Moved(const std::string& ret, int32_t nth, const std::string& element, const std::string& after) {
  return [=](std::string answer) {
    size_t start, end;
    if (!FindRecord(answer, ret, start, end, nth)) return std::string("no ") + ret;
    const std::string close = "</" + element + ">";
    const size_t at = answer.find("<" + element + ">", start);
    if (at == std::string::npos || at > end) return std::string("no ") + element;
    const std::string moved = answer.substr(at, answer.find(close, at) + close.size() - at);
    answer.erase(at, moved.size());
    end -= moved.size();
    size_t to = end - ret.size() - 3;
    if (!after.empty()) {
      to = answer.find("</" + after + ">", start);
      if (to == std::string::npos || to > end) return std::string("no ") + after;
      to += after.size() + 3;
    }
    return answer.insert(to, moved);
  };
}

// Every element of those names left out of the nth record of the kind, in
// that order (a line group before the lines, which it holds too).
Mutation LeftOut(const std::string& ret, int32_t nth, const std::vector<std::string>& elements) {
  return [=](std::string answer) {
    for (const std::string& element : elements) {
      const std::string close = "</" + element + ">";
      size_t start, end, at;
      while (FindRecord(answer, ret, start, end, nth) && (at = answer.find("<" + element + ">", start)) < end)
        answer.erase(at, answer.find(close, at) + close.size() - at);
    }
    return answer;
  };
}

// A text replaced in the whole answer, the first time (count 1) or always.
Mutation Replace(const std::string& from, const std::string& to, bool all = false) {
  return [=](std::string answer) {
    for (size_t at = answer.find(from); at != std::string::npos; at = answer.find(from, at + to.size())) {
      answer.replace(at, from.size(), to);
      if (!all) break;
    }
    return answer;
  };
}

// The first record of that kind repeated.
Mutation Repeat(const std::string& ret, int32_t times) {
  return [=](std::string answer) {
    size_t start, end;
    if (!FindRecord(answer, ret, start, end)) return std::string("no ") + ret;
    std::string copies;
    for (int32_t i = 0; i < times; ++i) copies += answer.substr(start, end - start);
    return answer.insert(end, copies);
  };
}

// The first TxnLineID of the first record of that kind given to its
// second line too.
Mutation SecondLineIdRepeated(const std::string& ret) {
  return [=](std::string answer) {
    const std::string open = "<TxnLineID>", close = "</TxnLineID>";
    size_t start, end;
    if (!FindRecord(answer, ret, start, end)) return std::string("no ") + ret;
    const size_t first = answer.find(open, start) + open.size(), second = answer.find(open, first);
    if (second > end) return std::string("no second line in ") + ret;
    const std::string id = answer.substr(first, answer.find(close, first) - first);
    const size_t from = second + open.size();
    return answer.replace(from, answer.find(close, from) - from, id);
  };
}

// Every record of the message answering that request left out, the
// status kept.
Mutation Emptied(const std::string& message) {
  return [=](std::string answer) {
    const size_t open = answer.find("<" + message + " ");
    const size_t body = answer.find('>', open) + 1;
    const size_t close = answer.find("</" + message + ">", body);
    return answer.erase(body, close - body);
  };
}

struct Row {
  std::string what;
  Mutation mutate;
  std::vector<std::string> words;  // in the failure's text; empty: applied
  // Set: the first customer's ListID, in the answer before the mutation and
  // in the company database the answer is pulled into, where that customer
  // was changed on a device.
  std::string key;
};

// The stand-in company and an administration database whose one user keeps
// every document, so that the answer holds them; pulls of the company into
// company databases, of the stand-in's own answer or of one played back in
// its place.
class AnswerPull {
 public:
  AnswerPull() : mAdmin(mScratch.File("MelvarAdmin.krv")) {
    EnsureAppSchemas();
    AddAppRecord(mAdmin, SvrSchema, 700, {{701, kCompanyRecId, nullptr}, {713, 1, nullptr}});
    AddAppRecord(mAdmin, SvrSchema, 300, {{301, 100, nullptr}, {305, 0, "rep"}, {307, kCompanyRecId, nullptr},
                                          {348, 100, nullptr}, {371, 100, nullptr}, {380, 100, nullptr},
                                          {446, 100, nullptr}});
  }
  const QS_TestCompany& Company() const { return mCompany; }
  const ScratchFolder& Scratch() const { return mScratch; }

  QX_Status Pull(const QX_Path& svr) const {
    QX_Status status;
    AP_SyncHstToSvr().SyncHstToSvr(status, mAdmin, QX_Path(mCompany.Path().c_str()), svr, PTH_ProgramFolder(), 3,
                                   kCompanyRecId, SvrSchema, nullptr, QX_String());
    return status;
  }
  QX_Status PullAnswer(const std::string& answer, const QX_Path& svr) const {
    WriteBytes(mCompany.Folder() + "\\mutated.xml", answer);
    mCompany.Control("fault: ProcessRequest answer 1 mutated.xml\n");
    return Pull(svr);
  }
  // The stand-in's answer pulled into "Pulled.krv": the answer as the pull
  // traced it, and the company database it made.
  QX_Status PullRecorded() {
    const QX_Status status = Pull(mScratch.File("Pulled.krv"));
    mRecorded = FileBytes((PTH_ProgramFolder() + "QB_QueryResp.xml").c_str());
    mPulledBytes = FileBytes(mScratch.File("Pulled.krv").c_str());
    return status;
  }
  const std::string& Recorded() const { return mRecorded; }
  const std::string& PulledBytes() const { return mPulledBytes; }
  // An empty company database as the pull leaves it when it refuses.
  std::string EmptyBytes() const {
    EXPECT_FALSE(PullAnswer("<QBXML/>", mScratch.File("Empty.krv")).Ok());
    return FileBytes(mScratch.File("Empty.krv").c_str());
  }

 private:
  QS_TestCompany mCompany;
  ScratchFolder mScratch;
  QX_Path mAdmin;
  std::string mRecorded, mPulledBytes;
};

// The answer the stand-in gave to the last request of its log.
std::string LastAnswer(const QS_TestCompany& company) {
  const std::string log = company.ReadFile(".log");
  const size_t start = log.rfind("--- response\n");
  if (start == std::string::npos) return std::string();
  const size_t from = start + 13;
  const size_t next = log.find("--- request", from);
  return log.substr(from, next == std::string::npos ? std::string::npos : next - from);
}

TEST(QbAnswerRefusalInPrivateProgram, AMutatedAnswerIsRefusedWholeAndNamesWhatWasWrong) {
  AnswerPull answers;
  const QS_TestCompany& company = answers.Company();
  const ScratchFolder& scratch = answers.Scratch();
  auto pull = [&](const QX_Path& svr) { return answers.Pull(svr); };

  // The recorded answer, and the company database it makes.
  const QX_Status first = answers.PullRecorded();
  ASSERT_TRUE(first.Ok()) << first.Description().c_str();
  const std::string& recorded = answers.Recorded();
  ASSERT_NE(std::string::npos, recorded.find("<CustomerRet>"));
  const std::string& pulledBytes = answers.PulledBytes();
  // The ListID of the first record of the kind.
  auto firstListId = [&](const std::string& ret) {
    size_t start, end;
    if (!FindRecord(recorded, ret, start, end)) return std::string();
    const size_t from = recorded.find("<ListID>", start) + 8;
    return recorded.substr(from, recorded.find("</ListID>", from) - from);
  };
  const std::string listId = firstListId("CustomerRet");
  const std::string termsId = firstListId("StandardTermsRet");
  ASSERT_NE("", listId);
  ASSERT_NE("", termsId);
  // The first invoice's first TxnLineID, given again to its second line.
  size_t invoiceStart, invoiceEnd;
  ASSERT_TRUE(FindRecord(recorded, "InvoiceRet", invoiceStart, invoiceEnd));
  const size_t lineIdAt = recorded.find("<TxnLineID>", invoiceStart) + 11;
  const std::string lineId = recorded.substr(lineIdAt, recorded.find("</TxnLineID>", lineIdAt) - lineIdAt);

  const std::string megabyte(1 << 20, 'N');
  std::vector<Row> rows = {
      {"a balance beyond 32 bits", Set("CustomerRet", "TotalBalance", "1e308"), {"TotalBalance", "'1e308'", listId}},
      {"a negative limit beyond 32 bits", Set("CustomerRet", "CreditLimit", "-1e308"), {"CreditLimit", "'-1e308'"}},
      {"a quantity of twenty digits", Set("InvoiceLineRet", "Quantity", "99999999999999999999"),
       {"Quantity", "99999999999999999999"}},
      {"a level one past int32", Set("CustomerRet", "Sublevel", "2147483648"), {"Sublevel", "2147483648"}},
      {"not a number", Set("CustomerRet", "Balance", "NaN"), {"Balance", "'NaN'"}},
      {"infinity", Set("CustomerRet", "TotalBalance", "Infinity"), {"TotalBalance", "'Infinity'"}},
      {"digits and letters", Set("CustomerRet", "Sublevel", "12abc"), {"Sublevel", "'12abc'"}},
      {"digits in blanks", Set("CustomerRet", "Sublevel", " 12 "), {"Sublevel", "' 12 '"}},
      {"a level with an exponent", Set("CustomerRet", "Sublevel", "1e308"), {"Sublevel", "'1e308'"}},
      {"the 30th of February", Set("InvoiceRet", "TxnDate", "2026-02-30"), {"TxnDate", "2026-02-30"}},
      {"a 13th month", Set("InvoiceRet", "DueDate", "2026-13-01"), {"DueDate", "2026-13-01"}},
      {"nines", Set("InvoiceRet", "ShipDate", "9999-99-99"), {"ShipDate", "9999-99-99"}},
      {"zeros", Set("InvoiceRet", "TxnDate", "0000-00-00"), {"TxnDate", "0000-00-00"}},
      {"an empty date", Set("InvoiceRet", "TxnDate", ""), {"TxnDate", "''"}},
      {"an hour 25", Set("InvoiceRet", "TxnDate", "2026-02-28T25:61:61"), {"TxnDate", "T25:61:61"}},
      {"an empty list said found", Emptied("CustomerQueryRs"), {"CustomerQueryRq", "statusCode 0", "no record"}},
      {"records said not found",
       Replace("<CustomerQueryRs requestID=\"312\" statusCode=\"0\"", "<CustomerQueryRs requestID=\"312\" statusCode=\"1\""),
       {"CustomerQueryRq", "statusCode 1"}},
      {"an error said ok",
       Replace("requestID=\"312\" statusCode=\"0\" statusSeverity=\"Info\"",
               "requestID=\"312\" statusCode=\"0\" statusSeverity=\"Error\""),
       {"CustomerQueryRq", "'0'", "'Error'"}},
      {"a code that is a word", Replace("requestID=\"312\" statusCode=\"0\"", "requestID=\"312\" statusCode=\"OK\""),
       {"CustomerQueryRq", "'OK'"}},
      {"a name of a megabyte", Set("CustomerRet", "CompanyName", megabyte), {"CompanyName", "1048576 characters"}},
      {"a key of 64 KB", Replace("<ListID>" + listId + "</ListID>", "<ListID>" + std::string(65536, 'A') + "</ListID>"),
       {"ListID", "65536 characters"}},
      // Keys of a length QuickBooks gives, but none of the form it gives
      // them (two hexadecimal numbers joined by a dash).
      {"a key of the wrong form", Set("CustomerRet", "ListID", "ZZZZZZZZ-ZZZZZZZZZZ"),
       {"<Customer>", "ListID", "'ZZZZZZZZ-ZZZZZZZZZZ'", "none QuickBooks gives"}},
      {"a key of words", Set("InvoiceRet", "TxnID", "not a key"), {"<Invoice>", "TxnID", "'not a key'"}},
      {"a reference of the wrong form", Set("InvoiceRet", "ListID", "1;DROP"), {"ListID", "'1;DROP'"}},
      {"a line key of unknown characters", Set("InvoiceLineRet", "TxnLineID", "??"), {"TxnLineID", "'??'"}},
      {"an empty EditSequence", Set("CustomerRet", "EditSequence", ""), {"EditSequence", "''"}},
      {"an EditSequence with a blank", Set("CustomerRet", "EditSequence", "11 00"), {"EditSequence", "'11 00'"}},
      {"a customer twice", Repeat("CustomerRet", 1), {"ListID '" + listId + "'", "twice", "<Customer>"}},
      {"a line key twice in one invoice", SecondLineIdRepeated("InvoiceRet"),
       {"TxnLineID '" + lineId + "'", "twice", "<InvoiceLineItem>", "nothing of the answer was stored"}},
      // Each of these tables is merged after others.
      {"the company twice", Repeat("CompanyRet", 1),
       {"2 records of <CompanyData>", "nothing of the answer was stored"}},
      {"one key in both term lists", Set("DateDrivenTermsRet", "ListID", termsId),
       {"ListID '" + termsId + "'", "twice", "<CombinedTerms>", "nothing of the answer was stored"}},
      // The same generator's sound change is taken.
      {"a new balance", Set("CustomerRet", "Balance", "12.50"), {}},
      // Ids of other records QuickBooks never writes.
      {"an invoice's empty TxnID", Set("InvoiceRet", "TxnID", ""), {"<Invoice>", "TxnID", "''"}},
      {"an estimate's TxnID in lower case", Set("EstimateRet", "TxnID", "1000a-1200000001"),
       {"<Estimate>", "TxnID", "'1000a-1200000001'"}},
      {"a service item's ListID in lower case", Set("ItemServiceRet", "ListID", "8000002d-1100000045"),
       {"<ItemService>", "ListID", "'8000002d-1100000045'"}},
      {"a reference in lower case", Set("InvoiceRet", "ListID", "8000000a-1234567890"), {"ListID", "'8000000a-1234567890'"}},
      {"a TxnLineID with a folded letter", Set("InvoiceLineRet", "TxnLineID", kWrongValues[2].text),
       {"TxnLineID", kWrongValues[2].shown}},
  };
  // The customer changed on a device under a key of the right form: each
  // wrong value in its place is refused, the device's change kept; every
  // right form is taken.
  const std::string deviceKey = kRightIds[1];
  for (const WrongValue& wrong : kWrongValues) {
    rows.push_back({std::string(wrong.what) + " of a customer changed on a device",
                    Set("CustomerRet", wrong.element, wrong.text),
                    {"<Customer>", wrong.element, wrong.shown, "nothing of the answer was stored"}, deviceKey});
  }
  rows.push_back({"a customer changed on a device without its ListID", Without("CustomerRet", "ListID"),
                  {"<Customer> without its ListID", "nothing of the answer was stored"}, deviceKey});
  for (const char* id : kRightIds) {
    rows.push_back({std::string("a customer changed on a device under ") + id + ", a vendor's new balance",
                    Set("VendorRet", "Balance", "12.50"), {}, id});
  }
  // The recorded answer with the first customer's ListID replaced, and the
  // company database pulled from it with that customer changed on a device.
  auto keyed = [&](const std::string& key) { return key.empty() ? recorded : Replace(listId, key, true)(recorded); };
  struct DeviceChanged {
    std::string bytes, recId;
    size_t customers = 0;
  };
  std::map<std::string, DeviceChanged> deviceChanged;
  auto changedOnDevice = [&](const std::string& key) -> const DeviceChanged& {
    DeviceChanged& made = deviceChanged[key];
    if (!made.bytes.empty()) return made;
    const QX_Path db = scratch.File(("Device" + std::to_string(deviceChanged.size()) + ".krv").c_str());
    WriteBytes(company.Folder() + "\\mutated.xml", keyed(key));
    company.Control("fault: ProcessRequest answer 1 mutated.xml\n");
    const QX_Status pulledKeyed = pull(db);
    EXPECT_TRUE(pulledKeyed.Ok()) << key << ": " << pulledKeyed.Description().c_str();
    std::map<int32_t, std::string> customer = AppRowWhere(db, SvrSchema, 1900, 1905, key);
    made.recId = customer[1901];
    if (!made.recId.empty())
      SetAppFields(db, SvrSchema, 1900, std::stoi(made.recId), {{1915, 0, "Device edit"}, {1904, 0x20, nullptr}});
    made.customers = AppRows(db, SvrSchema, 1900).size();
    made.bytes = FileBytes(db.c_str());
    return made;
  };

  const std::string emptyBytes = answers.EmptyBytes();

  AssertCapture asserts;
  MessageBoxScript boxes;
  for (const Row& row : rows) {
    const DeviceChanged* changed = row.key.empty() ? nullptr : &changedOnDevice(row.key);
    const std::string base = keyed(row.key);
    const std::string answer = row.mutate(base);
    ASSERT_NE(base, answer) << row.what;
    ASSERT_EQ('<', answer[0]) << row.what << ": " << answer.substr(0, 100);
    WriteBytes(company.Folder() + "\\mutated.xml", answer);
    for (const bool empty : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + (empty ? " into an empty database" : " into a pulled database"));
      // A file of its own for each, so that nothing of the engine's carries over.
      const QX_Path svr = scratch.File((std::to_string(&row - rows.data()) + (empty ? "Empty.krv" : "Pulled.krv")).c_str());
      DeleteFileA(svr.c_str());
      const std::string& start = empty ? emptyBytes : changed ? changed->bytes : pulledBytes;
      if (start != "(no file)") WriteBytes(svr.c_str(), start);
      const std::string before = FileBytes(svr.c_str());
      company.Control("fault: ProcessRequest answer 1 mutated.xml\n");
      const QX_Status status = pull(svr);
      const std::string text = status.Description().c_str();
      if (row.words.empty()) {
        EXPECT_TRUE(status.Ok()) << text;
        EXPECT_NE(before, FileBytes(svr.c_str()));
        if (!changed) continue;
        // The customer is the one of that key, once: the one changed on the
        // device, its change kept, in the database that held it.
        std::map<int32_t, std::string> customer = AppRowWhere(svr, SvrSchema, 1900, 1905, row.key);
        if (empty) continue;
        EXPECT_EQ(changed->recId, customer[1901]);
        EXPECT_EQ("Device edit", customer[1915]);
        EXPECT_EQ("32", customer[1904]);
        EXPECT_EQ(changed->customers, AppRows(svr, SvrSchema, 1900).size());
        continue;
      }
      EXPECT_FALSE(status.Ok());
      for (const std::string& word : row.words) EXPECT_NE(std::string::npos, text.find(word)) << word << " in " << text;
      EXPECT_LT(text.size(), 1000u);
      const std::string after = FileBytes(svr.c_str());
      size_t differs = 0;
      while (differs < before.size() && differs < after.size() && before[differs] == after[differs]) ++differs;
      EXPECT_TRUE(before == after) << "the company database changed: " << before.size() << " " << after.size() << " at " << differs << " " << text;
    }
  }
  EXPECT_EQ(0u, asserts.Count());
  EXPECT_EQ(0u, boxes.Boxes().size());
}

// A document's lines take its key and EditSequence, which QuickBooks writes
// before them: a line that comes before either, in any kind of document with
// lines, refuses the whole answer (taken, it would be stored under the
// document before it and the company's copy deleted, a device's change on it
// with it). The same elements moved about with the key and EditSequence
// still first are taken, every line stored under its own document.
TEST(QbAnswerRefusalInPrivateProgram, ALineBeforeItsDocumentsKeyOrEditSequenceRefusesTheAnswer) {
  AnswerPull answers;
  const ScratchFolder& scratch = answers.Scratch();
  const QX_Status first = answers.PullRecorded();
  ASSERT_TRUE(first.Ok()) << first.Description().c_str();
  const std::string& recorded = answers.Recorded();
  const std::string emptyBytes = answers.EmptyBytes();
  const QX_Path recordedEmpty = scratch.File("RecordedEmpty.krv");
  ASSERT_TRUE(answers.PullAnswer(recorded, recordedEmpty).Ok());

  const struct {
    const char* ret;
    int32_t headerTable, lineTable;
    std::vector<std::string> lines;  // the elements of its lines, a group first
    // The record whose elements move: the second, with a document before it
    // of its own kind; the company's one sales tax group follows a record of
    // another list.
    int32_t nth;
  } kinds[] = {
      {"InvoiceRet", 8100, 8300, {"InvoiceLineGroupRet", "InvoiceLineRet"}, 1},
      {"EstimateRet", 7700, 7900, {"EstimateLineGroupRet", "EstimateLineRet"}, 1},
      {"CreditMemoRet", 7300, 7500, {"CreditMemoLineGroupRet", "CreditMemoLineRet"}, 1},
      {"PurchaseOrderRet", 8500, 8700, {"PurchaseOrderLineGroupRet", "PurchaseOrderLineRet"}, 1},
      {"ItemGroupRet", 3100, 3300, {"ItemGroupLine"}, 1},
      {"ItemSalesTaxGroupRet", 4300, 4500, {"ItemSalesTaxRef"}, 0},
  };
  AssertCapture asserts;
  MessageBoxScript boxes;
  for (const auto& kind : kinds) {
    QX_XmlSchemaTable* lineTable = SvrSchema.FindTable(kind.lineTable);
    const int32_t headerKeyId = lineTable->FindFieldByName("HeaderRef_ListId")->Id();
    const std::string keyName = SvrSchema.FindTable(kind.headerTable)->FindFieldByName("TxnID") ? "TxnID" : "ListID";
    // The key of the nth record of the kind in the recorded answer.
    auto keyOf = [&](int32_t nth) {
      size_t start, end;
      if (!FindRecord(recorded, kind.ret, start, end, nth)) return std::string();
      const size_t from = recorded.find("<" + keyName + ">", start) + keyName.size() + 2;
      return recorded.substr(from, recorded.find("</" + keyName + ">", from) - from);
    };
    const std::string key = keyOf(kind.nth);
    ASSERT_NE("", key) << kind.ret;
    // The lines of the table, those of one document left out, sorted; with
    // their RecIds or without (a database pulled into empty numbers them in
    // the answer's order).
    auto lines = [&](const QX_Path& db, const std::string& leftOut, bool recIds) {
      std::vector<std::map<int32_t, std::string>> kept;
      for (std::map<int32_t, std::string>& row : AppRows(db, SvrSchema, kind.lineTable)) {
        if (row[headerKeyId] == leftOut) continue;
        if (!recIds) row.erase(lineTable->FieldIter().Current()->Id());
        kept.push_back(row);
      }
      std::sort(kept.begin(), kept.end());
      return kept;
    };
    // The pulled database with a change of the document's first line made
    // on a device and not yet sent.
    const QX_Path device = scratch.File((std::string(kind.ret) + "Device.krv").c_str());
    WriteBytes(device.c_str(), answers.PulledBytes());
    int32_t firstLine = 0;
    for (std::map<int32_t, std::string>& row : AppRows(device, SvrSchema, kind.lineTable)) {
      if (row[headerKeyId] == key && row[lineTable->FindFieldByName("LineNo")->Id()] == "1")
        firstLine = std::stoi(row[lineTable->FieldIter().Current()->Id()]);
    }
    ASSERT_NE(0, firstLine) << kind.ret;
    std::vector<FieldSet> change = {{lineTable->FindFieldByName("SyncFlags")->Id(), 0x20, nullptr}};
    if (QX_XmlSchemaField* desc = lineTable->FindFieldByName("Desc")) change.push_back({desc->Id(), 0, "Device edit"});
    SetAppFields(device, SvrSchema, kind.lineTable, firstLine, change);
    const std::string deviceBytes = FileBytes(device.c_str());

    const std::string late = kind.lines.back();
    const Mutation keyAfterFirstLine = Moved(kind.ret, kind.nth, keyName, late);
    struct Case {
      std::string what;
      Mutation mutate;
      std::string refusedFor;  // the element the line came before; empty: taken
      std::string leftOut;     // taken: the document whose lines are gone
    };
    std::vector<Case> cases = {
        {"its key after its first line", keyAfterFirstLine, keyName, ""},
        {"its key after its last line", Moved(kind.ret, kind.nth, keyName, ""), keyName, ""},
        {"its EditSequence after its lines", Moved(kind.ret, kind.nth, "EditSequence", ""), "EditSequence", ""},
        {"its TimeModified after its first line", Moved(kind.ret, kind.nth, "TimeModified", late), "", ""},
    };
    if (kind.nth > 0) {
      const Mutation noLines = LeftOut(kind.ret, kind.nth - 1, kind.lines);
      cases.push_back({"its key after its first line, the document before it without lines",
                       [=](const std::string& answer) { return keyAfterFirstLine(noLines(answer)); }, keyName, ""});
      cases.push_back({"the document before it without lines", noLines, "", keyOf(kind.nth - 1)});
    }
    const std::string header = SvrSchema.FindTable(kind.headerTable)->Name().c_str();
    for (const Case& c : cases) {
      const std::string answer = c.mutate(recorded);
      ASSERT_NE(recorded, answer) << kind.ret << " " << c.what;
      ASSERT_EQ('<', answer[0]) << kind.ret << " " << c.what << ": " << answer.substr(0, 100);
      for (const bool empty : {false, true}) {
        SCOPED_TRACE(std::string(kind.ret) + " with " + c.what +
                     (empty ? " into an empty database" : " into a database with a device's change"));
        // A file of its own for each, so that nothing of the engine's carries over.
        const QX_Path svr = scratch.File((std::string(kind.ret) + std::to_string(&c - cases.data()) +
                                          (empty ? "Empty.krv" : "Changed.krv")).c_str());
        const std::string& start = empty ? emptyBytes : deviceBytes;
        if (start != "(no file)") WriteBytes(svr.c_str(), start);
        const QX_Status status = answers.PullAnswer(answer, svr);
        const std::string text = status.Description().c_str();
        if (c.refusedFor.empty()) {
          EXPECT_TRUE(status.Ok()) << text;
          // Into a database with the lines: those of the document without
          // them gone, every other as it was, the device's change kept;
          // into an empty one: the lines the answer with nothing moved gives.
          EXPECT_EQ(lines(empty ? recordedEmpty : device, c.leftOut, !empty), lines(svr, "", !empty));
          continue;
        }
        EXPECT_FALSE(status.Ok());
        for (const std::string& word : {"a line of <" + header + ">", key, "before its " + c.refusedFor,
                                        std::string("nothing of the answer was stored")})
          EXPECT_NE(std::string::npos, text.find(word)) << word << " in " << text;
        EXPECT_TRUE(FileBytes(svr.c_str()) == start) << "the company database changed";
      }
    }
  }
  EXPECT_EQ(0u, asserts.Count());
  EXPECT_EQ(0u, boxes.Boxes().size());
}

// The push's add and modify answers: a customer added, then changed, with
// the answers recorded; each mutation played back to the same request.
TEST(QbAnswerRefusalInPrivateProgram, AMutatedAddOrModifyAnswerLeavesTheRowToBeSent) {
  EnsureAppSchemas();
  QX_Status cleared;
  QX_Registry(AP_REGISTRY_KEY).DeleteValue(cleared, "DataExtEnabled");
  QS_TestCompany company;
  ScratchFolder scratch;
  const QX_Path admin = scratch.File("Admin.krv");
  const QX_Path svr = scratch.File("Company.krv");
  QX_XmlSchemaTable* customers = SvrSchema.FindTable(1900);
  const int32_t flagsId = customers->FindFieldByName("SyncFlags")->Id();
  const int32_t listIdId = customers->FindFieldByName("ListID")->Id();
  auto requests = [&] {
    const std::string log = company.ReadFile(".log");
    int32_t count = 0;
    for (size_t at = log.find("--- request"); at != std::string::npos; at = log.find("--- request", at + 1)) ++count;
    return count;
  };
  auto push = [&](const QX_Path& db) {
    QX_Status status;
    AP_SyncSvrToHst().SyncSvrToHst(status, admin, db, QX_Path(company.Path().c_str()), PTH_ProgramFolder(), 0, 1,
                                   SvrSchema);
    return status;
  };
  // Each push's requests before the record's own, its recorded answer and
  // the company database before it; the RecId and ListID of the row.
  struct Recorded {
    int32_t before;
    std::string answer, base;
    std::string recId, listId;
  } add, mod;
  auto record = [&](Recorded& recorded, const char* answerName) {
    recorded.base = FileBytes(svr.c_str());
    const int32_t sent = requests();
    const QX_Status pushed = push(svr);
    ASSERT_TRUE(pushed.Ok()) << pushed.Description().c_str();
    recorded.before = requests() - sent - 1;
    recorded.answer = LastAnswer(company);
    ASSERT_NE(std::string::npos,
              recorded.answer.find("<" + std::string(answerName) + " requestID=\"" + recorded.recId + "\""))
        << recorded.answer;
    const size_t id = recorded.answer.find("<ListID>") + 8;
    recorded.listId = recorded.answer.substr(id, recorded.answer.find("</ListID>", id) - id);
  };
  // The first push defines the data extensions; later ones only ask.
  ASSERT_TRUE(push(scratch.File("Warm.krv")).Ok());
  add.recId = "10";
  AddAppRecord(svr, SvrSchema, 1900, {{"RecId", add.recId}, {"SyncFlags", "16"}, {"Name", "Answer Co"}});
  record(add, "CustomerAddRs");
  if (HasFatalFailure()) return;
  // A change of a customer QuickBooks has, read at its EditSequence.
  mod.recId = "20";
  {
    QS_CompanyStore store(company.Path());
    std::string error;
    ASSERT_TRUE(store.Load(error)) << error;
    const QS_XmlDoc::NodeId customer = store.Records("CustomerRet")[0];
    AddAppRecord(svr, SvrSchema, 1900,
                 {{"RecId", mod.recId}, {"SyncFlags", "32"}, {"ListID", store.Doc().ChildText(customer, "ListID")},
                  {"EditSequence", store.Doc().ChildText(customer, "EditSequence")},
                  {"Name", store.Doc().ChildText(customer, "Name")}, {"CompanyName", "Changed Co"}});
  }
  record(mod, "CustomerModRs");
  if (HasFatalFailure()) return;
  const std::string listId = add.listId;

  // The answer's first elements in another order, or one it does not know
  // ahead of them.
  size_t start, end;
  ASSERT_TRUE(FindRecord(add.answer, "CustomerRet", start, end));
  const std::string created = add.answer.substr(add.answer.find("<TimeCreated>"),
                                                add.answer.find("</TimeCreated>") + 14 - add.answer.find("<TimeCreated>"));
  struct PushRow {
    std::string what;
    Recorded* recorded;
    Mutation mutate;
    std::vector<std::string> words;  // empty: applied, with the answer's ListID
    std::string taken;               // an add's ListID when applied; empty: the one recorded
  };
  std::vector<PushRow> rows = {
      {"an add without its record", &add, Emptied("CustomerAddRs"), {"CustomerAddRq", "0 records"}},
      {"an add with its record three times", &add, Repeat("CustomerRet", 2), {"CustomerAddRq", "3 records"}},
      {"a modify without its record", &mod, Emptied("CustomerModRs"), {"CustomerModRq", "0 records"}},
      {"ListID and TimeCreated swapped", &add,
       [&](std::string answer) {
         answer = Replace(created, "")(answer);
         return Replace("<ListID>", created + "<ListID>")(answer);
       },
       {}},
      {"an unknown first element", &add, Replace("<ListID>", "<Unknown>x</Unknown><ListID>"), {}},
      {"a code that is a word", &add, Replace("statusCode=\"0\"", "statusCode=\"OK\""), {"CustomerAddRq", "'OK'"}},
      {"a negative code", &add, Replace("statusCode=\"0\"", "statusCode=\"-1\""), {"CustomerAddRq", "'-1'"}},
      {"a code of twenty digits", &add, Replace("statusCode=\"0\"", "statusCode=\"12345678901234567890\""),
       {"CustomerAddRq", "12345678901234567890"}},
      {"an error said ok", &add, Replace("statusSeverity=\"Info\"", "statusSeverity=\"Error\""),
       {"CustomerAddRq", "'Error'"}},
      {"another request's answer", &add, Replace("requestID=\"10\"", "requestID=\"9\""),
       {"CustomerAddRq requestID=\"10\"", "no"}},
      {"no requestID", &add, Replace(" requestID=\"10\"", ""), {"CustomerAddRq requestID=\"10\""}},
      {"a key of 64 KB", &add, Replace(listId, std::string(65536, '8')), {"ListID", "65536 characters"}},
      {"a key of the wrong form", &add, Set("CustomerRet", "ListID", "ZZZZZZZZ-ZZZZZZZZZZ"),
       {"CustomerAddRq", "ListID 'ZZZZZZZZ-ZZZZZZZZZZ'"}},
      {"a key of words", &add, Set("CustomerRet", "ListID", "not a key"), {"ListID 'not a key'"}},
      {"a key of unknown characters", &add, Set("CustomerRet", "ListID", "?evil"), {"ListID '?evil'"}},
      {"an EditSequence of words", &mod, Set("CustomerRet", "EditSequence", "not a number"),
       {"CustomerModRq", "EditSequence 'not a number'"}},
      {"an EditSequence of 64 KB", &mod, Set("CustomerRet", "EditSequence", std::string(65536, '1')),
       {"CustomerModRq", "EditSequence", "65536 characters"}},
      // A record in the answer is an add that happened, whatever the
      // warning; without it the answer does not hold together.
      {"a warning with its record", &add,
       Replace("statusCode=\"0\" statusSeverity=\"Info\"", "statusCode=\"530\" statusSeverity=\"Warn\""), {}},
      {"information with its record", &add, Replace("statusCode=\"0\"", "statusCode=\"1\""), {}},
      {"a warning without its record", &add,
       [](std::string answer) {
         return Replace("statusCode=\"0\" statusSeverity=\"Info\"", "statusCode=\"500\" statusSeverity=\"Warn\"")(
             Emptied("CustomerAddRs")(answer));
       },
       {"CustomerAddRq", "0 records"}},
      {"a severity QuickBooks does not give", &add, Replace("statusSeverity=\"Info\"", "statusSeverity=\"Fine\""),
       {"CustomerAddRq", "'Fine'"}},
      {"a record of another kind", &add, Replace("CustomerRet>", "VendorRet>", true), {"CustomerAddRq", "<VendorRet>"}},
  };
  for (Recorded* recorded : {&add, &mod}) {
    const std::string request = recorded == &add ? "CustomerAddRq" : "CustomerModRq";
    for (const WrongValue& wrong : kWrongValues) {
      rows.push_back({std::string(wrong.what) + " in " + request, recorded, Set("CustomerRet", wrong.element, wrong.text),
                      {request, std::string(wrong.element) + " " + wrong.shown}});
    }
    for (const char* id : kRightIds) {
      rows.push_back({std::string("the ListID ") + id + " in " + request, recorded, Set("CustomerRet", "ListID", id), {},
                      recorded == &add ? id : ""});
    }
  }

  AssertCapture asserts;
  MessageBoxScript boxes;
  for (const PushRow& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string answer = row.mutate(row.recorded->answer);
    ASSERT_NE(row.recorded->answer, answer);
    ASSERT_EQ('<', answer[0]) << answer.substr(0, 100);
    WriteBytes(company.Folder() + "\\mutated.xml", answer);
    const QX_Path work = scratch.File("Work.krv");
    WriteBytes(work.c_str(), row.recorded->base);
    company.Control("pass: ProcessRequest " + std::to_string(row.recorded->before) +
                    "\nfault: ProcessRequest answer 1 mutated.xml\n");
    const QX_Status status = push(work);
    const std::string text = status.Description().c_str();
    const std::map<int32_t, std::string> customer = AppRowWhere(work, SvrSchema, 1900, 1901, row.recorded->recId);
    if (row.words.empty()) {
      EXPECT_TRUE(status.Ok()) << text;
      // A modify keeps the ListID the row had.
      EXPECT_EQ(row.recorded == &mod ? mod.listId : row.taken.empty() ? listId : row.taken, customer.at(listIdId));
      EXPECT_EQ("0", customer.at(flagsId));
      continue;
    }
    EXPECT_FALSE(status.Ok());
    for (const std::string& word : row.words) EXPECT_NE(std::string::npos, text.find(word)) << word << " in " << text;
    EXPECT_LT(text.size(), 1000u);
    // Still to be sent: an add keeps its mark and asks QuickBooks first
    // next time; a change keeps its flag.
    const int32_t flags = std::stoi(customer.at(flagsId));
    EXPECT_EQ(row.recorded == &add ? 16 : 32, flags & 0xFF);
    EXPECT_EQ(row.recorded == &add ? std::string() : mod.listId, customer.at(listIdId));
  }
  EXPECT_EQ(0u, asserts.Count());
  EXPECT_EQ(0u, boxes.Boxes().size());
}

// The push's questions about records it sent before and its data-extension
// requests: a company with a vendor and an invoice QuickBooks holds already
// (both marked as sent, their answers lost) and a new invoice with two
// values; one answer of the push recorded from the stand-in is mutated and
// played back. Each answer reads right or leaves its record pending, marked
// and counted; none adds a record twice, none marks a record done that
// QuickBooks does not hold whole; the next push settles everything.
TEST(QbAnswerRefusalInPrivateProgram, AMutatedLookUpOrDataExtensionAnswerReadsRightOrLeavesTheRecordPending) {
  EnsureAppSchemas();
  ScratchFolder scratch;
  const QX_Path admin = scratch.File("Admin.krv");
  QS_TestCompany company;
  // Data extensions are used: the setting is absent.
  QX_Status cleared;
  QX_Registry(AP_REGISTRY_KEY).DeleteValue(cleared, "DataExtEnabled");
  typedef std::map<std::string, std::string> Texts;
  // The stand-in's records of a kind whose child has the text, as XML.
  auto stored = [&](const char* ret, const char* child, const std::string& text) {
    QS_CompanyStore store(company.Path());
    std::string error;
    EXPECT_TRUE(store.Load(error)) << error;
    std::vector<std::string> found;
    for (QS_XmlDoc::NodeId record : store.Records(ret)) {
      std::string xml;
      if (store.Doc().ChildText(record, child) == text) found.push_back((store.Doc().Write(record, xml), xml));
    }
    return found;
  };
  // The text of the record's first element of that name.
  auto key = [](const std::string& xml, const std::string& name) {
    const size_t from = xml.find("<" + name + ">") + name.size() + 2;
    return xml.substr(from, xml.find("</" + name + ">", from) - from);
  };
  std::string vendorName, refNumber, customer;
  {
    QS_CompanyStore store(company.Path());
    std::string error;
    ASSERT_TRUE(store.Load(error)) << error;
    vendorName = store.Doc().ChildText(store.Records("VendorRet").at(0), "Name");
    const QS_XmlDoc::NodeId invoice = store.Records("InvoiceRet").at(0);
    refNumber = store.Doc().ChildText(invoice, "RefNumber");
    customer = store.Doc().ChildText(store.Doc().Child(invoice, "CustomerRef"), "ListID");
  }
  const std::string vendorId = key(stored("VendorRet", "Name", vendorName).at(0), "ListID");
  const std::string heldInvoiceId = key(stored("InvoiceRet", "RefNumber", refNumber).at(0), "TxnID");
  const QX_Path base = scratch.File("Base.krv");
  // Marked as sent: the vendor and the invoice QuickBooks holds.
  AddAppRecord(base, SvrSchema, 6900, Texts{{"RecId", "30"}, {"SyncFlags", "272"}, {"Name", vendorName}});
  AddAppRecord(base, SvrSchema, 8100,
               Texts{{"RecId", "40"}, {"SyncFlags", "272"}, {"RefNumber", refNumber}, {"CustomerRef_ListId", customer}});
  // New, with its signature and user name.
  AddAppRecord(base, SvrSchema, 8100,
               Texts{{"RecId", "20"}, {"SyncFlags", "16"}, {"RefNumber", "EXT-1"}, {"CustomerRef_ListId", customer},
                     {"Signature", "sig"}, {"UserName", "kim"}});
  AddAppRecord(base, SvrSchema, 8300,
               Texts{{"RecId", "21"}, {"SyncFlags", "16"}, {"HeaderRef_RecId", "20"}, {"ItemType", "12"},
                     {"Desc", "Note"}, {"Amount", "2"}});
  std::string clean, error;
  ASSERT_TRUE(QS_File::Read(company.Path(), clean, error)) << error;
  int32_t n = 0;
  // The company as it was and a company database of its own.
  auto restart = [&] {
    QS_File::WriteAtomic(company.Path(), clean, error);
    DeleteFileA((company.Path() + ".journal").c_str());
    company.Control("");
    const QX_Path db = scratch.File(("Run" + std::to_string(++n) + ".krv").c_str());
    CopyFileA(base.c_str(), db.c_str(), FALSE);
    return db;
  };
  auto push = [&](const QX_Path& db, int32_t& refused) {
    QX_Status status;
    AP_SyncSvrToHst pushed;
    pushed.SyncSvrToHst(status, admin, db, QX_Path(company.Path().c_str()), PTH_ProgramFolder(), 0, 1, SvrSchema);
    refused = pushed.Refused();
    return status;
  };
  auto row = [&](const QX_Path& db, int32_t tableId, const char* recId) {
    Texts named;
    QX_SchemaTable* table = SvrSchema.FindTable(tableId);
    for (const auto& field : AppRowWhere(db, SvrSchema, tableId, tableId + 1, recId))
      named[table->FindField(field.first)->Name().c_str()] = field.second;
    return named;
  };

  // The whole push's requests and answers, recorded.
  const size_t logged = company.ReadFile(".log").size();
  int32_t refused = 0;
  const QX_Status recorded = push(restart(), refused);
  ASSERT_TRUE(recorded.Ok()) << recorded.Description().c_str();
  ASSERT_EQ(0, refused);
  std::vector<std::pair<std::string, std::string>> exchanges;
  const std::string log = company.ReadFile(".log").substr(logged);
  for (size_t at = log.find("--- request\n"); at != std::string::npos;) {
    const size_t answer = log.find("--- response\n", at);
    const size_t next = log.find("--- request\n", answer);
    exchanges.push_back({log.substr(at, answer - at), log.substr(answer + 13, next == std::string::npos ? next : next - answer - 13)});
    at = next;
  }
  // The request holding every fragment, and the one offset from it.
  auto request = [&](const std::vector<std::string>& fragments, int offset) {
    for (size_t i = 0; i < exchanges.size(); ++i) {
      bool all = true;
      for (const std::string& fragment : fragments) all = all && exchanges[i].first.find(fragment) != std::string::npos;
      if (all) return static_cast<int32_t>(i) + offset;
    }
    ADD_FAILURE() << "no request with " << fragments[0];
    return 0;
  };
  const int32_t vendorLookUp = request({"<VendorQueryRq"}, 0);
  const int32_t invoiceLookUp = request({"<InvoiceQueryRq"}, 0);
  const int32_t signature = request({"<DataExtAddRq", "MelvarSignature"}, 0);
  const int32_t assigned = request({"<DataExtDefModRq", "MelvarSignature", "<AssignToObject>Invoice<"}, 0);
  const int32_t defined = assigned - 1;
  ASSERT_NE(std::string::npos, exchanges.at(defined).first.find("<DataExtDefQueryRq"));

  // What stays pending: the vendor (v), the invoice QuickBooks holds (i),
  // the new invoice's signature (s), or nothing.
  struct LookUpRow {
    std::string what;
    int32_t request;
    Mutation mutate;
    char pending;
    std::string taken;  // the key the vendor or invoice looked up gets; empty: its own
  };
  std::vector<LookUpRow> rows = {
      {"an error said found, without the record", vendorLookUp,
       [](std::string answer) {
         answer = Emptied("VendorQueryRs")(answer);
         return Replace("statusSeverity=\"Info\"", "statusSeverity=\"Error\"")(answer);
       },
       'v'},
      {"found without a record", vendorLookUp, Emptied("VendorQueryRs"), 'v'},
      {"an error with the record", vendorLookUp, Replace("statusSeverity=\"Info\"", "statusSeverity=\"Error\""), 'v'},
      {"nothing found, with the record", vendorLookUp, Replace("statusCode=\"0\"", "statusCode=\"1\""), 'v'},
      {"another requestID", vendorLookUp, Replace("requestID=\"30\"", "requestID=\"31\""), 'v'},
      {"a status for another request", vendorLookUp, Replace("VendorQueryRs", "CustomerQueryRs", true), 'v'},
      {"a renamed message root", vendorLookUp, Replace("QBXMLMsgsRs", "QBXMLMsgsRx", true), 'v'},
      {"a ListID of 64 KB", vendorLookUp, Replace(vendorId, std::string(65536, '7')), 'v'},
      {"an EditSequence of 64 KB", vendorLookUp, Set("VendorRet", "EditSequence", std::string(65536, '1')), 'v'},
      {"an empty EditSequence", vendorLookUp, Set("VendorRet", "EditSequence", ""), 'v'},
      {"another vendor's record", vendorLookUp, Set("VendorRet", "Name", "Someone Else"), 'v'},
      {"the record twice", vendorLookUp, Repeat("VendorRet", 1), 'v'},
      {"an element unknown ahead", vendorLookUp, Replace("<ListID>", "<Unknown>x</Unknown><ListID>"), 0},
      {"a ListID of the wrong form", vendorLookUp, Replace(vendorId, "ZZZZZZZZ-ZZZZZZZZZZ"), 'v'},
      {"an EditSequence of words", vendorLookUp, Set("VendorRet", "EditSequence", "not a number"), 'v'},
      {"a TxnID of 64 KB", invoiceLookUp, Replace(heldInvoiceId, std::string(65536, '7')), 'i'},
      {"a TxnID of words", invoiceLookUp, Replace(heldInvoiceId, "not a key"), 'i'},
      // A number QuickBooks never gives is no other invoice's: the answer
      // does not tell whether QuickBooks has it.
      {"a RefNumber of a megabyte", invoiceLookUp, Set("InvoiceRet", "RefNumber", std::string(1 << 20, 'K')), 'i'},
      {"a record of another kind", invoiceLookUp, Replace("InvoiceRet>", "EstimateRet>", true), 'i'},
      {"the invoice twice", invoiceLookUp, Repeat("InvoiceRet", 1), 0},
      {"a value's error said ok", signature, Replace("statusSeverity=\"Info\"", "statusSeverity=\"Error\""), 's'},
      {"a value refused", signature,
       [](std::string answer) {
         answer = Emptied("DataExtAddRs")(answer);
         return Replace("statusCode=\"0\" statusSeverity=\"Info\"", "statusCode=\"3120\" statusSeverity=\"Error\"")(answer);
       },
       's'},
      {"a value's renamed message root", signature, Replace("QBXML>", "QBXMLX>", true), 's'},
      {"a value 100,000 times", signature, Repeat("DataExtRet", 100000), 's'},
      {"another extension's value", signature, Set("DataExtRet", "DataExtName", "MelvarUserName"), 's'},
      {"a value without its record", signature, Emptied("DataExtAddRs"), 's'},
      {"a definition found without records", defined, Emptied("DataExtDefQueryRs"), 's'},
      {"a definition twice", defined, Repeat("DataExtDefRet", 1), 's'},
      {"an assignment's error said ok", assigned, Replace("statusSeverity=\"Info\"", "statusSeverity=\"Error\""), 's'},
      {"an assignment left out", assigned, Replace("<AssignToObject>Invoice</AssignToObject>", ""), 's'},
      {"another definition assigned", assigned, Set("DataExtDefRet", "DataExtName", "Other"), 's'},
  };
  const struct {
    int32_t request;
    const char* ret;
    const char* key;
    const std::string& id;
    char pending;
  } lookUps[] = {{vendorLookUp, "VendorRet", "ListID", vendorId, 'v'},
                 {invoiceLookUp, "InvoiceRet", "TxnID", heldInvoiceId, 'i'}};
  for (const auto& lookUp : lookUps) {
    const std::string open = std::string("<") + lookUp.key + ">", close = std::string("</") + lookUp.key + ">";
    for (const WrongValue& wrong : kWrongValues) {
      const bool isKey = strcmp(wrong.element, "ListID") == 0;
      rows.push_back({std::string(wrong.what) + " in a " + lookUp.ret, lookUp.request,
                      isKey ? Replace(open + lookUp.id + close, open + wrong.text + close)
                            : Set(lookUp.ret, wrong.element, wrong.text),
                      lookUp.pending});
    }
    for (const char* id : kRightIds)
      rows.push_back({std::string("the key ") + id + " in a " + lookUp.ret, lookUp.request, Replace(lookUp.id, id), 0, id});
  }

  AssertCapture asserts;
  MessageBoxScript boxes;
  for (const LookUpRow& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string answer = r.mutate(exchanges.at(r.request).second);
    ASSERT_NE(exchanges.at(r.request).second, answer);
    WriteBytes(company.Folder() + "\\mutated.xml", answer);
    const QX_Path db = restart();
    company.Control("pass: ProcessRequest " + std::to_string(r.request) + "\nfault: ProcessRequest answer 1 mutated.xml\n");
    const QX_Status mutated = push(db, refused);
    ASSERT_TRUE(mutated.Ok()) << mutated.Description().c_str();
    EXPECT_EQ(r.pending ? 1 : 0, refused);
    const Texts vendor = row(db, 6900, "30"), held = row(db, 8100, "40"), added = row(db, 8100, "20");
    const std::string vendorTaken = r.request == vendorLookUp && !r.taken.empty() ? r.taken : vendorId;
    const std::string heldTaken = r.request == invoiceLookUp && !r.taken.empty() ? r.taken : heldInvoiceId;
    EXPECT_EQ(r.pending == 'v' ? "" : vendorTaken, vendor.at("ListID"));
    EXPECT_EQ(r.pending == 'v' ? "272" : "0", vendor.at("SyncFlags"));
    EXPECT_EQ(r.pending == 'i' ? "" : heldTaken, held.at("TxnID"));
    EXPECT_EQ(r.pending == 'i' ? "272" : "0", held.at("SyncFlags"));
    EXPECT_EQ(r.pending == 's' ? "256" : "0", added.at("SyncFlags"));
    const std::vector<std::string> ext = stored("InvoiceRet", "RefNumber", "EXT-1");
    ASSERT_EQ(1u, ext.size());
    EXPECT_EQ(key(ext[0], "TxnID"), added.at("TxnID"));
    EXPECT_EQ(r.pending == 's' ? 1u : 2u, CountOf(ext[0], "<DataExtRet>")) << ext[0];

    // The next push settles it: every record once, with both values.
    const QX_Status next = push(db, refused);
    ASSERT_TRUE(next.Ok()) << next.Description().c_str();
    EXPECT_EQ(0, refused);
    EXPECT_EQ(vendorTaken, row(db, 6900, "30").at("ListID"));
    EXPECT_EQ(heldTaken, row(db, 8100, "40").at("TxnID"));
    EXPECT_EQ("0", row(db, 6900, "30").at("SyncFlags"));
    for (const char* recId : {"20", "40"}) EXPECT_EQ("0", row(db, 8100, recId).at("SyncFlags")) << recId;
    EXPECT_EQ(1u, stored("VendorRet", "Name", vendorName).size());
    EXPECT_EQ(0u, stored("VendorRet", "Name", vendorName + "_01").size());
    EXPECT_EQ(1u, stored("InvoiceRet", "RefNumber", refNumber).size());
    const std::vector<std::string> settled = stored("InvoiceRet", "RefNumber", "EXT-1");
    ASSERT_EQ(1u, settled.size());
    EXPECT_EQ(2u, CountOf(settled[0], "<DataExtRet>")) << settled[0];
    EXPECT_EQ(1u, CountOf(settled[0], "<DataExtValue>sig</DataExtValue>"));
    EXPECT_EQ(1u, CountOf(settled[0], "<DataExtValue>kim</DataExtValue>"));
  }
  EXPECT_EQ(0u, asserts.Count());
  EXPECT_EQ(0u, boxes.Boxes().size());
}

}  // namespace
