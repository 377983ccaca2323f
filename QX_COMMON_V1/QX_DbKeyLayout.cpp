/*
 * Packs a record's key fields into one run of bytes and reads single fields back from it. The
 * constructor fixes a cell offset per field, and Encode and ValueAt both go by those offsets, so
 * the bytes have meaning only to the layout that wrote them. A field without a compact form stays
 * in the list with an empty cell and reads back as kOpaque.
 */
#include "QX_DbKeyLayout.h"

#include "QX_DbKey.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_SchemaField.h"

#include <cstring>

namespace {

int32_t CellBytes(QX_DbKeyValue::Kind kind) {
  switch (kind) {
    case QX_DbKeyValue::kWord:
    case QX_DbKeyValue::kText:
      return 4;
    case QX_DbKeyValue::kDouble:
      return 8;
    case QX_DbKeyValue::kFixed:
      return 9;
    case QX_DbKeyValue::kOpaque:
      break;
  }
  return 0;
}

template <class T>
void Put(uint8_t* at, T value) {
  // Cells are packed without padding, so an 8-byte value may start at an odd offset; memcpy avoids
  // a misaligned access.
  memcpy(at, &value, sizeof value);
}

template <class T>
T Get(const uint8_t* at) {
  T value;
  memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

QX_DbKeyLayout::QX_DbKeyLayout(const std::vector<const QX_SchemaField*>& fields) : mFields(fields) {
  for (const QX_SchemaField* field : fields) {
    const QX_DbKeyValue::Kind kind = QX_DbKeyValue::KindOf(field);
    QX_Ref<QX_FieldValue> fallback;
    // An opaque field gets no fallback, so Encode must check the kind before it calls value_of.
    if (kind != QX_DbKeyValue::kOpaque) fallback = field->CreateFn()(field);
    // The offset is the sum of the cells before it: a word, a fixed and a double lie at 0, 4 and
    // 13, and mCellBytes ends at 21.
    mCells.push_back(Cell{kind, mCellBytes, fallback});
    mCellBytes += CellBytes(kind);
  }
}

const QX_DbKeyLayout::Cell* QX_DbKeyLayout::CellOf(const QX_SchemaField* field) const {
  for (size_t i = 0; i < mFields.size(); i++)
    if (mFields[i] == field) return &mCells[i];
  return nullptr;
}

bool QX_DbKeyLayout::Holds(const QX_SchemaField* field) const {
  const Cell* cell = CellOf(field);
  return cell && cell->kind != QX_DbKeyValue::kOpaque;
}

void QX_DbKeyLayout::Encode(QX_Record* record, QX_DbKey& key) const {
  auto value_of = [this, record](size_t i) {
    const QX_FieldValue* given = record->FieldBySchemaField(mFields[i], false);
    return QX_DbKeyValue::Of(mCells[i].kind, given ? *given : *mCells[i].fallback);
  };
  // The texts' room is taken at once: every insert keeps its record's key.
  size_t length = static_cast<size_t>(mCellBytes);
  for (size_t i = 0; i < mFields.size(); i++)
    if (mCells[i].kind == QX_DbKeyValue::kText) length += strlen(value_of(i).mText) + 1;
  std::vector<uint8_t>& bytes = key.Bytes(this);
  bytes.reserve(length);
  bytes.assign(static_cast<size_t>(mCellBytes), 0);
  for (size_t i = 0; i < mFields.size(); i++) {
    const Cell& cell = mCells[i];
    if (cell.kind == QX_DbKeyValue::kOpaque) continue;
    const QX_DbKeyValue value = value_of(i);
    uint8_t* at = bytes.data() + cell.offset;
    switch (cell.kind) {
      case QX_DbKeyValue::kWord:
        Put(at, static_cast<uint32_t>(value.mNumber));
        break;
      case QX_DbKeyValue::kDouble:
        Put(at, value.mReal);
        break;
      case QX_DbKeyValue::kFixed:
        at[0] = value.mNoNumber ? 1 : 0;
        Put(at + 1, value.mNumber);
        break;
      case QX_DbKeyValue::kText: {
        const uint32_t offset = static_cast<uint32_t>(bytes.size());
        // The offset is written before the text is appended, as growing the vector could move the
        // cells. With 8 cell bytes, a first text "ab" lies at 8 and the next at 11.
        Put(at, offset);
        bytes.insert(bytes.end(), value.mText, value.mText + strlen(value.mText) + 1);
        break;
      }
      case QX_DbKeyValue::kOpaque:
        break;
    }
  }
}

QX_DbKeyValue QX_DbKeyLayout::ValueAt(const uint8_t* bytes, const QX_SchemaField* field) const {
  QX_DbKeyValue value;
  const Cell* cell = CellOf(field);
  if (!cell || !bytes) return value;
  const uint8_t* at = bytes + cell->offset;
  value.mKind = cell->kind;
  switch (cell->kind) {
    case QX_DbKeyValue::kWord:
      value.mNumber = Get<uint32_t>(at);
      break;
    case QX_DbKeyValue::kDouble:
      value.mReal = Get<double>(at);
      break;
    case QX_DbKeyValue::kFixed:
      value.mNoNumber = at[0] != 0;
      value.mNumber = Get<uint64_t>(at + 1);
      break;
    case QX_DbKeyValue::kText:
      // Counted from the key's start, so the offset still holds after the bytes are copied
      // elsewhere; the pointer is good only while these bytes live.
      value.mText = reinterpret_cast<const char*>(bytes + Get<uint32_t>(at));
      break;
    case QX_DbKeyValue::kOpaque:
      break;
  }
  return value;
}
