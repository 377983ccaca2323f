/*
 * Lays the groundwork for the database tests: scratch files, a small table with optional test
 * indexes, its content rendered as text, and a way to run the test program again as a child. A
 * test takes a path from ScratchDbPath, opens it with OpenSmallTable, fills it with InsertSmall
 * and compares Snapshot results. OrderIndex edits its stored row in memory and writes it back
 * through the table only when the edit succeeded. Helpers without a status parameter report
 * failures through gtest or in their result.
 */
#include "DbFixture.h"

#include "QX_DbDbTableCreate.h"
#include "QX_DbIndexRow.h"
#include "QX_DbMemRecord.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Record.h"
#include "QX_Status.h"
#include "RecordFixture.h"
#include "StartProcess.h"

#include <gtest/gtest.h>
#include <windows.h>


namespace {
const char kFailName[] = "fail-index";
}

void OrderIndex::RecordInsert(QX_Status& status, QX_Record* record) {
  // Refusing before the row is loaded leaves the index row untouched.
  if (record->FieldById(602)->GetString() == kFailName) {
    status.SetDesc("OrderIndex refused the record");
    return;
  }
  QX_Ref<QX_DbMemRecord> row = LoadRow(status, RecordIdx(), false);
  if (!row.IsSet()) return;
  uint8_t* bytes = RowMakeRoom(status, RecordIdx(), row.Get());
  if (!bytes) return;
  // Ids stay in insertion order, so the place comes from the row's own word at offset 8, not from
  // comparing keys.
  RowInsertAt(status, QX_DbIndexRow(bytes, nullptr), RowWord(bytes, 8),
              static_cast<int32_t>(QX_DbTable::GetUniqueId(record)));
  if (status.Ok()) mTable->MemRecordWrite(status, RecordIdx(), row.Get());
}

void OrderIndex::RecordDelete(QX_Status& status, QX_Record* record) {
  QX_Ref<QX_DbMemRecord> row = LoadRow(status, RecordIdx(), false);
  if (!row.IsSet()) return;
  // Goes by unique id alone; the record's name plays no part here.
  RowRemove(status, QX_DbIndexRow(row->Data(), nullptr), static_cast<int32_t>(QX_DbTable::GetUniqueId(record)));
  if (status.Ok()) mTable->MemRecordWrite(status, RecordIdx(), row.Get());
}

QX_Path ScratchDbPath(const char* name) {
  static int counter = 0;
  // Process id and counter keep calls apart: process 1234 gets qxdb_1234_1, then qxdb_1234_2.
  QX_Path folder = QXU_GetTempDir() + QXU_Format("qxdb_%lu_%d", GetCurrentProcessId(), ++counter);
  QX_Status status;
  // Process ids repeat across runs: a folder left by an earlier run is emptied.
  if (QXU_FileExists(folder)) QXU_RemoveTree(status, folder);
  QXU_CreateDirectories(status, folder);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return folder + name;
}

QX_Ref<QX_DbDbTable> OpenSmallTable(QX_Status& status, const QX_Path& path, int indexes, bool create) {
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(TestTable(kSmallTable), path, create));
  QX_Ref<QX_DbTable> found = QX_DbTable::FindOpenTable(params.Get());
  // A table already open is shared as it is: indexes is ignored, and the cast relies on it being a
  // QX_DbDbTable.
  if (found.IsSet()) return QX_Ref<QX_DbDbTable>(static_cast<QX_DbDbTable*>(found.Get()));
  QX_Ref<QX_DbDbTable> table(QX_NEW QX_DbDbTable);
  table->SetSchemaTable(TestTable(kSmallTable));
  // Ids count up from 601, so indexes = 2 attaches 601 and 602, both before Open.
  for (int i = 0; i < indexes; i++) table->AddIndex(QX_NEW OrderIndex(table.Get(), 601 + i));
  table->Open(status, params.Get());
  return table;
}

uint32_t InsertSmall(QX_DbTable* table, int32_t rec_id, const char* name) {
  QX_Status status;
  QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
  record->FieldById(601, true)->SetInt32(rec_id);
  record->FieldById(602, true)->SetString(name);
  table->Insert(status, record.Get());
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  // 0 stands for a failed insert; EXPECT lets the calling test run on.
  return status.Ok() ? QX_DbTable::GetUniqueId(record.Get()) : 0;
}

std::vector<std::string> Snapshot(QX_DbDbTable* table) {
  std::vector<std::string> lines;
  QX_Status status;
  const int32_t count = table->RecordCount(status);
  for (int32_t i = 0; i < table->IndexColl().Count(); i++) {
    QX_DbIndex* index = table->IndexColl().GetAt(i);
    std::string line = QXU_Format("index %ld:", static_cast<long>(index->GetIndexId())).c_str();
    const int32_t entries = index->Count(status);
    for (int32_t e = 0; e < entries && status.Ok(); e++) line += QXU_Format(" %ld", static_cast<long>(index->GetAt(status, e))).c_str();
    lines.push_back(line);
  }
  // The first IndexRows() positions hold index rows, so data records start after them.
  for (int32_t position = table->IndexRows(); position < count && status.Ok(); position++) {
    QX_Ref<QX_Record> record(QX_NEW QX_Record(table));
    table->RecordReadAt(status, position, record.Get());
    if (!status.Ok()) break;
    lines.push_back(QXU_Format("%lu:%ld:%s", static_cast<unsigned long>(QX_DbTable::GetUniqueId(record.Get())),
                               static_cast<long>(record->FieldById(601)->GetInt32()),
                               record->FieldById(602)->GetString().c_str())
                        .c_str());
  }
  // An error becomes a line of its own, so a snapshot cut short does not pass for a complete one.
  if (!status.Ok()) lines.push_back(std::string("failed: ") + status.Description().c_str());
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

unsigned long RunSelf(const char* filter, const std::vector<std::string>& environment) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string command = std::string("\"") + exe + "\" --gtest_filter=" + filter;
  std::vector<std::string> names;
  for (const std::string& setting : environment) {
    // Splits at the first '=', so a value may contain more: "A=b=c" sets A to "b=c".
    size_t equals = setting.find('=');
    names.push_back(setting.substr(0, equals));
    SetEnvironmentVariableA(names.back().c_str(), setting.substr(equals + 1).c_str());
  }
  // The child's report would only mix into this program's.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  // The handle must be inheritable, or the child could not write to it.
  HANDLE quiet = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // Without this flag Windows ignores the three handles set below.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = quiet;
  startup.hStdError = quiet;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process = {};
  // Stays the result when the child cannot be started, so a test expecting 0 fails.
  DWORD code = 0xFFFFFFFF;
  if (StartProcess(command, nullptr, startup, process, TRUE)) {
    // Before the child ends, its exit code would read as STILL_ACTIVE.
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(quiet);
  // Cleared so that later tests and children do not see these settings.
  for (const std::string& name : names) SetEnvironmentVariableA(name.c_str(), nullptr);
  return code;
}

int FoundAt(const QX_String& text, const char* part) {
  int at = -1;
  return text.Find(part, 0, &at) ? at : -1;
}
