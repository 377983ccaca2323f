// Device transfer figures for a user of a large company (10k customers, 5k
// items, 20k invoices of 5 lines): seconds to write the full download and an
// incremental one of 10 changed invoices, and to apply an upload of 10 new
// invoices of 5 lines. Beside them, what one would do instead of a download
// of changes: ship the whole user database compressed with zlib.
#include <windows.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "AP_DbUtility.h"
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

const int kCustomers = 10000;
const int kItems = 5000;
const int kInvoices = 20000;
const int kLines = 5;

double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Check(const QX_Status& status, const char* what) {
  if (status.Ok()) return;
  printf("%s failed: %s\n", what, status.Description().c_str());
  exit(1);
}

// Adds count records to the table, each filled by fill (record number from 0).
void Fill(const QX_Schema& schema, const QX_Path& db, int32_t tableId, int count,
          const std::function<void(QX_Recordset&, int)>& fill) {
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, db, schema.FindTable(tableId), -1);
  QX_DbCacheUse scope(true);
  for (int i = 0; i < count && status.Ok(); ++i) {
    rs->AddNew(status);
    fill(*rs, i);
    rs->Update(status);
  }
  scope.End(status);
  Check(status, "filling");
}

void Customer(QX_Recordset& rs, int i, int32_t flags) {
  rs.GetFieldById(1901)->SetInt32(1000 + i);
  rs.GetFieldById(1904)->SetInt32(flags);
  rs.GetFieldById(1909)->SetString(QXU_Format("Customer %05d", i));
}

void Item(QX_Recordset& rs, int i, int32_t flags) {
  rs.GetFieldById(2901)->SetInt32(20000 + i);
  rs.GetFieldById(2904)->SetInt32(flags);
  rs.GetFieldById(2910)->SetString(QXU_Format("Item %05d", i));
  rs.GetFieldById(2911)->SetString(QXU_Format("Item %05d", i));
}

void Invoice(QX_Recordset& rs, int32_t recId, int i, int32_t flags) {
  rs.GetFieldById(8101)->SetInt32(recId);
  rs.GetFieldById(8104)->SetInt32(flags);
  rs.GetFieldById(8110)->SetInt32(1000 + i % kCustomers);
  rs.GetFieldById(8112)->SetString(QXU_Format("Customer %05d", i % kCustomers));
  rs.GetFieldById(8119)->SetString(QXU_Format("INV%06d", i));
}

void Line(QX_Recordset& rs, int32_t recId, int32_t header, int i, int32_t flags) {
  rs.GetFieldById(8301)->SetInt32(recId);
  rs.GetFieldById(8304)->SetInt32(flags);
  rs.GetFieldById(8307)->SetInt32(i % kLines + 1);
  rs.GetFieldById(8308)->SetInt32(1);
  rs.GetFieldById(8309)->SetInt32(header);
  rs.GetFieldById(8311)->SetInt32(20000 + i % kItems);
  rs.GetFieldById(8316)->SetString(QXU_Format("Item %05d, line %d", i % kItems, i % kLines + 1));
}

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

  Fill(UsrSchema, usrDb, 300, 1, [](QX_Recordset& rs, int) {
    rs.GetFieldById(301)->SetInt32(1);
    rs.GetFieldById(305)->SetString("bench");
  });
  Fill(UsrSchema, usrDb, 1900, kCustomers, [](QX_Recordset& rs, int i) { Customer(rs, i, 0x01); });
  Fill(UsrSchema, usrDb, 2900, kItems, [](QX_Recordset& rs, int i) { Item(rs, i, 0x01); });
  Fill(UsrSchema, usrDb, 8100, kInvoices, [](QX_Recordset& rs, int i) { Invoice(rs, 100000 + i, i, 0x01); });
  Fill(UsrSchema, usrDb, 8300, kInvoices * kLines,
       [](QX_Recordset& rs, int i) { Line(rs, 200000 + i, 100000 + i / kLines, i, 0x01); });
  const int records = 1 + kCustomers + kItems + kInvoices * (1 + kLines);

  // The alternative: the whole user database, compressed.
  QX_File db(usrDb, "rb");
  db.Open(status);
  std::vector<uint8_t> bytes(static_cast<size_t>(db.Size()));
  db.Read(status, bytes.data(), static_cast<int32_t>(bytes.size()));
  db.Close();
  uLongf packedSize = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<uint8_t> packed(packedSize);
  double start = Seconds();
  compress2(packed.data(), &packedSize, bytes.data(), static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
  const double zlibSeconds = Seconds() - start;
  printf("zlib of the whole user database: %zu -> %lu bytes in %.3f s\n", bytes.size(),
         static_cast<unsigned long>(packedSize), zlibSeconds);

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
  start = Seconds();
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
