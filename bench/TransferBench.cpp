// Device transfer figures for a user of a large company (10k customers, 5k
// items, 20k invoices of 5 lines): seconds to write the full download and an
// incremental one of 10 changed invoices, and to apply an upload of 10 new
// invoices of 5 lines. Beside them, what one would do instead of a download
// of changes: ship the whole user database compressed with zlib.
//
// Then the memory an upload's apply takes, for uploads of 1, 10 and 100 MB
// of new invoices with full memos, and of 100 MB of invoices with a 4 MB
// transaction number (the text field without a limit): the peak working set
// of a process that applies it, beside the database's own working set for
// the same records, taken two ways: a process that only writes them, each
// entry decoded and added through the engine in one cache-use scope with
// nothing of the apply's checks, dump or rules (what the file's caches take
// for those writes), and one that only looks them up in the database the
// apply left. Each runs in a child of its own, since a process's peak never
// falls. Last, an upload over the size limit, refused unread.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AP_DbUtility.h"
#include "BenchUserDb.h"
#include "AP_DevSyncPdaToUsr.h"
#include "AP_RecordCopy.h"
#include "AP_Schema.h"
#include "AP_SvrSyncPdaToUsr.h"
#include "AP_SvrSyncUsrToPda.h"
#include "AP_FileInputStream.h"
#include "AP_FileOutputStream.h"
#include "AP_SyncUtility.h"
#include "AP_TfrEntry.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Db.h"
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

// The invoice's memo, which takes 4095 characters, and its transaction
// number, which takes any length.
const int32_t kMemo = 8154;
const int32_t kTxnNumber = 8109;
const int kMemoLength = 4000;
const double kMB = 1024.0 * 1024.0;

// New device invoices, each with a text of the length in the field, until
// the file holds bytes.
void WriteUpload(const QX_Path& path, int64_t bytes, int32_t textField, int textLength) {
  QX_Status status;
  AP_FileOutputStream out(path);
  out.Open(status);
  QX_SchemaTable* table = PdaSchema.FindTable(8100);
  AP_TfrEntry entry(AP_TfrEntry::kPdaToUsr);
  const std::string text(static_cast<size_t>(textLength), 'm');
  int64_t written = 0;
  for (int32_t recId = 5000000; status.Ok() && written < bytes; ++recId) {
    QX_Ref<QX_Record> invoice(QX_NEW QX_Record());
    invoice->FieldBySchemaField(table->FindField(8101), true)->SetInt32(recId);
    invoice->FieldBySchemaField(table->FindField(8104), true)->SetInt32(SF_PDA_NEW);
    invoice->FieldBySchemaField(table->FindField(8119), true)->SetString(QXU_Format("D%d", recId));
    invoice->FieldBySchemaField(table->FindField(textField), true)->SetString(text.c_str());
    entry.Write(status, out, 8100, 0, 0, table, invoice.Get());
    written += entry.Bytes().Length();
  }
  out.Close(status);
  Check(status, "writing a large upload");
}

int64_t PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<int64_t>(counters.PeakWorkingSetSize);
}

void Apply(const QX_Path& usrDb, const QX_Path& upload) {
  QX_Status status;
  AP_SvrSyncPdaToUsr(SvrSchema, PdaSchema, UsrSchema, "bench", upload, usrDb, 0,
                     QX_Path(usrDb.GetDriveDir()) + "MelvarAdmin.krv", 1, 1)
      .SyncPdaToUsr(status);
  Check(status, "applying an upload");
}

// Child: applies the upload to the user database.
int ApplyChild(const QX_Path& usrDb, const QX_Path& upload) {
  Apply(usrDb, upload);
  printf("%lld\n", static_cast<long long>(PeakWorkingSet()));
  return 0;
}

// What every apply does besides its entries: an empty upload applied.
void ApplyEmpty(const QX_Path& usrDb, const QX_Path& upload) {
  QX_Status status;
  const QX_Path empty = upload + ".empty";
  QX_File(empty, "w+b").Open(status);
  Check(status, "making an empty upload");
  Apply(usrDb, empty);
}

