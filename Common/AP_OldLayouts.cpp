#include "AP_OldLayouts.h"

#include "AP_ControlFieldIds.h"
#include "AP_SchemaControlTables.h"
#include "AP_SchemaDefs.h"
#include "AP_TableCreate.h"
#include "AP_TableIds.h"
#include "QX_SchemaStatic.h"

#include <array>
#include <cstddef>

namespace {

using namespace AP_FieldId;

// The fields added since, grouped by the version that added them. The ids
// keep the width of the schema rows that the layouts are built from.
constexpr int16_t kCustomerFilters[] = {  // 4.3.000.0
    UserConfig::kCustomerSalesRepFilter, UserConfig::kCustomerTypeFilter};
constexpr int16_t kDefaultItemAccounts[] = {  // 4.4.000.0
    UserConfig::kDefaultInventoryItemAccounts, UserConfig::kDefaultNonInventoryItemAccounts,
    UserConfig::kDefaultServiceItemAccounts};
constexpr int16_t kCompanyDefaults[] = {  // 4.4.000.0
    QBCompany::kAdjustmentType, QBCompany::kDefaultInventoryItem, QBCompany::kDefaultNonInventoryItem,
    QBCompany::kDefaultServiceItem, QBCompany::kAdjustmentAccount};
constexpr int16_t kDocumentLayouts[] = {  // 4.4.006.0
    UserConfig::kCreditMemoLayout,      UserConfig::kCreditMemoLayoutChanged, UserConfig::kEstimateLayout,
    UserConfig::kEstimateLayoutChanged, UserConfig::kInvoiceLayout,           UserConfig::kInvoiceLayoutChanged,
    UserConfig::kPurchaseOrderLayout,   UserConfig::kPurchaseOrderLayoutChanged};
constexpr int16_t kPrintCopies[] = {  // 4.4.006.0
    Control::kCreditMemoPrintCopies, Control::kEstimatePrintCopies, Control::kInvoicePrintCopies,
    Control::kPurchaseOrderPrintCopies};

template <size_t... N>
constexpr std::array<int16_t, (N + ...)> Join(const int16_t (&... groups)[N]) {
  std::array<int16_t, (N + ...)> all{};
  size_t n = 0;
  auto append = [&](const auto& group) {
    for (int16_t id : group) all[n++] = id;
  };
  (append(groups), ...);
  return all;
}

// Each layout's tables and the fields that its files lack.
constexpr int16_t kTablesA[] = {AP_TableId::kUserConfig};
constexpr auto kWithoutA = Join(kCustomerFilters, kDefaultItemAccounts, kDocumentLayouts);
constexpr int16_t kTablesB[] = {AP_TableId::kUserConfig, AP_TableId::kQBCompany};
constexpr auto kWithoutB = Join(kDefaultItemAccounts, kCompanyDefaults, kDocumentLayouts);
constexpr int16_t kTablesC[] = {AP_TableId::kUserConfig, AP_TableId::kControl};
constexpr auto kWithoutC = Join(kDocumentLayouts, kPrintCopies);

template <typename List>
constexpr bool Holds(const List& ids, int16_t id) {
  for (int16_t held : ids) {
    if (held == id) return true;
  }
  return false;
}

template <size_t T, size_t W>
constexpr bool InLayout(const AP_FieldRow& row, const int16_t (&tables)[T], const std::array<int16_t, W>& without) {
  return (row.in & AP_S) && Holds(tables, row.table) && !Holds(without, row.id);
}

template <size_t T, size_t W>
constexpr size_t CountFields(const int16_t (&tables)[T], const std::array<int16_t, W>& without, int16_t table = 0) {
  size_t count = 0;
  for (const AP_FieldRow& row : kControlFieldRows) {
    count += InLayout(row, tables, without) && (!table || row.table == table);
  }
  return count;
}

template <size_t N, size_t T, size_t W>
constexpr std::array<SchemaFieldDef, N + 1> LayoutFields(const int16_t (&tables)[T],
                                                          const std::array<int16_t, W>& without) {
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
static_assert(CountFields(kTablesA, kWithoutA, AP_TableId::kUserConfig) == 88, "layout A: UserConfig");
static_assert(CountFields(kTablesB, kWithoutB, AP_TableId::kUserConfig) == 90, "layout B: UserConfig");
static_assert(CountFields(kTablesB, kWithoutB, AP_TableId::kQBCompany) == 13, "layout B: QBCompany");
static_assert(CountFields(kTablesC, kWithoutC, AP_TableId::kUserConfig) == 93, "layout C: UserConfig");
static_assert(CountFields(kTablesC, kWithoutC, AP_TableId::kControl) == 88, "layout C: Control");

}  // namespace

void AP_OldLayoutBuild(QX_Schema& schema, AP_OldLayout layout) {
  switch (layout) {
    case AP_LAYOUT_A: return QX_SchemaStatic::Build(schema, kTableDefsA.data(), kFieldDefsA.data(), nullptr);
    case AP_LAYOUT_B: return QX_SchemaStatic::Build(schema, kTableDefsB.data(), kFieldDefsB.data(), nullptr);
    case AP_LAYOUT_C: return QX_SchemaStatic::Build(schema, kTableDefsC.data(), kFieldDefsC.data(), nullptr);
  }
}
