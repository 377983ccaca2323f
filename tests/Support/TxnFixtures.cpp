/*
 * Serialises transactions to bytes and reads them back, with small file helpers beside.
 * SerializeAll collects the bytes, ReceivedTxn puts bytes into a memory packet and wraps it as a
 * transaction, and TestTxn::SerializeIn reads the type name and fields in the order WriteFields
 * writes them, then the file set.
 */
#include "TxnFixtures.h"

#include "QX_PktBufMem.h"
#include "QX_Status.h"
#include "QX_TxnFileEntry.h"
#include "QX_TxnPktBuf.h"
#include "QX_TxnReader.h"
#include "SampleData.h"

#include <fstream>
#include <sstream>

void TestTxn::ReceivedFilePath(QX_Status&, QX_TxnFileSet&, QX_TxnFileEntry& entry) {
  std::string name = entry.mName.c_str();
  offeredNames.push_back(name);
  // The name is recorded whether or not it is listed; for an unlisted one mLocalPath stays as it
  // was.
  auto found = localPaths.find(name);
  if (found != localPaths.end()) entry.mLocalPath = found->second.c_str();
}

void TestTxn::SerializeIn(QX_Status& status, QX_Txn& txn, size_t field_count, int32_t window) {
  QX_TxnReader reader(txn);
  QX_String text;
  // This first ReadField takes the type name, which is read past without being compared.
  if (!reader.Init(status, window) || !reader.ReadField(status, text)) return;
  fields.clear();
  for (size_t i = 0; i < field_count; ++i) {
    if (!reader.ReadField(status, text)) return;
    fields.push_back(text.c_str());
  }
  mFileSet.SerializeIn(status, reader);
}

bool TestTxn::WriteFields(Writer& writer) {
  // A true from Field stops the writing at once and is passed on to the caller.
  if (Field(writer, "TEST_TXN")) return true;
  for (const std::string& field : fields)
    if (Field(writer, field.c_str())) return true;
  return false;
}

std::string SerializeAll(QX_Txn& txn, int32_t piece) {
  QX_Status status;
  std::string out;
  std::vector<char> buffer(static_cast<size_t>(piece));
  for (;;) {
    // The bytes gathered so far give the next offset: 10 bytes with piece 4 are asked for at 0, 4
    // and 8, then at 10, where a result of 0 ends the loop.
    int32_t n = txn.SerializeOut(status, static_cast<int32_t>(out.size()), buffer.data(), piece);
    if (n <= 0 || !status.Ok()) break;
    out.append(buffer.data(), static_cast<size_t>(n));
  }
  return out;
}

QX_Txn* ReceivedTxn(const std::string& bytes) {
  QX_PktBufMem* pkt = new QX_PktBufMem(static_cast<int32_t>(bytes.size()));
  QX_Status status;
  pkt->Open(status);
  pkt->Write(status, 0, bytes.data(), static_cast<int32_t>(bytes.size()));
  return new QX_TxnPktBuf(pkt, true);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

std::string PseudoRandomText(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes = RandomBytes(size, seed);
  return std::string(bytes.begin(), bytes.end());
}
