// Seeds the demo program folder on its first use: the demo company,
// attached to the QuickBooks company file and updated hourly, its database
// filled from QuickBooks, and its two device users with their databases
// filled from the company's, all of the company's documents included, the
// company's default items and inventory adjustment account and the users'
// print layouts chosen as an administrator chooses them, and
// one conflict of Rep1's device on file, and a stock count of each device
// brought over as a sync brings it; and,
// when missing, an upload of Rep1's device with one new invoice,
// "DemoUpload\PdaToUsrTfr.tfr", for the transfer-file import; and, when
// missing, the users file of the Palm install library's stand-in
// ("InstaideUsers.txt": Rep1 and Rep2) and the partnerships file of the
// ActiveSync library's stand-in ("CeUtilProfiles.txt": Anne); and, when
// missing, the company's item list as QuickBooks exports it, a barcode in
// each item's first custom field ("Demo Company Items.iif"); and, at every
// run, the demo's printer, whose port is "Printout.ps" in the folder. The
// company file must be the one open in QuickBooks. The tool seeds the
// folder it runs from, as the program's own merges read the administration
// database beside the running program: copy it into the program folder
// first. With --update-in, the demo company's hourly update moves to that
// many minutes from now (and the same minute of every hour after), for the
// program to schedule when it next starts.
// Usage: MelvarDemoSeed <company file> [--update-in MINUTES].
#include "AP_Path.h"
#include "AP_Schema.h"
#include "DemoSeed.h"
#include "QX_File.h"

#include "QX_DateTime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  char* end = nullptr;
  const long updateIn = argc == 4 ? std::strtol(argv[3], &end, 10) : 0;
  if (!(argc == 2 || (argc == 4 && !std::strcmp(argv[2], "--update-in") && *end == '\0' && updateIn >= 0 &&
                      updateIn < 60))) {
    fprintf(stderr, "usage: MelvarDemoSeed <company file> [--update-in MINUTES (0-59)]\n");
    return 2;
  }
  AP_SchemaInit();
  const QX_Path folder = PTH_ProgramFolder();
  if (!QXU_FileExists(folder + "MelvarAdmin.krv")) {
    QX_Status status;
    const int32_t kTimerInitiated = 2, kHourly = 1;
    const int32_t company = DemoAddCompany(status, folder, "Demo Company", QX_Path(argv[1]), kTimerInitiated, kHourly, 0);
    int32_t users[2] = {-1, -1};
    if (status.Ok()) users[0] = DemoAddUser(status, folder, "Rep1", 1, company);
    if (status.Ok()) users[1] = DemoAddUser(status, folder, "Anne", 2, company);
    // The demo's devices get the company's documents on their first sync,
    // and print them with the built-in layouts.
    for (int32_t user : users)
      if (status.Ok()) DemoAllowAllDocuments(status, folder, user);
    for (int32_t user : users)
      if (status.Ok()) DemoChooseLayouts(status, folder, user);
    if (status.Ok()) DemoPullCompany(status, folder, company);
    // The default items and the adjustment account, chosen before the
    // merges so that each user's database gets the items' accounts.
    if (status.Ok()) DemoChooseDefaultItems(status, folder, company);
    for (int32_t user : users)
      if (status.Ok()) DemoMergeUser(status, folder, user);
    // A customer that Rep1 changed on the device while it changed on the
    // desktop too, waiting on the Conflicts page.
    if (status.Ok()) DemoFileDeviceConflict(status, folder, users[0], "555-0199");
    // A stock count from each device, waiting in the inventory adjustment
    // review: both counted the first item.
    if (status.Ok()) DemoAddDeviceStockCount(status, folder, users[0], {4, 7});
    if (status.Ok()) DemoAddDeviceStockCount(status, folder, users[1], {5});
    if (!status.Ok()) {
      fprintf(stderr, "MelvarDemoSeed: %s\nRemove %s to seed it again.\n", status.Description().c_str(),
              folder.c_str());
      return 1;
    }
    printf("Seeded the demo company and its users Rep1 and Anne in %s\n", folder.c_str());
  }
  // ActiveSync's partnership with Anne's device, which start-up's
  // discovery finds.
  {
    QX_Status status;
    DemoWriteActiveSyncProfiles(status, folder, {"Anne"});
    if (!status.Ok()) {
      fprintf(stderr, "MelvarDemoSeed: %s\n", status.Description().c_str());
      return 1;
    }
  }
  // The HotSync users the Palm install library's stand-in knows.
  const QX_Path hotSyncUsers = folder + "InstaideUsers.txt";
  if (!QXU_FileExists(hotSyncUsers)) {
    FILE* file = fopen(hotSyncUsers.c_str(), "wb");
    bool written = file && fputs("Rep1\r\nRep2\r\n", file) >= 0;
    if (file && fclose(file) != 0) written = false;
    if (!written) {
      fprintf(stderr, "MelvarDemoSeed: could not write %s\n", hotSyncUsers.c_str());
      return 1;
    }
    printf("Wrote the HotSync users Rep1 and Rep2 to %s\n", hotSyncUsers.c_str());
  }
  // The printer that Print... prints on: Wine's prefix has none of its own.
  {
    QX_Status status;
    DemoInstallPrinter(status, folder);
    if (!status.Ok()) {
      fprintf(stderr, "MelvarDemoSeed: %s\n", status.Description().c_str());
      return 1;
    }
    printf("Installed the default printer \"%s\", printing to %sPrintout.ps\n", kDemoPrinterName, folder.c_str());
  }
  // Rep1's upload with one new invoice, for importing by hand.
  const QX_Path upload = folder + "DemoUpload\\PdaToUsrTfr.tfr";
  if (!QXU_FileExists(upload)) {
    QX_Status status;
    DemoWriteUpload(status, folder, "Rep1", upload);
    if (!status.Ok()) {
      fprintf(stderr, "MelvarDemoSeed: %s\n", status.Description().c_str());
      return 1;
    }
    printf("Wrote Rep1's upload %s\n", upload.c_str());
  }
  // The demo company's item list as QuickBooks exports it, for the barcode
  // import.
  const QX_Path items = folder + "Demo Company Items.iif";
  if (!QXU_FileExists(items)) {
    QX_Status status;
    DemoWriteItemsIif(status, folder + "Demo Company.krv", items);
    if (!status.Ok()) {
      fprintf(stderr, "MelvarDemoSeed: %s\n", status.Description().c_str());
      return 1;
    }
    printf("Wrote the demo company's item list %s\n", items.c_str());
  }
  if (argc == 4) {
    const QX_DateTime due = QXU_TimeNow() + static_cast<int32_t>(updateIn * 60);
    const struct tm fields = due.GetTm();
    QX_Status status;
    DemoSetHourlyUpdate(status, folder, fields.tm_min * 60 + fields.tm_sec);
    if (!status.Ok()) {
      fprintf(stderr, "MelvarDemoSeed: %s\n", status.Description().c_str());
      return 1;
    }
    printf("The demo company's hourly update runs at %02d:%02d past each hour, first at %s\n", fields.tm_min,
           fields.tm_sec, due.Format("%H:%M:%S").c_str());
  }
  return 0;
}
