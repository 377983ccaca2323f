/*
 * Runs two functions over tables of cases: the one that gives the first day of a history period
 * for a code and a current date, and the one that decides whether an invoice belongs in the
 * history. Both get today's date from the case or the test, through Day, so no result depends on
 * the clock. The second test sets up the schemas first, since its invoices take their fields from
 * table 8100.
 */
#include "AP_Schema.h"
#include "AP_TxnHistory.h"
#include "AppSchemas.h"
#include "QX_DateTime.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Ref.h"
#include "QX_SchemaTable.h"

#include <gtest/gtest.h>

namespace {

// Text that does not parse is reported by name without ending the test; the caller still gets a
// value.
int32_t Day(const char* text) {
  QX_DateTime date;
  EXPECT_TRUE(date.ParseDate(text)) << text;
  return date.GetTime();
}

TEST(TxnHistory, PeriodStartsOfEachCode) {
  const struct {
    const char* today;
    int32_t code;
    const char* start;  // null: no limit
  } cases[] = {
      {"2026-03-18", 1, "2026-03-15"},  // a Wednesday: Sunday of this week
      {"2026-03-15", 1, "2026-03-15"},  // a Sunday
      {"2026-03-18", 2, "2026-03-08"},
      {"2026-03-18", 3, "2026-03-01"},
      {"2026-03-15", 4, "2026-02-01"},
      {"2026-01-10", 4, "2025-12-01"},
      {"2026-03-31", 4, "2026-02-01"},
      {"2026-03-18", 5, "2026-01-01"},
      {"2026-11-30", 5, "2026-10-01"},
      {"2026-02-10", 6, "2025-10-01"},
      {"2026-08-01", 6, "2026-04-01"},
      {"2026-03-18", 7, "2026-01-01"},
      {"2026-03-18", 8, "2025-01-01"},
      {"2026-03-18", 100, nullptr},
  };
  for (const auto& c : cases) {
    // A null start expects 0, the value for no limit. From 2026-01-10 code 4 steps back over the
    // year to 2025-12-01, and from 2026-03-31 it gives 2026-02-01 although February has no 31st.
    EXPECT_EQ(c.start ? Day(c.start) : 0, TxnHistoryPeriodStart(c.code, QX_DateTime(Day(c.today))))
        << c.today << " code " << c.code;
  }
}

TEST(TxnHistory, DocumentsPassByNumberPrefixAndDate) {
  EnsureAppSchemas();
  const QX_DateTime today(Day("2026-03-18"));
  const struct {
    int32_t code;
    bool allDocuments;
    const char* prefix;
    const char* number;
    const char* date;
    bool passes;
  } cases[] = {
      {0, true, "", "A-1", "2026-03-18", false},     // no history at all
      {100, true, "AD", "XY-1", "2000-01-01", true},  // every document
      {100, false, "AD", "AD-1", "2000-01-01", true},
      {100, false, "AD", "XY-1", "2026-03-18", false},
      {100, false, "AD", "ad-1", "2026-03-18", false},  // case counts
      {100, false, "AD", "A", "2026-03-18", false},
      {100, false, "", "XY-1", "2026-03-18", true},
      {3, true, "AD", "XY-1", "2026-03-01", true},
      {3, true, "AD", "XY-1", "2026-02-28", false},
      {3, false, "AD", "AD-7", "2026-02-28", false},
  };
  QX_SchemaTable* invoices = UsrSchema.FindTable(8100);
  for (const auto& c : cases) {
    QX_Ref<QX_Record> invoice(QX_NEW QX_Record());
    invoice->AddField(QX_FieldValue::Create(invoices->FindField(8119)));
    invoice->FieldById(8119)->SetString(c.number);
    invoice->AddField(QX_FieldValue::Create(invoices->FindField(8118)));
    invoice->FieldById(8118)->SetInt32(Day(c.date));
    // With code 3 and today 2026-03-18 the period starts on 2026-03-01: an invoice of that very
    // day passes, one of the day before does not, even when its number AD-7 has the prefix.
    EXPECT_EQ(c.passes, TxnHistoryPasses(*invoice, c.code, c.allDocuments, c.prefix, 8118, 8119, today))
        << c.code << " " << c.prefix << " " << c.number << " " << c.date;
  }
}

}  // namespace
