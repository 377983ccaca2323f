// Fills a company store with a synthetic company of a given size, the same
// for the same options and seed: the fixed lists (accounts, classes, terms,
// tax codes and items, reps, ship and payment methods, messages, customer,
// job and vendor types), vendors, customers with jobs, items of every type,
// and invoices, estimates, credit memos and purchase orders whose lines
// include line groups. Some customers and items are inactive.
#pragma once
#include "QS_CompanyStore.h"

#include <cstdint>
#include <string>

class QS_StoreGenerator {
 public:
  struct Options {
    int customers = 100;
    int items = 50;
    int vendors = 20;
    int invoices = 100;
    int estimates = 25;
    int creditMemos = 25;
    int purchaseOrders = 25;
    int lines = 3;
    uint32_t seed = 1;
    std::string companyName = "Stand-in Trading Company";
    // A company of the Canadian edition: provinces, tax codes with two
    // rates and no sales tax items.
    bool canadian = false;
    // When set (YYYY-MM-DD, from 2023 on), the transactions are dated within
    // the four weeks that end on that day, as a company in daily use has
    // them; otherwise over 2023 and 2024, the same whatever the day.
    std::string datesEndOn;
  };

  // The days from 2023-01-01 to a YYYY-MM-DD day, or -1 when the text is no
  // such day or lies before.
  static int DayNumber(const std::string& day);

  // The owner id and name of the data extension on generated transactions.
  static const char kDataExtOwner[];
  static const char kDataExtName[];

  static void Generate(const Options& options, QS_CompanyStore& store);
};
