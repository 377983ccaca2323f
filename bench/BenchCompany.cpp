/*
 * Fills a company database by inserting records table by table, without going through any business
 * logic. BuildCompany opens one TableWriter per table and derives every id and reference from loop
 * counters, so each build yields the same data. A failed step ends the program through Require.
 */
#include "BenchCompany.h"

#include "AP_Schema.h"
#include "QX_DbCacheUse.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"

TableWriter::TableWriter(const QX_Schema& schema, int32_t tableId, const QX_Path& path) {
  QX_SchemaTable* schemaTable = schema.FindTable(tableId);
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(schemaTable, path, true));
  QX_Status status;
  QX_Table* table = schemaTable->TableCreateFn()(status, params.Get());
  Require(status, "open table");
  mTable = static_cast<QX_DbDbTable*>(table);
  table->Release();  // the count the create function took for us
}

void TableWriter::Add(std::initializer_list<std::pair<int32_t, int32_t>> numbers,
                    std::initializer_list<std::pair<int32_t, std::string>> texts,
                    std::initializer_list<std::pair<int32_t, bool>> flags) {
  QX_Ref<QX_Record> record(QX_NEW QX_Record(mTable.Get()));
  for (const auto& n : numbers) record->FieldById(n.first, true)->SetInt32(n.second);
  for (const auto& t : texts) record->FieldById(t.first, true)->SetString(t.second.c_str());
  for (const auto& f : flags) record->FieldById(f.first, true)->SetBool(f.second);
  QX_Status status;
  mTable->Insert(status, record.Get());
  Require(status, "insert");
}

std::string Id(const char* prefix, int32_t n) { return prefix + std::to_string(n); }

void BuildCompany(const QX_Path& path) {
  // Declared before the writers and ended after their block has closed, so they have released
  // their tables by the time End reports its status.
  QX_DbCacheUse cacheUse(QX_DbCacheUse::Kind::kDefer);
  {
    TableWriter control(SvrSchema, 100, path);
    control.Add({{101, 1}, {103, 1000000}});
    TableWriter customers(SvrSchema, 1900, path);
    for (int32_t i = 1; i <= kCustomers; ++i)
      customers.Add({{1901, i}}, {{1905, Id("C-", i)}, {1909, Id("Customer ", i)}, {1910, Id("Customer ", i)}});
    TableWriter items(SvrSchema, 2900, path);
    for (int32_t i = 1; i <= kItems; ++i)
      items.Add({{2901, 20000 + i}}, {{2905, Id("I-", i)}, {2910, Id("Item ", i)}, {2911, Id("Item ", i)}});
    TableWriter invoices(SvrSchema, 8100, path);
    TableWriter lines(SvrSchema, 8300, path);
    for (int32_t i = 1; i <= kInvoices; ++i) {
      // Customers are assigned in rotation: invoice 1 gets customer 2, and invoice 10000 wraps
      // round to customer 1.
      const int32_t customer = 1 + i % kCustomers;
      invoices.Add({{8101, 40000 + i}, {8110, customer}},
                   {{8105, Id("T-", i)}, {8111, Id("C-", customer)}, {8119, Id("R", i)}});
      for (int32_t l = 0; l < kLinesPerInvoice; ++l) {
        // Each line takes the next item, wrapping at the end: invoice 4999 has item 5000 on its
        // first line and item 1 on its second.
        const int32_t item = 1 + (i + l) % kItems;
        // Line ids come in blocks of kLinesPerInvoice, so they never collide: invoice 1 has 100005
        // to 100009 and invoice 20000 ends at 200004, below the next RecId of 1000000.
        lines.Add({{8301, 100000 + i * kLinesPerInvoice + l}, {8307, l + 1}, {8308, 1}, {8309, 40000 + i},
                   {8311, 20000 + item}},
                  {{8310, Id("T-", i)}, {8312, Id("I-", item)}, {8316, "Sold on the road"}});
      }
    }
  }
  QX_Status status;
  cacheUse.End(status);
  Require(status, "write company database");
}

