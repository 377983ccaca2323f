// Seeds the demo program folder on its first use: the demo company,
// attached to the QuickBooks company file and updated hourly, and its two
// device users. Usage: MelvarDemoSeed <program folder> <company file>.
#include "AP_Schema.h"
#include "DemoSeed.h"
#include "QX_File.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: MelvarDemoSeed <program folder> <company file>\n");
    return 2;
  }
  AP_SchemaInit();
  QX_Path folder(argv[1]);
  if (!QXU_FileExists(folder + "MelvarAdmin.krv")) {
    QX_Status status;
    const int32_t kTimerInitiated = 2, kHourly = 1;
    const int32_t company = DemoAddCompany(status, folder, "Demo Company", QX_Path(argv[2]), kTimerInitiated, kHourly, 0);
    if (status.Ok()) DemoAddUser(status, folder, "Rep1", 1, company);
    if (status.Ok()) DemoAddUser(status, folder, "Anne", 2, company);
    if (!status.Ok()) {
      fprintf(stderr, "MelvarDemoSeed: %s\n", status.Description().c_str());
      return 1;
    }
    printf("Seeded the demo company and its users Rep1 and Anne in %s\n", argv[1]);
  }
  return 0;
}