// Child: what the database itself takes to write the upload's records, in
// a copy of the database the apply started from: an empty upload applied,
// then each entry decoded and added through the engine, all in one
// cache-use scope as the apply's are.
int WriteChild(const QX_Path& usrDb, const QX_Path& upload) {
  ApplyEmpty(usrDb, upload);
  QX_Status status;
  QX_Ref<QX_Db> keptOpen = RS_KeepDbOpen(status, usrDb);
  AP_FileInputStream in(upload);
  in.Open(status);
  AP_TfrEntry entry(AP_TfrEntry::kPdaToUsr);
  QX_Ref<QX_Recordset> rs;
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
  while (entry.Read(status, in)) {
    QX_SchemaTable* table = UsrSchema.FindTable(entry.TableId());
    if (!rs.IsSet()) RS_RsForTable(rs, status, usrDb, table, table->FindFieldByName("RecId")->Id());
    QX_Ref<QX_Record> record(QX_NEW QX_Record());
    if (!entry.DecodeRecord(status, PdaSchema.FindTable(entry.TableId()), record.Get())) break;
    rs->AddNew(status);
    if (!status.Ok()) break;
    CopyFieldsById(table, *record, *rs->GetRecord());
    rs->Update(status);
  }
  scope.End(status);
  Check(status, "writing the upload's records");
  printf("%lld\n", static_cast<long long>(PeakWorkingSet()));
  return 0;
}

// Child: what the database itself takes to find and read the upload's
// records, in the database the apply left: an empty upload applied, then
// every record the upload names found and read, as the apply finds them.
int LookUpChild(const QX_Path& usrDb, const QX_Path& upload) {
  ApplyEmpty(usrDb, upload);
  QX_Status status;
  AP_FileInputStream in(upload);
  in.Open(status);
  AP_TfrEntry entry(AP_TfrEntry::kPdaToUsr);
  QX_Ref<QX_Recordset> rs;
  while (entry.Read(status, in)) {
    QX_SchemaTable* table = UsrSchema.FindTable(entry.TableId());
    if (!rs.IsSet()) RS_RsForTable(rs, status, usrDb, table, table->FindFieldByName("RecId")->Id());
    QX_Ref<QX_Record> record(QX_NEW QX_Record());
    if (!entry.DecodeRecord(status, PdaSchema.FindTable(entry.TableId()), record.Get())) break;
    if (!rs->FindRecId(status, GetRecId(*record)) && status.Ok()) status.SetDesc("a record of the upload is missing");
    if (status.Ok()) rs->GetRecord();
  }
  Check(status, "looking up the upload's records");
  printf("%lld\n", static_cast<long long>(PeakWorkingSet()));
  return 0;
}

// Runs this program with the arguments; the number it prints.
int64_t RunChild(const std::string& arguments) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  CreatePipe(&readEnd, &writeEnd, &inherit, 0);
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child = {};
  std::string line = std::string("\"") + self + "\" " + arguments;
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
    printf("could not start %s\n", line.c_str());
    exit(1);
  }
  CloseHandle(writeEnd);
  std::string output;
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  CloseHandle(readEnd);
  if (code != 0) {
    printf("%s", output.c_str());
    exit(1);
  }
  return atoll(output.c_str());
}

