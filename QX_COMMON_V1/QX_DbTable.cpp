/*
 * Holds what tables share: the process-wide list of open tables, the unique id field, the reading
 * of key fields for the indexes, and the update and delete of records. A change goes to the stored
 * record first, then to the key cache and last to the indexes, with the status checked between the
 * steps. Records are found by a binary search over their unique ids, behind the index rows that
 * take the first positions.
 */
#include "QX_DbTable.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_Db.h"
#include "QX_DbFailure.h"
#include "QX_DbIndexLookup.h"
#include "QX_DbUtility.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_Record.h"
#include "QX_SchemaFieldSimple.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <algorithm>

namespace {

// The open-table list: not owning, with its own lock.
QX_PtrArrayT<QX_DbTable>& OpenTables() {
  // Built at the first call, so a table created during static initialization finds the list ready.
  static QX_PtrArrayT<QX_DbTable> list(false);
  return list;
}

}  // namespace

QX_DbTable::QX_DbTable() : mIndexColl(this) {
  QX_MutexLock<QX_PtrArray> guard(OpenTables());
  OpenTables().Add(this);
}

// The list holds bare pointers, so a table must leave it before its memory goes. Taking the lock
// here makes the destructor wait for a walk such as the one in FindOpenTable.
QX_DbTable::~QX_DbTable() {
  QX_MutexLock<QX_PtrArray> guard(OpenTables());
  OpenTables().Remove(this);
}

// One field object serves all tables: GetUniqueId and SetUniqueId both ask a record for its id by
// this object.
QX_SchemaFieldSimple& QX_DbTable::UniqueIdField() {
  static QX_SchemaFieldSimple field(QXDB_UNIQUE_ID_FIELD, "QX_DbTable_UniqueId", QXFT_UINT32, QX_FieldValue::Create);
  return field;
}

uint32_t QX_DbTable::GetUniqueId(QX_Record* record) {
  QX_FieldValue* field = record->FieldBySchemaField(&UniqueIdField(), false);
  QX_ASSERT(field != NULL);
  // A record that carries no id gives 0.
  return field ? field->GetUInt32() : 0;
}

void QX_DbTable::SetUniqueId(QX_Record* record, uint32_t unique_id) {
  record->FieldBySchemaField(&UniqueIdField(), true)->SetUInt32(unique_id);
}

QX_Ref<QX_DbTable> QX_DbTable::FindOpenTable(QX_TableCreate* table_create) {
  QX_PtrArrayT<QX_DbTable>& list = OpenTables();
  // Held for the whole walk: a table being destroyed cannot leave the list meanwhile, so each
  // pointer read from it can still be asked for a reference.
  QX_MutexLock<QX_PtrArray> guard(list);
  for (int32_t i = 0; i < list.Count(); i++) {
    QX_DbTable* table = list.GetAt(i);
    // A table whose last reference is going is skipped, never revived.
    if (!table->TryAddRef()) continue;
    QX_Ref<QX_DbTable> ref(table);
    // Gives back the reference TryAddRef took; ref holds its own by now and keeps the table alive
    // during Matches.
    table->Release();
    if (table->Matches(table_create)) return ref;
  }
  return QX_Ref<QX_DbTable>();
}

// Lets a caller hold the list over several steps; each call needs its UnlockOpenTables.
void QX_DbTable::LockOpenTables() { OpenTables().Lock(); }

void QX_DbTable::UnlockOpenTables() { OpenTables().Unlock(); }

int32_t QX_DbTable::OpenTableCount() {
  QX_MutexLock<QX_PtrArray> guard(OpenTables());
  return OpenTables().Count();
}

// True only when rows were asked for and made: with create false it returns false and leaves the
// status alone.
bool QX_DbTable::CreateIndexRows(QX_Status& status, bool create) {
  if (!create) return false;
  mIndexColl.CreateRows(status);
  return CheckStatus(status);
}

