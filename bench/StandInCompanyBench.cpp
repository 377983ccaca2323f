// Prints how long the QuickBooks stand-in takes with a large company: 10,000
// customers, 5,000 items and 20,000 invoices of 3 lines generated and saved,
// a session opened on it (the company loaded) and the full customer query
// answered. Beside them, measured in the same run: a plain copy of the
// company file, the least any open could cost, and our XML parser reading the
// query's answer, which is what the pull does with it next.
//   stand_in_company_bench [folder]
// Needs the stand-in registered in the Wine prefix (scripts/wine-env:
// wine_register_stand_ins).
#include "BenchCheck.h"
#include "QS_ComClient.h"
#include "QS_CompanyStore.h"
#include "QS_StoreGenerator.h"
#include "QXXML_Document.h"
#include "QX_File.h"
#include "QX_Path.h"

#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  const QX_Path folder = argc > 1 ? QX_Path(argv[1]) : QXU_GetTempDir();
  const QX_Path company = folder + "StandInCompanyBench.QBW";
  const QX_Path copy = folder + "StandInCompanyBench copy.QBW";
  QS_StoreGenerator::Options options;
  options.customers = 10000;
  options.items = 5000;
  options.invoices = 20000;
  options.lines = 3;

  auto start = std::chrono::steady_clock::now();
  {
    QS_CompanyStore store(company.c_str());
    QS_StoreGenerator::Generate(options, store);
    std::string error;
    Require(store.Save(error), error.c_str());
  }
  const double generated = Seconds(start);

  QX_Status status;
  start = std::chrono::steady_clock::now();
  QXU_FileCopy(status, company, copy);
  const double copied = Seconds(start);
  Require(status, "copy the company file");

  Client client;
  start = std::chrono::steady_clock::now();
  Require(client.Open(company.c_str()) == S_OK, "open a session on the company");
  const double opened = Seconds(start);
  std::string response;
  start = std::chrono::steady_clock::now();
  Require(client.Request(kAllCustomersQuery, response) == S_OK, "the full customer query");
  const double queried = Seconds(start);
  client.Close();

  start = std::chrono::steady_clock::now();
  QXXML::Document doc;
  doc.Parse(response.c_str(), static_cast<int32_t>(response.size()));
  const double parsed = Seconds(start);
  Require(QXU_ThreadStatus(), "parse the answer");

  std::printf("stand-in company of 10000 customers, 5000 items, 20000 invoices of 3 lines\n");
  std::printf("  generated and saved     %8.2f s\n", generated);
  std::printf("  session opened          %8.2f s   plain copy of the file %.2f s (%.1fx)\n", opened, copied,
              opened / copied);
  std::printf("  full customer query     %8.2f s   our parser reading its %.1f MB answer %.2f s (%.1fx)\n", queried,
              static_cast<double>(response.size()) / (1024 * 1024), parsed, queried / parsed);
  for (const QX_Path& path : {company, copy}) QXU_FileDelete(status, path);
  return 0;
}
