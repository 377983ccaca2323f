#include "QX_DbIndexPrefixes.h"

#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_SchemaField.h"
#include "QX_String.h"

bool QX_DbIndexPrefixes::Orders(const QX_SchemaField* field) {
  if (!field || field->CreateFn() != &QX_FieldValue::Create) return false;
  switch (field->Type()) {
    case QXFT_STRING:
    case QXFT_INT32:
    case QXFT_UINT32:
    case QXFT_DATE:
    case QXFT_TIME:
    case QXFT_DATETIME:
      return true;
    default:
      return false;
  }
}

namespace {

// The eight bytes a prefix holds, filled in key order.
class PrefixBytes {
 public:
  bool Full() const { return mUsed == 8; }
  int Used() const { return mUsed; }
  // False once a byte found no room.
  bool Whole() const { return !mCut; }
  void Put(unsigned byte) {
    if (mUsed < 8) {
      mValue |= static_cast<uint64_t>(byte & 0xFF) << (56 - 8 * mUsed++);
    } else {
      mCut = true;
    }
  }
  uint64_t Value() const { return mValue; }

 private:
  uint64_t mValue = 0;
  int mUsed = 0;
  bool mCut = false;
};

// A text's characters folded to lower case, then a zero, which sorts before
// every character as the end of the shorter text does; false at a byte
// above 127 before the prefix is full. A separator, when given, becomes 1
// and every other character one more than itself, so that it sorts below
// them all: a segment ends before a longer one that starts as it does.
bool PutText(PrefixBytes& bytes, const char* text, char separator) {
  const unsigned char* c = reinterpret_cast<const unsigned char*>(text);
  for (; *c && !bytes.Full(); c++) {
    unsigned byte = *c;
    if (byte & 0x80) return false;
    if (byte - 'A' < 26u) byte += 'a' - 'A';
    if (separator) byte = byte == static_cast<unsigned char>(separator) ? 1 : byte + 1;
    bytes.Put(byte);
  }
  bytes.Put(*c);
  return true;
}

int BytesFor(uint64_t magnitude) {
  int n = 1;
  while (n < 8 && (magnitude >> (8 * n)) != 0) n++;
  return n;
}

// A number in order-keeping bytes: 0-63 in one byte (0x80 + n); larger ones
// as 0xC0 + the count of their bytes, then the bytes, high first; negative
// ones as 0x40 - the count of the bytes of -n-1, then those bytes inverted,
// so that a larger magnitude sorts lower.
void PutNumber(PrefixBytes& bytes, int64_t number) {
  if (number >= 0 && number < 64) {
    bytes.Put(0x80 + static_cast<unsigned>(number));
    return;
  }
  const uint64_t magnitude = number >= 0 ? static_cast<uint64_t>(number) : static_cast<uint64_t>(-(number + 1));
  const int n = BytesFor(magnitude);
  bytes.Put(number >= 0 ? 0xC0 + n : 0x40 - n);
  const uint64_t written = number >= 0 ? magnitude : ~magnitude;
  for (int i = n - 1; i >= 0; i--) bytes.Put(static_cast<unsigned>(written >> (8 * i)));
}

}  // namespace

bool QX_DbIndexPrefixes::PrefixOf(const QX_FieldValue* const* values, int32_t count, KeyPrefix& key,
                                  char separator) {
  PrefixBytes bytes;
  key.mask = ~uint64_t(0);
  bool ended = false;
  for (int32_t i = 0; i < count && !ended; i++) {
    const QX_FieldValue* value = values[i];
    if (!value) {
      // Only the leading fields were given.
      if (bytes.Used() == 0) return false;
      key.mask = ~uint64_t(0) << (64 - 8 * bytes.Used());
      break;
    }
    if (!Orders(value->SchemaField())) {
      if (i == 0) return false;
      key.prefix = bytes.Value();
      key.whole = false;
      return true;
    }
    switch (value->Type()) {
      case QXFT_STRING:
        if (!PutText(bytes, value->GetString().c_str(), separator)) return false;
        break;
      case QXFT_UINT32:
        PutNumber(bytes, value->GetUInt32());
        break;
      default:
        PutNumber(bytes, value->GetInt32());
        break;
    }
    ended = !bytes.Whole() || (bytes.Full() && i + 1 < count && values[i + 1]);
  }
  key.prefix = bytes.Value() & key.mask;
  key.whole = !ended;
  return true;
}

void QX_DbIndexPrefixes::Start(uint32_t generation) {
  Drop();
  mGeneration = generation;
  mBuilt = true;
  mStale.store(false);
}

void QX_DbIndexPrefixes::Add(int32_t id, bool known, uint64_t prefix) {
  mCount++;
  if (!known) {
    mPrefixes.Erase(id);
  } else if (uint64_t* kept = mPrefixes.Put(id)) {
    *kept = prefix;
  }
}

void QX_DbIndexPrefixes::Remove(int32_t id) {
  mCount--;
  mPrefixes.Erase(id);
}

void QX_DbIndexPrefixes::Consulted(int32_t decided, int32_t key_reads, int32_t count) {
  mDecided += decided;
  mAsked += decided + key_reads;
  if (mAsked < count || mAsked < kJudgedProbes) return;
  if (mDecided * 16 < mAsked) {
    Drop();
    mGivenUp = true;
  }
  mAsked = 0;
  mDecided = 0;
}

void QX_DbIndexPrefixes::Drop() {
  mPrefixes.Clear();
  mCount = 0;
  mBuilt = false;
  mUnhelped = 0;
}
