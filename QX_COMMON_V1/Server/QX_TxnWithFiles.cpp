/*
 * Produces length and bytes from the same WriteFields, once with a counting writer and once with a
 * real slice, so the two agree as long as the fields do not change in between. The file set
 * follows only if the fields left room in the writer.
 */
#include "QX_TxnWithFiles.h"

#include "QX_Assert.h"
#include "QX_Status.h"
#include "QX_StringUtility.h"

int32_t QX_TxnWithFiles::Length() {
  Writer counter;
  QX_Status status;
  if (!WriteFields(counter) && mCarriesFiles) mFileSet.SerializeOut(status, counter);
  return counter.Written();
}

int32_t QX_TxnWithFiles::SerializeOut(QX_Status& status, int32_t offset, void* buffer, int32_t size) {
  Writer writer(offset, buffer, size);
  if (!WriteFields(writer) && mCarriesFiles) mFileSet.SerializeOut(status, writer);
  return status.Ok() ? writer.Written() : 0;
}

void QX_TxnWithFiles::AddFile(QX_Status& status, const QX_Path& local_path, const QX_String& transfer_name) {
  QX_ASSERT(mCarriesFiles);
  mFileSet.AddFile(status, local_path, transfer_name);
}

bool QX_TxnWithFiles::LongField(Writer& writer, int32_t value) { return Field(writer, QXU_LongToString(value)); }
