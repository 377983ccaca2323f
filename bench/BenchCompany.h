// The company database both merge benchmarks run on: 10,000 customers,
// 5,000 items and 20,000 invoices of 5 lines, written straight into its
// tables.
#pragma once
#include "BenchCheck.h"
#include "QX_DbDbTable.h"
#include "QX_Path.h"
#include "QX_Ref.h"
#include "QX_Schema.h"
#include "QX_Status.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

const int32_t kCustomers = 10000;
const int32_t kItems = 5000;
const int32_t kInvoices = 20000;
const int32_t kLinesPerInvoice = 5;

std::string Id(const char* prefix, int32_t n);

// Writes records straight into one table of a database file.
class TableWriter {
 public:
  TableWriter(const QX_Schema& schema, int32_t tableId, const QX_Path& path);
  // Fields as (id, number), (id, text) or (id, flag) pairs.
  void Add(std::initializer_list<std::pair<int32_t, int32_t>> numbers,
           std::initializer_list<std::pair<int32_t, std::string>> texts = {},
           std::initializer_list<std::pair<int32_t, bool>> flags = {});

 private:
  QX_Ref<QX_DbDbTable> mTable;
};

// Company: customers 1.., items 20001.., invoices 40001.., lines 100001..;
// next RecId 1000000.
void BuildCompany(const QX_Path& path);