void MeasureApply(const QX_Path& folder, const QX_Path& usrDb, int megabytes, int32_t textField, int textLength) {
  QX_Status status;
  const QX_Path db = folder + QXU_Format("apply%d.krv", megabytes);
  const QX_Path writeDb = folder + QXU_Format("write%d.krv", megabytes);
  const QX_Path upload = folder + QXU_Format("apply%d_PdaToUsr.tfr", megabytes);
  QXU_FileCopy(status, usrDb, db);
  QXU_FileCopy(status, usrDb, writeDb);
  Check(status, "copying the user database");
  WriteUpload(upload, static_cast<int64_t>(megabytes) * 1024 * 1024, textField, textLength);
  const std::string uploadArgument = std::string(" \"") + upload.c_str() + "\"";
  const std::string files = std::string("\"") + db.c_str() + "\"" + uploadArgument;
  const int64_t writePeak = RunChild(std::string("write \"") + writeDb.c_str() + "\"" + uploadArgument);
  const double start = Seconds();
  const int64_t applyPeak = RunChild("apply " + files);
  const double seconds = Seconds() - start;
  const int64_t lookUpPeak = RunChild("lookup " + files);
  printf("upload of %lld bytes (texts of %d bytes) applied in %.1f s: peak working set %.1f MB; the database's own "
         "for its records: writing them %.1f MB, apply / write = %.2f (%+.1f MB); looking them up %.1f MB, "
         "apply / look-up = %.2f (%+.1f MB)\n",
         static_cast<long long>(QX_File(upload, "rb").Size()), textLength, seconds, applyPeak / kMB, writePeak / kMB,
         static_cast<double>(applyPeak) / writePeak, (applyPeak - writePeak) / kMB, lookUpPeak / kMB,
         static_cast<double>(applyPeak) / lookUpPeak, (applyPeak - lookUpPeak) / kMB);
  QXU_FileDelete(status, db);
  QXU_FileDelete(status, writeDb);
  QXU_FileDelete(status, upload);
}

// An upload one byte over the limit (a sparse file) is refused from its
// size, beside reading it once, which applying it would at least take.
void MeasureRefusal(const QX_Path& upload, const QX_Path& usrDb) {
  const int64_t size = AP_SvrSyncPdaToUsr::MaxUploadBytes() + 1;
  HANDLE file = CreateFileA(upload.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  LARGE_INTEGER end;
  end.QuadPart = size;
  const bool made = file != INVALID_HANDLE_VALUE && SetFilePointerEx(file, end, nullptr, FILE_BEGIN) &&
                    SetEndOfFile(file);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!made) {
    printf("could not make an upload of %lld bytes\n", static_cast<long long>(size));
    exit(1);
  }
  QX_Status status;
  double start = Seconds();
  AP_SvrSyncPdaToUsr(SvrSchema, PdaSchema, UsrSchema, "bench", upload, usrDb, 0,
                     QX_Path(usrDb.GetDriveDir()) + "MelvarAdmin.krv", 1, 1)
      .SyncPdaToUsr(status);
  const double refusal = Seconds() - start;
  if (status.Ok()) {
    printf("an upload over the limit was taken\n");
    exit(1);
  }
  start = Seconds();
  QX_Status reading;
  AP_FileInputStream in(upload);
  in.Open(reading);
  std::vector<char> buffer(1 << 20);
  while (reading.Ok() && in.Read(reading, buffer.data(), static_cast<int32_t>(buffer.size())) > 0) {
  }
  const double read = Seconds() - start;
  printf("upload of %lld bytes refused in %.4f s; reading it once takes %.3f s; refusal / read = %.4f: %s\n",
         static_cast<long long>(size), refusal, read, refusal / read, status.Description().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  AP_SchemaInit();
  if (argc == 4 && strcmp(argv[1], "apply") == 0) return ApplyChild(argv[2], argv[3]);
  if (argc == 4 && strcmp(argv[1], "write") == 0) return WriteChild(argv[2], argv[3]);
  if (argc == 4 && strcmp(argv[1], "lookup") == 0) return LookUpChild(argv[2], argv[3]);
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

  for (int megabytes : {1, 10, 100}) MeasureApply(folder, usrDb, megabytes, kMemo, kMemoLength);
  // Few entries of the largest kind, a text in the field without a limit:
  // what the apply holds of one entry.
  MeasureApply(folder, usrDb, 100, kTxnNumber, 4 << 20);
  MeasureRefusal(upload, usrDb);
  SetCurrentDirectoryA(QXU_GetTempDir().c_str());
  QXU_RemoveTree(status, folder);
  QXU_RemoveDirectory(folder);
  return 0;
}
