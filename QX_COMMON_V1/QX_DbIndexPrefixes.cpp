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

bool QX_DbIndexPrefixes::PrefixOf(const QX_FieldValue* value, uint64_t& prefix) {
  if (!value || !Orders(value->SchemaField())) return false;
  switch (value->Type()) {
    case QXFT_STRING: {
      // Bytes past the end count as zero, which sorts before every
      // character, as the end of the shorter text does.
      const QX_String text = value->GetString();
      const unsigned char* c = reinterpret_cast<const unsigned char*>(text.c_str());
      prefix = 0;
      for (int i = 0; i < 8; i++) {
        unsigned byte = *c ? *c++ : 0;
        if (byte & 0x80) return false;
        if (byte - 'A' < 26u) byte += 'a' - 'A';
        prefix |= static_cast<uint64_t>(byte) << (56 - 8 * i);
      }
      return true;
    }
    case QXFT_UINT32:
      prefix = static_cast<uint64_t>(value->GetUInt32()) << 32;
      return true;
    default:
      prefix = static_cast<uint64_t>(static_cast<uint32_t>(value->GetInt32()) ^ 0x80000000u) << 32;
      return true;
  }
}

void QX_DbIndexPrefixes::Start(uint32_t generation, int32_t count) {
  mEntries.clear();
  mEntries.reserve(static_cast<size_t>(count));
  mGeneration = generation;
  mBuilt = true;
  mStale.store(false);
  mUnhelped = 0;
}

void QX_DbIndexPrefixes::Insert(int32_t position, int32_t id, bool known, uint64_t prefix) {
  mEntries.insert(mEntries.begin() + position, MakeEntry(id, known, prefix));
}

void QX_DbIndexPrefixes::Remove(int32_t position) { mEntries.erase(mEntries.begin() + position); }

void QX_DbIndexPrefixes::Drop() {
  mEntries.clear();
  mEntries.shrink_to_fit();
  mBuilt = false;
  mUnhelped = 0;
}
