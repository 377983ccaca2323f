// Prints how fast the push to QuickBooks sends device-made invoices of 5
// lines each (1,000 unless the first argument says otherwise) to the
// QuickBooks stand-in holding a company of 10,000 customers, 5,000 items and
// 20,000 invoices, and how many qbXML requests (COM ProcessRequest
// calls) each invoice costs. Beside it, the same invoices sent the way a
// one-off import would: all in one message set, one ProcessRequest call,
// with nothing stored back; measured in the same run on a copy of the same
// company.
// Given the push time of an earlier build (seconds, same invoices, same
// machine), it prints the ratio to it as well.
//   sync_svr_to_hst_bench [invoices [folder [earlier seconds]]]
// Needs the stand-in registered in the Wine prefix (scripts/wine-env:
// wine_register_stand_ins).
#include "AP_AccessQbXml.h"
#include "AP_Schema.h"
#include "BenchCheck.h"
#include "AP_SyncSvrToHst.h"
#include "QS_CompanyStore.h"
#include "QS_File.h"
#include "QS_StoreGenerator.h"
#include "QX_DbCacheUse.h"
#include "QX_DbDbTable.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Path.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int32_t kLinesPerInvoice = 5;

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Inserts records, fields named, into one table of the company database.
class TableWriter {
 public:
  TableWriter(int32_t tableId, const QX_Path& path) : mSchemaTable(SvrSchema.FindTable(tableId)) {
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(mSchemaTable, path, true));
    QX_Status status;
    QX_Table* table = mSchemaTable->TableCreateFn()(status, params.Get());
    Require(status, "open table");
    mTable = static_cast<QX_DbDbTable*>(table);
    table->Release();  // the count the create function took for us
  }
  void Add(const std::vector<std::pair<const char*, std::string>>& texts) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(mTable.Get()));
    for (const auto& text : texts)
      record->FieldBySchemaField(mSchemaTable->FindFieldByName(text.first), true)->SetAsString(text.second.c_str(), true);
    QX_Status status;
    mTable->Insert(status, record.Get());
    Require(status, "insert");
  }

 private:
  QX_SchemaTable* mSchemaTable;
  QX_Ref<QX_DbDbTable> mTable;
};

