/*
 * Derives the static definitions of three schemas from one set of master rows and loads them into
 * the global schema objects. Each master row carries a bit mask of the schemas that hold it, and
 * the Derive functions pick the rows with the wanted bit into arrays that end in a terminator row.
 * The assertions between these steps check at compile time that orders, fields, keys and indexes
 * agree, so a bad row stops the build. AP_SchemaInit then passes the finished arrays to the schema
 * builders at run time.
 */
#include "AP_Schema.h"

#include "AP_SchemaControlTables.h"
#include "AP_SchemaDefs.h"
#include "AP_SchemaIndexRows.h"
#include "AP_SchemaItemTables.h"
#include "AP_SchemaListTables.h"
#include "AP_SchemaRows.h"
#include "AP_SchemaTxnTables.h"
#include "AP_SchemaXmlRows.h"
#include "AP_TableCreate.h"
#include "QX_SchemaStatic.h"

#include <array>
#include <cstddef>

QX_Schema PdaSchema;
QX_Schema UsrSchema;
QX_XmlSchema SvrSchema;

namespace {

// Pairs a row array with its length, so that arrays of different sizes can stand together in one
// list.
template <typename Row>
struct RowList {
  const Row* rows;
  size_t count;
};

template <typename Row, size_t N>
constexpr RowList<Row> ListOf(const Row (&rows)[N]) {
  return {rows, N};
}

constexpr RowList<AP_TableRow> kTableLists[] = {
    ListOf(kControlTableRows), ListOf(kListTableRows), ListOf(kItemTableRows), ListOf(kTxnTableRows)};
constexpr RowList<AP_FieldRow> kFieldLists[] = {
    ListOf(kControlFieldRows), ListOf(kListFieldRows), ListOf(kItemFieldRows), ListOf(kTxnFieldRows)};
constexpr RowList<AP_KeyRow> kKeyLists[] = {ListOf(kListKeyRows), ListOf(kItemKeyRows), ListOf(kTxnKeyRows)};

// Table order of each schema. Merges walk the tables in this order: lists
// before items, items before customers, headers before their lines; and a
// key relation's parent table always comes first.
constexpr int16_t kPdaUsrTableOrder[] = {
    100,  280,  290,  300,  480,  600,  1100, 1300, 1700, 2100, 2300, 2500, 5500, 5900, 6100, 6300,
    6500, 6700, 1500, 7100, 6900, 4100, 4300, 4500, 4700, 5100, 5300, 3700, 3900, 2900, 3000, 3500,
    4900, 1900, 3100, 3300, 7150, 7200, 7300, 7500, 7700, 7900, 8100, 8300, 8500, 8700, 8900};
// Differs from the device and user order only near its start: 280, 290 and 600 are left out, and
// 900, 500 and 700 come in.
constexpr int16_t kSvrTableOrder[] = {
    100,  300,  480,  900,  500,  700,  1100, 1300, 1700, 2100, 2300, 2500, 5500, 5900, 6100, 6300,
    6500, 6700, 1500, 7100, 6900, 4100, 4300, 4500, 4700, 5100, 5300, 3700, 3900, 2900, 3000, 3500,
    4900, 1900, 3100, 3300, 7150, 7200, 7300, 7500, 7700, 7900, 8100, 8300, 8500, 8700, 8900};

// Returns the first row with this id, or null when no list has it; the checks below test for null
// before DeriveTables relies on a match.
constexpr const AP_TableRow* FindTableRow(int32_t id) {
  for (const RowList<AP_TableRow>& list : kTableLists) {
    for (size_t i = 0; i < list.count; ++i) {
      if (list.rows[i].id == id) return &list.rows[i];
    }
  }
  return nullptr;
}

// How many rows of the lists the schema holds.
template <typename Row, size_t L>
constexpr size_t CountIn(const RowList<Row> (&lists)[L], uint8_t schema) {
  size_t count = 0;
  for (const RowList<Row>& list : lists) {
    for (size_t i = 0; i < list.count; ++i) count += (list.rows[i].in & schema) != 0;
  }
  return count;
}

template <size_t N>
constexpr bool OrderMatchesTables(const int16_t (&order)[N], uint8_t schema) {
  // N is the length of the order, so a new table row with this schema's bit fails here until its
  // id is added to the order as well.
  if (CountIn(kTableLists, schema) != N) return false;
  for (size_t i = 0; i < N; ++i) {
    const AP_TableRow* row = FindTableRow(order[i]);
    if (!row || !(row->in & schema)) return false;
  }
  return true;
}
static_assert(OrderMatchesTables(kPdaUsrTableOrder, AP_P), "device table order misses or adds a table");
// Device and user share one order, so a table given to just one of them fails one of these two
// assertions.
static_assert(OrderMatchesTables(kPdaUsrTableOrder, AP_U), "user table order misses or adds a table");
static_assert(OrderMatchesTables(kSvrTableOrder, AP_S), "company table order misses or adds a table");

// A schema's fields and key relations must lie in tables that schema holds.
template <typename Row, size_t L>
constexpr bool LieInHeldTables(const RowList<Row> (&lists)[L], uint8_t schema) {
  for (const RowList<Row>& list : lists) {
    for (size_t i = 0; i < list.count; ++i) {
      const AP_TableRow* table = FindTableRow(list.rows[i].table);
      // Rows outside the schema pass whatever their table is; only a held row needs a held table.
      if ((list.rows[i].in & schema) && !(table && (table->in & schema))) return false;
    }
  }
  return true;
}
static_assert(LieInHeldTables(kFieldLists, AP_P) && LieInHeldTables(kFieldLists, AP_U) &&
                  LieInHeldTables(kFieldLists, AP_S),
              "a field names a table its schema does not hold");
// The device schema is not checked because it is built without key relations.
static_assert(LieInHeldTables(kKeyLists, AP_U) && LieInHeldTables(kKeyLists, AP_S),
              "a key relation names a table its schema does not hold");

// Table names live in fixed rows of 26 characters with their NUL.
constexpr bool TableNamesFit() {
  for (const RowList<AP_TableRow>& list : kTableLists) {
    for (size_t i = 0; i < list.count; ++i) {
      size_t length = 0;
      while (list.rows[i].name[length]) ++length;
      // The length excludes the NUL, so 25 characters are the most that fit in 26. AP_TableDefOf
      // copies up to the NUL without a bound of its own and depends on this limit.
      if (length == 0 || length >= sizeof SchemaTableDef::name) return false;
    }
  }
  return true;
}
static_assert(TableNamesFit(), "a table name is empty or too long for its row");

template <size_t N>
constexpr std::array<SchemaTableDef, N + 1> DeriveTables(const int16_t (&order)[N], QX_TableCreateFn create) {
  std::array<SchemaTableDef, N + 1> defs{};
  for (size_t i = 0; i < N; ++i) {
    // The order array, not the order of the master rows, decides where a table stands.
    defs[i] = AP_TableDefOf(*FindTableRow(order[i]), create);
  }
  return defs;  // the last row's empty name ends the array
}

// N must be the CountIn result for the same schema: a larger N would leave zeroed rows ahead of
// the terminator. Fields keep the order of the master lists, whatever the table order says.
template <size_t N>
constexpr std::array<SchemaFieldDef, N + 1> DeriveFields(uint8_t schema) {
  std::array<SchemaFieldDef, N + 1> defs{};
  size_t n = 0;
  for (const RowList<AP_FieldRow>& list : kFieldLists) {
    for (size_t i = 0; i < list.count; ++i) {
      const AP_FieldRow& row = list.rows[i];
      if (!(row.in & schema)) continue;
      defs[n++] = AP_FieldDefOf(row);
    }
  }
  // The end mark for fields is table id -1, unlike the zeroed last row that ends tables and keys.
  defs[N].tableId = -1;
  return defs;
}

// Relations go in the schema's table order, which puts every parent before
// the relations that name it. Only the company schema knows host keys.
template <size_t N, size_t T>
constexpr std::array<KeyRelationDef, N + 1> DeriveKeys(const int16_t (&order)[T], uint8_t schema) {
  std::array<KeyRelationDef, N + 1> defs{};
  size_t n = 0;
  for (size_t t = 0; t < T; ++t) {
    for (const RowList<AP_KeyRow>& list : kKeyLists) {
      for (size_t i = 0; i < list.count; ++i) {
        const AP_KeyRow& row = list.rows[i];
        // Scanning all key rows once per table groups the relations by table order; within one
        // table they keep their master order.
        if (row.table != order[t] || !(row.in & schema)) continue;
        defs[n++] = {row.key, schema == AP_S ? row.host : int16_t(0), row.parent};
      }
    }
  }
  return defs;  // the last row's key 0 ends the array
}

// A relation may only name a parent at a lower index, so one that names itself fails too.
template <size_t N>
constexpr bool ParentsComeFirst(const std::array<KeyRelationDef, N>& defs) {
  for (size_t i = 0; i < N; ++i) {
    // Parent 0 means no parent, which also lets the zeroed terminator row pass.
    if (defs[i].parent == 0) continue;
    bool found = false;
    for (size_t j = 0; j < i && !found; ++j) found = defs[j].key == defs[i].parent;
    if (!found) return false;
  }
  return true;
}

constexpr auto kPdaTableDefs = DeriveTables(kPdaUsrTableOrder, AP_PdaTableCreate);
constexpr auto kUsrTableDefs = DeriveTables(kPdaUsrTableOrder, AP_UsrTableCreate);
constexpr auto kSvrTableDefs = DeriveTables(kSvrTableOrder, AP_SvrTableCreate);
// The array size and the filter must use the same schema bit, here AP_P in both places.
constexpr auto kPdaFieldDefs = DeriveFields<CountIn(kFieldLists, AP_P)>(AP_P);
constexpr auto kUsrFieldDefs = DeriveFields<CountIn(kFieldLists, AP_U)>(AP_U);
constexpr auto kSvrFieldDefs = DeriveFields<CountIn(kFieldLists, AP_S)>(AP_S);
constexpr auto kUsrKeyDefs = DeriveKeys<CountIn(kKeyLists, AP_U)>(kPdaUsrTableOrder, AP_U);
constexpr auto kSvrKeyDefs = DeriveKeys<CountIn(kKeyLists, AP_S)>(kSvrTableOrder, AP_S);
static_assert(ParentsComeFirst(kUsrKeyDefs) && ParentsComeFirst(kSvrKeyDefs),
              "a key relation names a parent that is not defined before it");

// Each index row's key, flag and source must exist in every schema whose
// creator adds it: the key and flag fields in its table, the source among
// the table's indexes that schema adds before it.
constexpr bool SchemaHoldsField(int16_t table, int16_t id, uint8_t schema) {
  for (const RowList<AP_FieldRow>& list : kFieldLists) {
    for (size_t i = 0; i < list.count; ++i) {
      const AP_FieldRow& field = list.rows[i];
      if (field.table == table && field.id == id && (field.in & schema)) return true;
    }
  }
  return false;
}

constexpr bool IndexRowsNameHeldFields() {
  for (size_t i = 0; i < sizeof kIndexRows / sizeof kIndexRows[0]; ++i) {
    const AP_IndexRow& row = kIndexRows[i];
    // A row is tested once for each schema in its mask, so an AP_PUS row must hold in all three.
    for (uint8_t schema : {uint8_t(AP_P), uint8_t(AP_U), uint8_t(AP_S)}) {
      if (!(row.in & schema)) continue;
      const AP_TableRow* table = FindTableRow(row.table);
      if (!table || !(table->in & schema)) return false;
      for (int16_t key : row.keys) {
        // Key 0 is an unused slot and is skipped, but the first slot must be filled.
        if (key && !SchemaHoldsField(row.table, key, schema)) return false;
      }
      if (row.keys[0] == 0) return false;
      if (row.active && !SchemaHoldsField(row.table, row.active, schema)) return false;
      bool earlier_source = row.source == 0;
      for (size_t j = 0; j < i && !earlier_source; ++j) {
        // Lookup 1970 of table 1900 has source 1909 and mask AP_PU, so an earlier row 1909 of that
        // table must carry both the device and the user bit. A source held by only one of them
        // would fail for the other.
        earlier_source = kIndexRows[j].table == row.table && kIndexRows[j].id == row.source &&
                         (kIndexRows[j].in & schema);
      }
      if (!earlier_source) return false;
    }
  }
  return true;
}
static_assert(IndexRowsNameHeldFields(), "an index names a field or source index its schema does not hold");

// A tag row naming a missing field, or a field's second row, fails an
// assertion while the schema is built.
constexpr bool XmlRowsNameCompanyTables() {
  // The walk has no count and relies on a closing row with table id 0.
  for (const XmlTableDef* row = kSvrXmlTableDefs; row->tableId != 0; ++row) {
    const AP_TableRow* table = FindTableRow(row->tableId);
    if (!table || !(table->in & AP_S)) return false;
  }
  return true;
}
static_assert(XmlRowsNameCompanyTables(), "a qbXML message row names a table the company schema lacks");

}  // namespace

void AP_SchemaInit() {
  // The device schema gets no key relations, hence the null last argument.
  QX_SchemaStatic::Build(PdaSchema, kPdaTableDefs.data(), kPdaFieldDefs.data(), nullptr);
  QX_SchemaStatic::Build(UsrSchema, kUsrTableDefs.data(), kUsrFieldDefs.data(), kUsrKeyDefs.data());
  // The company schema has its own Build, which also takes the XML table and field rows.
  SvrSchema.Build(kSvrTableDefs.data(), kSvrFieldDefs.data(), kSvrXmlTableDefs, kSvrXmlFieldDefs,
                  kSvrKeyDefs.data());
}
