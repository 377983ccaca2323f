// Transactions for the tests of the transaction layer and the messages:
// one with any fields and files, helpers to serialise one and to see bytes
// as a received transaction, and small file helpers.
#pragma once
#include "QX_TxnWithFiles.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QX_TxnReader;

// "TEST_TXN", then its fields; files when any were added. When reading, a
// received file is stored only under a name listed in localPaths.
class TestTxn : public QX_TxnWithFiles {
 public:
  explicit TestTxn(std::vector<std::string> fields = {}) : QX_TxnWithFiles(true), fields(std::move(fields)) {}
  void Type(QX_String& name) override { name = "TEST_TXN"; }
  void ReceivedFilePath(QX_Status& status, QX_TxnFileSet& file_set, QX_TxnFileEntry& entry) override;
  // Reads fieldCount fields after the type name, then the file set.
  void SerializeIn(QX_Status& status, QX_Txn& txn, size_t field_count, int32_t window = 5000);

  std::vector<std::string> fields;
  std::map<std::string, std::string> localPaths;
  std::vector<std::string> offeredNames;

 protected:
  bool WriteFields(Writer& writer) override;
};

// The serialised form, asked for in slices of piece bytes.
std::string SerializeAll(QX_Txn& txn, int32_t piece);
// The bytes as a transaction received from the block layer (owns its packet).
QX_Txn* ReceivedTxn(const std::string& bytes);
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool FileExists(const std::string& path);
std::string PseudoRandomText(size_t size, uint32_t seed);
