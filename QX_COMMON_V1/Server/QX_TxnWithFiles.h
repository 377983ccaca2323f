// Base of the device messages: a transaction of type id 2 whose fields a
// subclass writes once, for both its length and its bytes, followed for the
// messages that carry files by the attached-file set.
#pragma once
#include "QX_Txn.h"
#include "QX_TxnFileSet.h"

class QX_TxnWithFiles : public QX_Txn {
 public:
  explicit QX_TxnWithFiles(bool carries_files) : QX_Txn(2), mCarriesFiles(carries_files), mFileSet(*this) {}

  int32_t Length() override;
  int32_t SerializeOut(QX_Status& status, int32_t offset, void* buffer, int32_t size) override;

  // Attaches a local file under the name it travels by.
  void AddFile(QX_Status& status, const QX_Path& local_path, const QX_String& transfer_name);
  QX_TxnFileSet& FileSet() { return mFileSet; }

 protected:
  // Every field in wire order; true when the writer is full.
  virtual bool WriteFields(Writer& writer) = 0;
  // Text fields as the device reads them.
  bool Field(Writer& writer, const QX_String& text) { return writer.Field(text, FieldSep()); }
  bool LongField(Writer& writer, int32_t value);
  bool FlagField(Writer& writer, bool flag) { return Field(writer, QX_String(flag ? "1" : "0")); }

 private:
  bool mCarriesFiles;

 protected:
  QX_TxnFileSet mFileSet;
};