// Collects the key fields of all indexes once, each field a single time in order of first
// appearance: indexes on (A, B) and (B, C) give A, B, C. The cache needs this list before it can
// take or encode keys.
void QX_DbTable::EnsureKeyFields() {
  if (mKeyCache.HasKeyFields()) return;
  std::vector<const QX_SchemaField*> fields;
  auto add = [&fields](const QX_DbIndex* index) {
    const QX_SchemaField* keys[QX_DbIndex::kMaxKeys];
    const int32_t count = index->GetKeyFields(keys, QX_DbIndex::kMaxKeys);
    for (int32_t k = 0; k < count; k++)
      if (std::find(fields.begin(), fields.end(), keys[k]) == fields.end()) fields.push_back(keys[k]);
  };
  for (int32_t i = 0; i < mIndexColl.Count(); i++) {
    const QX_DbIndex* index = mIndexColl.GetAt(i);
    add(index);
    // A lookup index has indexes of its own below it, whose keys count too.
    if (!index->IsType(QX_DbIndexLookup::GetStaticType())) continue;
    const QX_DbIndexLookup* lookup = static_cast<const QX_DbIndexLookup*>(index);
    for (int32_t place = 0; place < lookup->RowCount(); place++) add(lookup->SubIndex(place));
  }
  mKeyCache.SetKeyFields(fields);
}

QX_Ref<QX_Record> QX_DbTable::KeyRecord(QX_Status& status, uint32_t unique_id, bool missing_ok) {
  EnsureKeyFields();
  // An absent record is no error here: the result is unset and the status stays as it was, which
  // tells this case from a failed read.
  if (missing_ok && !HoldsRecord(unique_id)) return QX_Ref<QX_Record>();
  // Only the key fields are made: most of a record's fields are no key.
  QX_Ref<QX_Record> stored(QX_NEW QX_Record(this));
  RecordReadFields(status, unique_id, stored.Get(), mKeyCache.KeyFields());
  if (!status.Ok()) return QX_Ref<QX_Record>();
  mKeyCache.Put(StructureGeneration(), unique_id, stored.Get());
  return stored;
}

// With keep, the key fields of all indexes are read, so that the key kept in the cache serves any
// of them. Without it only the fields of the given index are read, and the partial key goes to the
// caller alone.
bool QX_DbTable::ProbeKey(QX_Status& status, uint32_t unique_id, const QX_DbIndex* index, bool keep, QX_DbKey& key) {
  EnsureKeyFields();
  // Taken before the read, so the key is kept under the generation in force when the read began.
  const uint32_t generation = StructureGeneration();
  QX_Ref<QX_Record> stored;
  if (keep) {
    stored = QX_NEW QX_Record(this);
    RecordReadFields(status, unique_id, stored.Get(), mKeyCache.KeyFields());
  } else {
    stored = ReadKeyFields(status, unique_id, index);
  }
  if (!status.Ok() || !stored.IsSet()) return false;
  mKeyCache.Layout().Encode(stored.Get(), key);
  if (keep) mKeyCache.Keep(generation, unique_id, key);
  return true;
}

QX_Ref<QX_Record> QX_DbTable::ReadKeyFields(QX_Status& status, uint32_t unique_id, const QX_DbIndex* index) {
  const QX_SchemaField* keys[QX_DbIndex::kMaxKeys];
  // Both arguments are evaluated before the vector copies from them, so GetKeyFields has filled
  // the array by then.
  const std::vector<const QX_SchemaField*> fields(keys, keys + index->GetKeyFields(keys, QX_DbIndex::kMaxKeys));
  QX_Ref<QX_Record> stored(QX_NEW QX_Record(this));
  RecordReadFields(status, unique_id, stored.Get(), fields);
  return status.Ok() ? stored : QX_Ref<QX_Record>();
}

void QX_DbTable::KeepKeys(QX_Record* record) {
  EnsureKeyFields();
  mKeyCache.Put(StructureGeneration(), GetUniqueId(record), record);
}

