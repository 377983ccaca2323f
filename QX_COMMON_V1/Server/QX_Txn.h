// One request or answer of the device link: the type name and the fields of
// a subclass, each followed by the field separator, optionally followed by a
// file set. A transaction is never built whole in memory: Length is known in
// advance and SerializeOut produces any slice of the serialised form.
#pragma once
#include "QX_Path.h"
#include "QX_String.h"

#include <cstdint>

class QX_Status;
class QX_TxnFileEntry;
class QX_TxnFileSet;

class QX_Txn {
 public:
  // Every serialised element goes through a writer: it skips the first
  // offset bytes of the form and stops once the output buffer is full.
  class Writer {
   public:
    Writer(int32_t offset, void* buffer, int32_t size);
    // A writer that only counts, so that a Length and its SerializeOut
    // cannot disagree.
    Writer();
    // Each returns true when the buffer is full, which ends the slice.
    bool Bytes(const char* data, int32_t length);
    bool Text(const QX_String& text) { return Bytes(text.c_str(), text.Length()); }
    bool Char(char ch) { return Bytes(&ch, 1); }
    // The text followed by the separator. A separator inside the text (an
    // error message, a QuickBooks text) would end the field early and shift
    // every later field, so it is written as kSeparatorStandIn.
    bool Field(const QX_String& text, char separator);
    // The first length bytes of a file as an element; the file is opened
    // only when part of them falls inside the slice.
    bool FileSlice(QX_Status& status, const QX_Path& path, int32_t length);
    bool Full() const { return !mCounting && mCursor == mEnd; }
    int32_t Written() const { return mCounting ? mCount : static_cast<int32_t>(mCursor - mStart); }
    // Bytes still to skip before the slice begins.
    int32_t Skip() const { return mSkip; }

   private:
    // Applies the skip to an element of length bytes: how many of them go
    // into the buffer now, from which of its bytes on.
    int32_t Take(int32_t length, int32_t& from);

    bool mCounting;
    int32_t mCount;
    int32_t mSkip;
    char* mStart;
    char* mCursor;
    char* mEnd;
  };

  static const char kFieldSep = '|';
  static const char kRecordSep = '\n';
  static const char kSeparatorStandIn = '/';

  explicit QX_Txn(int32_t type_id = 1) : mTypeId(type_id) {}
  virtual ~QX_Txn();
  QX_Txn(const QX_Txn&) = delete;
  QX_Txn& operator=(const QX_Txn&) = delete;

  virtual bool IsPktBuf() { return false; }
  virtual void Type(QX_Status& status, QX_String& name);
  virtual void Type(QX_String& name) = 0;
  virtual int32_t Length() = 0;
  // Writes bytes offset .. offset + size - 1 of the serialised form, as many
  // as exist; the count written.
  virtual int32_t SerializeOut(QX_Status& status, int32_t offset, void* buffer, int32_t size) = 0;
  // Asked for every file that arrives with the transaction: sets the entry's
  // local path, or leaves it empty so that the bytes are read past.
  virtual void ReceivedFilePath(QX_Status& status, QX_TxnFileSet& file_set, QX_TxnFileEntry& entry);

  char FieldSep() const { return kFieldSep; }
  char RecordSep() const { return kRecordSep; }
  int32_t TypeId() const { return mTypeId; }

 private:
  int32_t mTypeId;
};
