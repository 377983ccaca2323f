// Device transfer figures for a user of a large company (10k customers, 5k
// items, 20k invoices of 5 lines): seconds to write the full download and an
// incremental one of 10 changed invoices, and to apply an upload of 10 new
// invoices of 5 lines. Beside them, what one would do instead of a download
// of changes: ship the whole user database compressed with zlib.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "AP_DbUtility.h"
#include "BenchUserDb.h"
#include "AP_DevSyncPdaToUsr.h"
#include "AP_Schema.h"
#include "AP_SvrSyncPdaToUsr.h"
#include "AP_SvrSyncUsrToPda.h"
#include "QX_DbCacheUse.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Recordset.h"
#include "QX_Status.h"

namespace {

using namespace bench;

double Download(const QX_Path& usrDb, const QX_Path& target) {
  QX_Status status;
  const double start = Seconds();
  AP_SvrSyncUsrToPda(UsrSchema, PdaSchema, usrDb, nullptr).SyncUsrToPdaFile(status, target, nullptr);
  const double seconds = Seconds() - start;
  Check(status, "download");
  return seconds;
}

}  // namespace

int main() {
  AP_SchemaInit();
  QX_Status status;
  const QX_Path folder = QXU_GetTempDir() + QXU_Format("transfer_bench_%lu", GetCurrentProcessId());
  // Process ids repeat: a folder an earlier run left is emptied first.
  if (QXU_FileExists(folder)) QXU_RemoveTree(status, folder);
  QXU_CreateDirectories(status, folder);
  // The device database is "Melvar.krv" of the current folder.
  SetCurrentDirectoryA(folder.c_str());
  const QX_Path usrDb = folder + "bench.krv";
  const QX_Path target = folder + "bench_UsrToPda.tfr";
  const QX_Path upload = folder + "bench_PdaToUsr.tfr";

  FillLargeUserDb(usrDb, "bench", 1, 0x01, 0);
  const int records = kRecords;

  // The alternative: the whole user database, compressed.
  unsigned long packedSize = 0;
  size_t size = 0;
  const double zlibSeconds = ZlibSeconds(usrDb, packedSize, size);
  printf("zlib of the whole user database: %zu -> %lu bytes in %.3f s\n", size, packedSize, zlibSeconds);

  const double full = Download(usrDb, target);
  const int64_t fullBytes = QX_File(target, "rb").Size();
  printf("full download: %d records, %lld bytes in %.3f s (%.0f records/s); / zlib = %.2f\n", records,
         static_cast<long long>(fullBytes), full, records / full, full / zlibSeconds);
  printf("user database after the full download: %lld bytes\n", static_cast<long long>(QX_File(usrDb, "rb").Size()));

  // Ten invoices changed on the desktop.
  QX_Ref<QX_Recordset> rs;
  for (int i = 0; i < 10; ++i) {
    RS_RsForTableOrderByRecId(rs, status, usrDb, UsrSchema.FindTable(8100), 100000 + i * 1000);
    Check(status, "finding an invoice");
    rs->GetFieldById(8104)->SetInt32(0x02);
    rs->Update(status);
  }
  rs = nullptr;
  const double incremental = Download(usrDb, target);
  printf("incremental download of 10 changed invoices: %lld bytes in %.3f s; / zlib = %.3f\n",
         static_cast<long long>(QX_File(target, "rb").Size()), incremental, incremental / zlibSeconds);

  // Ten new invoices of five lines made on the device.
  Fill(PdaSchema, "Melvar.krv", 300, 1, [](QX_Recordset& rs, int) { rs.GetFieldById(301)->SetInt32(1); });
  Fill(PdaSchema, "Melvar.krv", 8100, 10, [](QX_Recordset& rs, int i) { Invoice(rs, 900000 + i, i, 0x10); });
  Fill(PdaSchema, "Melvar.krv", 8300, 10 * kLines,
       [](QX_Recordset& rs, int i) { Line(rs, 910000 + i, 900000 + i / kLines, i, 0x10); });
  AP_DevSyncPdaToUsr(PdaSchema, upload).SyncPdaToUsr(status);
  Check(status, "writing the upload");
  const double start = Seconds();
  AP_SvrSyncPdaToUsr(SvrSchema, PdaSchema, UsrSchema, "bench", upload, usrDb, 0, folder + "MelvarAdmin.krv", 1, 1)
      .SyncPdaToUsr(status);
  const double apply = Seconds() - start;
  Check(status, "applying the upload");
  printf("upload of 10 new invoices of 5 lines applied in %.3f s; / zlib = %.3f\n", apply, apply / zlibSeconds);
  SetCurrentDirectoryA(QXU_GetTempDir().c_str());
  QXU_RemoveTree(status, folder);
  QXU_RemoveDirectory(folder);
  return 0;
}
