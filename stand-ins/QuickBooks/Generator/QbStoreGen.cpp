// Writes a synthetic company file for the QuickBooks stand-in and prints how
// long generating and saving took.
//   QbStoreGen <company file> [--customers N] [--items N] [--vendors N]
//     [--invoices N] [--estimates N] [--credit-memos N] [--purchase-orders N]
//     [--lines N] [--seed N] [--name TEXT] [--canadian]
//     [--dates-end-on YYYY-MM-DD]   (transactions within the four weeks to that day)
#include "QS_CompanyStore.h"
#include "QS_StoreGenerator.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Counter ticks divided by ticks per second: 25,000,000 ticks at 10,000,000 per second are 2.5.
double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Returns the exit code for a wrong command line, 2, which main passes on; a failed save ends with
// 1.
int Usage() {
  std::fprintf(stderr,
               "usage: QbStoreGen <company file> [--customers N] [--items N] [--vendors N] [--invoices N]\n"
               "       [--estimates N] [--credit-memos N] [--purchase-orders N] [--lines N] [--seed N] [--name TEXT]\n"
               "       [--canadian] [--dates-end-on YYYY-MM-DD]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  QS_StoreGenerator::Options options;
  // Ties an option to the field it fills, so that one loop stores all the plain counts.
  struct Count {
    const char* option;
    int* value;
  };
  Count counts[] = {{"--customers", &options.customers},      {"--items", &options.items},
                    {"--vendors", &options.vendors},          {"--invoices", &options.invoices},
                    {"--estimates", &options.estimates},      {"--credit-memos", &options.creditMemos},
                    {"--purchase-orders", &options.purchaseOrders}, {"--lines", &options.lines}};
  // Options come in pairs of name and value, hence the step of two. The flag --canadian has no
  // value and steps back by one, so the next round starts right after it.
  for (int i = 2; i < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--canadian") {
      options.canadian = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    char* end = nullptr;
    // Converted before the option is known; --name and --dates-end-on take the raw text instead
    // and continue before the number is checked.
    long value = std::strtol(argv[i + 1], &end, 10);
    bool known = false;
    if (option == "--name") {
      options.companyName = argv[i + 1];
      continue;
    }
    if (option == "--dates-end-on") {
      options.datesEndOn = argv[i + 1];
      // A negative day number marks a text that is not accepted as a date.
      if (QS_StoreGenerator::DayNumber(options.datesEndOn) < 0) return Usage();
      continue;
    }
    // The whole value must be a number from 0 to 10000000: "12x" stops at the x and is refused. A
    // number too large for long comes back as the largest long and fails the upper limit.
    if (*end != '\0' || value < 0 || value > 10000000) return Usage();
    if (option == "--seed") {
      options.seed = static_cast<uint32_t>(value);
      continue;
    }
    for (Count& count : counts) {
      if (option == count.option) *count.value = static_cast<int>(value), known = true;
    }
    // Neither a special option nor one in the table.
    if (!known) return Usage();
  }

  LARGE_INTEGER start, generated, saved;
  QueryPerformanceCounter(&start);
  QS_CompanyStore store(argv[1]);
  QS_StoreGenerator::Generate(options, store);
  // This reading ends the generating time and starts the saving time, so the two do not overlap.
  QueryPerformanceCounter(&generated);
  std::string error;
  if (!store.Save(error)) {
    std::fprintf(stderr, "QbStoreGen: %s\n", error.c_str());
    return 1;
  }
  QueryPerformanceCounter(&saved);
  std::printf("%s: %d customers, %d items, %d invoices, %d estimates, %d credit memos, %d purchase orders "
              "(%zu elements); generated in %.2f s, saved in %.2f s\n",
              argv[1], options.customers, options.items, options.invoices, options.estimates, options.creditMemos,
              options.purchaseOrders, store.Doc().NodeCount(), Seconds(start, generated), Seconds(generated, saved));
  return 0;
}
