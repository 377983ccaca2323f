#include "AP_OldLayouts.h"

#include "AP_SchemaControlTables.h"
#include "AP_SchemaDefs.h"
#include "AP_TableCreate.h"
#include "QX_SchemaStatic.h"

#include <array>
#include <cstddef>

namespace {

constexpr int16_t kTablesA[] = {300};
constexpr int16_t kWithoutA[] = {346, 347, 356, 357, 378, 379, 387, 388, 412, 413, 414, 453, 454};
constexpr int16_t kTablesB[] = {300, 700};
constexpr int16_t kWithoutB[] = {356, 357, 378, 379, 387, 388, 412, 413, 414, 453, 454, 714, 715, 716, 717, 718};
constexpr int16_t kTablesC[] = {300, 100};
constexpr int16_t kWithoutC[] = {356, 357, 378, 379, 387, 388, 453, 454, 186, 187, 188, 189};

template <size_t N>
constexpr bool Holds(const int16_t (&ids)[N], int16_t id) {
  for (int16_t held : ids) {
    if (held == id) return true;
  }
  return false;
}

template <size_t T, size_t W>
constexpr bool InLayout(const AP_FieldRow& row, const int16_t (&tables)[T], const int16_t (&without)[W]) {
  return (row.in & AP_S) && Holds(tables, row.table) && !Holds(without, row.id);
}

template <size_t T, size_t W>
constexpr size_t CountFields(const int16_t (&tables)[T], const int16_t (&without)[W], int16_t table = 0) {
  size_t count = 0;
  for (const AP_FieldRow& row : kControlFieldRows) {
    count += InLayout(row, tables, without) && (!table || row.table == table);
  }
  return count;
}

template <size_t N, size_t T, size_t W>
constexpr std::array<SchemaFieldDef, N + 1> LayoutFields(const int16_t (&tables)[T], const int16_t (&without)[W]) {
  std::array<SchemaFieldDef, N + 1> defs{};
  size_t n = 0;
  for (const AP_FieldRow& row : kControlFieldRows) {
    if (InLayout(row, tables, without)) defs[n++] = AP_FieldDefOf(row);
  }
  defs[N].tableId = -1;
  return defs;
}

template <size_t T>
constexpr std::array<SchemaTableDef, T + 1> LayoutTables(const int16_t (&tables)[T]) {
  std::array<SchemaTableDef, T + 1> defs{};
  for (size_t i = 0; i < T; ++i) {
    for (const AP_TableRow& row : kControlTableRows) {
      if (row.id == tables[i]) defs[i] = AP_TableDefOf(row, AP_SvrTableCreate);
    }
  }
  return defs;  // the last row's empty name ends the array
}

constexpr auto kTableDefsA = LayoutTables(kTablesA);
constexpr auto kTableDefsB = LayoutTables(kTablesB);
constexpr auto kTableDefsC = LayoutTables(kTablesC);
constexpr auto kFieldDefsA = LayoutFields<CountFields(kTablesA, kWithoutA)>(kTablesA, kWithoutA);
constexpr auto kFieldDefsB = LayoutFields<CountFields(kTablesB, kWithoutB)>(kTablesB, kWithoutB);
constexpr auto kFieldDefsC = LayoutFields<CountFields(kTablesC, kWithoutC)>(kTablesC, kWithoutC);

// A field added to one of these tables later must be left out of every old
// layout here too; the counts make such an addition fail to build.
static_assert(CountFields(kTablesA, kWithoutA, 300) == 88, "layout A: UserConfig");
static_assert(CountFields(kTablesB, kWithoutB, 300) == 90, "layout B: UserConfig");
static_assert(CountFields(kTablesB, kWithoutB, 700) == 13, "layout B: QBCompany");
static_assert(CountFields(kTablesC, kWithoutC, 300) == 93, "layout C: UserConfig");
static_assert(CountFields(kTablesC, kWithoutC, 100) == 88, "layout C: Control");

}  // namespace

void AP_OldLayoutBuild(QX_Schema& schema, AP_OldLayout layout) {
  switch (layout) {
    case AP_LAYOUT_A: return QX_SchemaStatic::Build(schema, kTableDefsA.data(), kFieldDefsA.data(), nullptr);
    case AP_LAYOUT_B: return QX_SchemaStatic::Build(schema, kTableDefsB.data(), kFieldDefsB.data(), nullptr);
    case AP_LAYOUT_C: return QX_SchemaStatic::Build(schema, kTableDefsC.data(), kFieldDefsC.data(), nullptr);
  }
}