std::vector<std::string> ListIds(const QS_CompanyStore& store, const char* retName) {
  std::vector<std::string> ids;
  for (QS_XmlDoc::NodeId record : store.Records(retName)) ids.push_back(store.Doc().ChildText(record, "ListID"));
  return ids;
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t invoices = argc > 1 ? std::atoi(argv[1]) : 1000;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = argc > 2 ? argv[2] : std::string(temp) + "svr_to_hst_bench";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string company = folder + "\\Bench.QBW", copy = folder + "\\Batch.QBW";
  const QX_Path svrDb((folder + "\\Company.krv").c_str()), adminDb((folder + "\\Admin.krv").c_str());
  for (const std::string& file : {company, company + ".log", copy, copy + ".log"}) DeleteFileA(file.c_str());
  DeleteFileA(svrDb.c_str());
  DeleteFileA(adminDb.c_str());
  AP_SchemaInit();

  QS_StoreGenerator::Options options;
  options.customers = 10000;
  options.items = 5000;
  options.invoices = 20000;
  options.estimates = options.creditMemos = options.purchaseOrders = 0;
  std::vector<std::string> customers, items;
  {
    QS_CompanyStore store(company);
    QS_StoreGenerator::Generate(options, store);
    std::string error;
    Require(store.Save(error), "save the company");
    customers = ListIds(store, "CustomerRet");
    items = ListIds(store, "ItemInventoryRet");
    std::string text;
    Require(QS_File::Read(company, text, error) && QS_File::WriteAtomic(copy, text, error), "copy the company");
  }

  {
    QX_DbCacheUse cacheUse(QX_DbCacheUse::Kind::kDefer);
    TableWriter header(8100, svrDb), lines(8300, svrDb);
    int32_t recId = 10;
    for (int32_t i = 0; i < invoices; ++i) {
      const int32_t invoice = ++recId;
      header.Add({{"RecId", std::to_string(invoice)}, {"SyncFlags", "16"},
                  {"CustomerRef_ListId", customers[i % customers.size()]}, {"RefNumber", "B" + std::to_string(i)},
                  {"UserName", "bench"}});
      for (int32_t l = 0; l < kLinesPerInvoice; ++l) {
        lines.Add({{"RecId", std::to_string(++recId)}, {"SyncFlags", "16"}, {"HeaderRef_RecId", std::to_string(invoice)},
                   {"LineNo", std::to_string(l + 1)}, {"ItemType", "1"}, {"ItemRef_ListId", items[(i + l) % items.size()]},
                   {"Quantity", std::to_string(l + 1)}, {"Rate", "2.5"}});
      }
    }
    QX_Status status;
    cacheUse.End(status);
    Require(status, "write the company database");
  }

  std::string error, log;
  auto start = std::chrono::steady_clock::now();
  QX_Status status;
  AP_SyncSvrToHst push;
  push.SyncSvrToHst(status, adminDb, svrDb, QX_Path(company.c_str()), QX_Path(folder.c_str()), 0, 1, SvrSchema);
  const double pushSeconds = Seconds(start);
  Require(status, "push");
  QS_File::Read(company + ".log", log, error);
  const size_t requests = Count(log, "--- request\n");
  const size_t definitions =
      Count(log, "<DataExtDefQueryRq") + Count(log, "<DataExtDefAddRq") + Count(log, "<DataExtDefModRq");

  // The same invoices in one message set.
  std::string body;
  for (int32_t i = 0; i < invoices; ++i) {
    body += "<InvoiceAddRq requestID=\"" + std::to_string(i) + "\"><InvoiceAdd><CustomerRef><ListID>" +
            customers[i % customers.size()] + "</ListID></CustomerRef><RefNumber>B" + std::to_string(i) + "</RefNumber>";
    for (int32_t l = 0; l < kLinesPerInvoice; ++l) {
      body += "<InvoiceLineAdd><ItemRef><ListID>" + items[(i + l) % items.size()] + "</ListID></ItemRef><Quantity>" +
              std::to_string(l + 1) + "</Quantity><Rate>2.50</Rate></InvoiceLineAdd>";
    }
    body += "</InvoiceAdd></InvoiceAddRq>";
  }
  AP_AccessQbXml session("Zell Technologies", "MelvarAdmin", 2, QX_Path(copy.c_str()));
  const QX_String prolog = session.IsVersionSupported(status);
  Require(status, "prolog");
  start = std::chrono::steady_clock::now();
  const QX_String answer = session.ProcessRequest(
      status, prolog + "<QBXML><QBXMLMsgsRq onError=\"stopOnError\">" + body.c_str() + "</QBXMLMsgsRq></QBXML>");
  const double batchSeconds = Seconds(start);
  Require(status, "one message set");
  Require(Count(answer.c_str(), "statusCode=\"0\"") == static_cast<size_t>(invoices), "every invoice accepted");

  std::printf("push of %d invoices of %d lines: %.2f s, %.1f invoices/s\n", invoices, kLinesPerInvoice, pushSeconds,
              invoices / pushSeconds);
  if (argc > 3 && std::atof(argv[3]) > 0)
    std::printf("%.2f times the earlier build's push (%.2f s)\n", pushSeconds / std::atof(argv[3]), std::atof(argv[3]));
  std::printf("ProcessRequest calls: %zu in all, %zu of them data-extension definitions; %.2f per invoice\n", requests,
              definitions, static_cast<double>(requests - definitions) / invoices);
  std::printf("one message set of the same invoices: %.2f s, %.1f invoices/s (%.0f times the push's rate)\n",
              batchSeconds, invoices / batchSeconds, pushSeconds / batchSeconds);
  return 0;
}