// Tells a record that is merely absent from one that an index still names. Only the second case is
// logged and turned into damage; an Ok status returns at once, so the caller must set its failure
// first.
void QX_DbTable::TellMissing(QX_Status& status, uint32_t unique_id) {
  if (status.Ok() || !mIndexColl.NamesRecord(static_cast<int32_t>(unique_id))) return;
  QXU_Log("*** Table '%s': an index of the file names record %lu, which its record list lacks: the file is damaged ***",
          mSchemaTable ? mSchemaTable->Name().c_str() : "", static_cast<unsigned long>(unique_id));
  QX_DbFailure::TakeAsDamage(status);
  CheckStatus(status);
}

void QX_DbTable::EnsureFields(QX_Record* record) { record->HoldEveryField(mSchemaTable); }

void QX_DbTable::RecordFromBytes(QX_Status& status, QX_Record* record, const QX_Buffer& bytes,
                                 const std::vector<const QX_SchemaField*>* only) {
  // The general text is set only when the decoder failed without an error of its own, so a more
  // exact one is not overwritten.
  if (!QX_DbUtility::RecordFromBytes(status, mSchemaTable, record, bytes.Data(), bytes.Data() + bytes.Length(),
                                     nullptr, only) &&
      status.Ok())
    status.SetDesc(QXU_Format("A record of table '%s' is damaged.", mSchemaTable->Name().c_str()));
}

int32_t QX_DbTable::RecordSize(QX_Record* record) { return QX_DbUtility::RecordSize(mSchemaTable, record); }

bool QX_DbTable::RecordToBytes(QX_Buffer& buffer, QX_Record* record) {
  return QX_DbUtility::RecordToBuffer(mSchemaTable, record, buffer);
}

void QX_DbTable::Delete(QX_Status& status, QX_Record* record) {
  QX_ASSERT(record->FieldBySchemaField(&UniqueIdField(), false) != NULL);
  if (!status.Ok() || !record->FieldBySchemaField(&UniqueIdField(), false)) return;
  // Comes first: when the record cannot be removed, its cached keys and index entries stay as they
  // are.
  RecordDeleteById(status, GetUniqueId(record));
  if (!CheckStatus(status)) return;
  ForgetKeys(GetUniqueId(record));
  mIndexColl.RecordDelete(status, record);
  CheckStatus(status);
}

void QX_DbTable::Update(QX_Status& status, QX_Record* record) {
  QX_ASSERT(record->FieldBySchemaField(&UniqueIdField(), false) != NULL);
  if (!status.Ok() || !record->FieldBySchemaField(&UniqueIdField(), false)) return;
  const uint32_t unique_id = GetUniqueId(record);
  const int32_t position = FindRecIdx(status, unique_id);
  if (!CheckStatus(status)) return;
  if (position == -1) {
    // Set before TellMissing, which does nothing while the status is Ok.
    status.SetDesc("QX_DbTable::Update() failed as existing record not found.");
    TellMissing(status, unique_id);
    return;
  }
  // Fields the caller left out keep their stored values.
  QX_Ref<QX_Record> stored(QX_NEW QX_Record(this));
  // Serves twice: it fills the fields the caller left out, and it gives RecordUpdate the old
  // values to set against the new ones.
  RecordRead(status, unique_id, stored.Get());
  if (status.Ok()) {
    for (QX_SchemaFieldIter it = mSchemaTable->FieldIter(); !it.Eof(); it.Next()) {
      if (record->FieldBySchemaField(it.Current(), false)) continue;
      QX_FieldValue* from = stored->FieldBySchemaField(it.Current(), false);
      QX_FieldValue* to = record->FieldBySchemaField(it.Current(), true);
      if (from && to) to->Assign(*from);
    }
  }
  // Measured after the merge, since the filled-in fields count as well. The copy below takes this
  // many bytes from the encoded buffer, so RecordSize and RecordToBytes must agree.
  const int32_t size = RecordSize(record);
  QX_Buffer bytes;
  // Encoding comes before the resize, so a record that cannot be encoded leaves the stored one at
  // its size.
  if (!RecordToBytes(bytes, record)) {
    status.SetDesc(QXU_Format("*** A record of table '%s' could not be encoded ***", mSchemaTable->Name().c_str()));
    CheckStatus(status);
    return;
  }
  QX_Ref<QX_DbMemRecord> mem_record;
  NewMemRecord(mem_record);
  MemRecordResize(status, position, size, mem_record.Get());
  if (!CheckStatus(status)) return;
  MemRecordCopy(status, mem_record->Data(), 0, bytes.Data(), size);
  if (!CheckStatus(status)) return;
  MemRecordWrite(status, position, mem_record.Get());
  if (!CheckStatus(status)) return;
  // Only after the write has succeeded, so the cache never gets keys from a write that failed. The
  // merge above has given the record its key fields.
  KeepKeys(record);
  mIndexColl.RecordUpdate(status, stored.Get(), record);
  CheckStatus(status);
}

