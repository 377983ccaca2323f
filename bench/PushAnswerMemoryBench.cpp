// Prints the peak memory of the push taking an add answer that repeats its
// record (100,000 times unless the first argument says otherwise), as a
// QuickBooks that misbehaves could send it, beside the same answer read as a
// whole document tree, as the push read every answer before; each in a
// process of its own, the ratio of the two, and the baseline of a process
// that only holds the answer's text.
//   push_answer_memory_bench [records]
// Needs the stand-in registered in the Wine prefix (scripts/wine-env:
// wine_register_stand_ins).
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AP_SyncSvrToHst.h"
#include "BenchCheck.h"
#include "BenchChildProcess.h"
#include "QS_CompanyStore.h"
#include "QS_File.h"
#include "QS_StoreGenerator.h"
#include "QXXML_Document.h"
#include "QX_DbCacheUse.h"
#include "QX_DbDbTable.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double PeakMegabytes() {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  return counters.PeakPagefileUsage / 1048576.0;
}

std::string Folder() {
  char here[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, here);
  return std::string(here) + "\\push-answer-bench";
}

// One new customer, RecId 10, in a company database of its own.
void AddCustomer(const QX_Path& path) {
  QX_SchemaTable* schemaTable = SvrSchema.FindTable(1900);
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(schemaTable, path, true));
  QX_Status status;
  QX_Table* created = schemaTable->TableCreateFn()(status, params.Get());
  Require(status, "open table");
  QX_Ref<QX_DbDbTable> table(static_cast<QX_DbDbTable*>(created));
  created->Release();
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table.Get()));
  const char* const texts[][2] = {{"RecId", "10"}, {"SyncFlags", "16"}, {"Name", "Repeated Co"}};
  for (const auto& text : texts)
    record->FieldBySchemaField(schemaTable->FindFieldByName(text[0]), true)->SetAsString(text[1], true);
  table->Insert(status, record.Get());
  Require(status, "insert");
}

size_t Requests(const std::string& folder) {
  std::string log, error;
  QS_File::Read(folder + "\\Company.QBW.log", log, error);
  size_t count = 0;
  for (size_t at = log.find("--- request"); at != std::string::npos; at = log.find("--- request", at + 1)) ++count;
  return count;
}

double Run(const std::string& mode) {
  const std::string folder = Folder();
  std::string answer, error;
  if (!QS_File::Read(folder + "\\answer.xml", answer, error)) Require(false, error.c_str());
  if (mode == "text") return PeakMegabytes();
  if (mode == "tree") {
    QXXML::Document document(answer.c_str(), static_cast<int32_t>(answer.size()));
    return PeakMegabytes();
  }
  answer.clear();
  answer.shrink_to_fit();
  AP_SchemaInit();
  const QX_Path db((folder + "\\Company.krv").c_str());
  DeleteFileA(db.c_str());
  QX_Status status;
  auto push = [&] {
    status.Reset();
    AP_SyncSvrToHst().SyncSvrToHst(status, QX_Path((folder + "\\Admin.krv").c_str()), db,
                                   QX_Path((folder + "\\Company.QBW").c_str()), PTH_ProgramFolder(), 0, 1, SvrSchema);
  };
  // The data extensions are defined at the first push; the requests a push
  // makes before its records are those of one with none.
  push();
  Require(status, "define the data extensions");
  const size_t before = Requests(folder);
  push();
  Require(status, "a push without records");
  const size_t ahead = Requests(folder) - before;
  AddCustomer(db);
  QS_File::WriteAtomic(folder + "\\Company.QBW.control",
                       "pass: ProcessRequest " + std::to_string(ahead) + "\nfault: ProcessRequest answer 1 answer.xml\n",
                       error);
  push();
  if (status.Ok()) Require(false, "the push refusing an answer of repeated records");
  printf("  the push: %s\n", status.Description().c_str());
  return PeakMegabytes();
}

double InChild(const char* exe, const char* mode) {
  Require(RunChildProcess(std::string("\"") + exe + "\" --mode " + mode) >= 0, "start a measuring process");
  std::string figure, error;
  if (!QS_File::Read(Folder() + "\\" + mode + ".figure", figure, error)) Require(false, error.c_str());
  return atof(figure.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--mode") {
    const double peak = Run(argv[2]);
    std::string error;
    QS_File::WriteAtomic(Folder() + "\\" + argv[2] + ".figure", std::to_string(peak), error);
    return 0;
  }
  const int records = argc > 1 ? atoi(argv[1]) : 100000;
  const std::string folder = Folder();
  CreateDirectoryA(folder.c_str(), nullptr);
  // A small company; the data extensions the push defines first are
  // answered by the stand-in itself, the customer's add by the file.
  QS_StoreGenerator::Options options;
  options.customers = 5;
  options.items = 5;
  options.vendors = 1;
  QS_CompanyStore store(folder + "\\Company.QBW");
  QS_StoreGenerator::Generate(options, store);
  std::string error;
  if (!store.Save(error)) Require(false, error.c_str());
  const std::string record =
      "<CustomerRet><ListID>80000099-1797000000</ListID><TimeCreated>2026-12-16T01:00:00</TimeCreated>"
      "<TimeModified>2026-12-16T01:00:00</TimeModified><EditSequence>1797000000</EditSequence>"
      "<Name>Repeated Co</Name><FullName>Repeated Co</FullName><IsActive>true</IsActive><Sublevel>0</Sublevel>"
      "<Balance>0.00</Balance><TotalBalance>0.00</TotalBalance></CustomerRet>\n";
  std::string answer = "<?xml version=\"1.0\" ?>\n<QBXML>\n<QBXMLMsgsRs>\n<CustomerAddRs requestID=\"10\" "
                       "statusCode=\"0\" statusSeverity=\"Info\" statusMessage=\"Status OK\">\n";
  answer.reserve(answer.size() + record.size() * records + 64);
  for (int i = 0; i < records; ++i) answer += record;
  answer += "</CustomerAddRs>\n</QBXMLMsgsRs>\n</QBXML>\n";
  if (!QS_File::WriteAtomic(folder + "\\answer.xml", answer, error)) Require(false, error.c_str());

  const double text = InChild(argv[0], "text");
  const double tree = InChild(argv[0], "tree");
  const double push = InChild(argv[0], "push");
  printf("An add answer repeating its record %d times (%.1f MB of text):\n", records, answer.size() / 1048576.0);
  printf("  a process holding only its text:        peak %8.1f MB\n", text);
  printf("  read as a whole tree (the push before): peak %8.1f MB\n", tree);
  printf("  the push refusing it:                   peak %8.1f MB  (%.2f of the whole tree's)\n", push,
         push / tree);
  return 0;
}