int32_t QX_DbTable::FindRecIdx(QX_Status& status, uint32_t unique_id) {
  const int32_t count = RecordCount(status);
  if (!CheckStatus(status)) return -1;
  const int32_t first = IndexRows();
  // Index rows take the first positions. With 10 rows in all and 3 of them for indexes, positions
  // 3 to 9 are searched; with only the 3 there is no record to find.
  if (count <= first) return -1;
  return FindRecIdxRange(status, unique_id, first, count - 1);
}

// Needs the unique ids to ascend with the position. The n positions from lo on are those still
// possible. For 3 to 9, n is 7 and mid is 6: a smaller id leaves 3 to 5, a larger one 7 to 9. The
// result -1 stands for a missing id and for a failed read alike; the status tells them apart.
int32_t QX_DbTable::FindRecIdxRange(QX_Status& status, uint32_t unique_id, int32_t first, int32_t last) {
  QX_ASSERT(first <= last);
  int32_t lo = first;
  int32_t n = last - first + 1;
  while (n >= 2) {
    const int32_t mid = lo + (n % 2 ? n / 2 : n / 2 - 1);
    const uint32_t probe = RecordUniqueId(status, mid);
    if (!status.Ok()) return -1;
    if (probe == unique_id) return mid;
    if (unique_id < probe) {
      n = n % 2 ? n / 2 : n / 2 - 1;
    } else {
      lo = mid + 1;
      n = n / 2;
    }
  }
  // Two positions are probed at the lower one, so an id below it leaves none.
  if (n < 1) return -1;
  const uint32_t probe = RecordUniqueId(status, lo);
  return status.Ok() && probe == unique_id ? lo : -1;
}

bool QXU_CheckDatabasesClosed() {
  const int32_t databases = QX_Db::OpenCount();
  QX_PtrArrayT<QX_DbTable>& tables = OpenTables();
  if (databases == 0 && tables.Count() == 0) {
    QXU_Log("QXU_CheckDatabasesClosed() returned positive result.");
    return true;
  }
  QXU_Log("*** CheckDatabasesAllClosed() detected '%d' databases and '%d' tables open ***", databases, tables.Count());
  int32_t cached, dirty;
  QX_Db::CacheStats(cached, dirty);
  QXU_Log("   There were '%d' slots in cache of which '%d' were unwritten to datafile(s).", cached, dirty);
  int32_t empty = 0, no_schema = 0;
  for (int32_t i = 0; i < tables.Count(); i++) {
    QX_DbTable* table = tables.GetAt(i);
    // A table's name comes from its schema, so entries without a table or a schema can only be
    // counted.
    if (!table)
      empty++;
    else if (!table->SchemaTable())
      no_schema++;
    else
      QXU_Log("   Table '%s' detected as open.", table->SchemaTable()->Name().c_str());
  }
  if (empty > 0 || no_schema > 0) QXU_Log("   Empty table count '%d', empty schema table count '%d'", empty, no_schema);
  return false;
}
