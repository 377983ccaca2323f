// Customer filters: the stored text form, trimming and exact matching, either
// list letting a customer pass, the load cache, and stored texts that are
// never empty.
#include "AP_CustomerFilter.h"
#include "AppSchemas.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Table.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A table bound by id to the company schema, so that records built on it know that table's fields.
struct Table : QX_Table {
  explicit Table(int32_t id) {
    // The constructor looks the table up in SvrSchema at once, so the schemas must be set up
    // first, even when a test runs on its own.
    EnsureAppSchemas();
    SetSchemaTable(SvrSchema.FindTable(id));
  }
};

// The true makes a record take on a field it does not hold yet; without it a fresh record would
// have nothing to set.
void Set(QX_Record& record, int32_t field, const char* text) { record.FieldById(field, true)->SetString(text); }

std::string Get(QX_Record& record, int32_t field) { return record.FieldById(field, true)->GetString().c_str(); }

TEST(AP_CustomerFilterList, TextFormRoundTrips) {
  const struct {
    const char* text;
    const char* stored;
    bool all;
  } cases[] = {
      {"<all>", "<all>", true},   {"<blank>", "<blank>", false}, {" b ", "b", false},
      {";a;;b;", "a;b", false},   {"a; ;b", "a;;b", false},      {";;", "<blank>", false},
      {"", "<all>", true},        {"   ", " ", false},
  };
  // Parts left empty by the separators are dropped, so ";a;;b;" gives "a;b". A part of blanks is
  // trimmed to an empty value but kept: "a; ;b" gives "a;;b". With no part left, as in ";;", the
  // list holds no values and is stored as <blank>.
  for (const auto& c : cases) {
    AP_CustomerFilterList list;
    LogCapture log;
    list.FromString(c.text);
    EXPECT_EQ(c.all, list.IsAll()) << c.text;
    EXPECT_STREQ(c.stored, list.ToString().c_str()) << "'" << c.text << "'";
    EXPECT_EQ(*c.text == 0, log.Contains("***")) << "only an empty text is logged";
  }
}

TEST(AP_CustomerFilterList, ContainsTrimsTheValueAndComparesExactly) {
  AP_CustomerFilterList list;
  // A new list stands for <all>; the first Add turns it into a list of named values.
  EXPECT_TRUE(list.Contains("anything"));
  list.Add("R1");
  EXPECT_FALSE(list.IsAll());
  EXPECT_TRUE(list.Contains("  R1 "));
  EXPECT_FALSE(list.Contains("r1"));
  list.Add("Y");
  EXPECT_STREQ("R1;Y", list.ToString().c_str());
  // Clear does not go back to <all>: the list then holds nothing, and even an empty value fails to
  // match.
  list.Clear();
  EXPECT_STREQ("<blank>", list.ToString().c_str());
  EXPECT_FALSE(list.Contains(""));
}

TEST(AP_CustomerFilterList, OnlyEmptyValuesAreStoredAsOneBlankAndReadBackAsOneEmptyValue) {
  AP_CustomerFilterList list;
  list.Add("");
  list.Add("");
  const QX_String stored = list.ToString();
  // The single blank matters, since an empty text would be read back as <all>.
  EXPECT_STREQ(" ", stored.c_str());
  AP_CustomerFilterList read;
  read.FromString(stored);
  EXPECT_FALSE(read.IsAll());
  EXPECT_TRUE(read.Contains(""));
  EXPECT_FALSE(read.Contains("R1"));
}

TEST(AP_CustomerFilter, EitherListLetsACustomerPass) {
  Table users(300), customers(1900);
  const struct {
    const char* reps;
    const char* types;
    const char* rep;
    const char* type;
    bool passes;
  } cases[] = {
      {"<all>", "<blank>", "X", "X", true},   {"<blank>", "<all>", "X", "X", true},
      {"<blank>", "T1;T2", "R1", "T2", true}, {"<blank>", "T1;T2", "R1", "T3", false},
      {"R1", "<blank>", "R1", "T9", true},    {"R1", "<blank>", "r1", "T9", false},
      {"<blank>", "<blank>", "", "", false},
  };
  int32_t recId = 1;
  for (const auto& c : cases) {
    QX_Record user(&users), customer(&customers);
    user.FieldById(301, true)->SetInt32(recId++);
    Set(user, 346, c.reps);
    Set(user, 347, c.types);
    Set(customer, 1947, c.rep);
    Set(customer, 1943, c.type);
    AP_CustomerFilter filter;
    // Load takes the reps from 346 and the types from 347; Passes holds them against the
    // customer's 1947 and 1943.
    filter.Load(user, true);
    EXPECT_EQ(c.passes, filter.Passes(customer)) << c.reps << " / " << c.types << ": " << c.rep << ", " << c.type;
  }
}

TEST(AP_CustomerFilter, TheCacheSkipsTheSameUserAndStoreWritesBothTexts) {
  Table users(300);
  QX_Record user(&users);
  user.FieldById(301, true)->SetInt32(7);
  Set(user, 346, "R1");
  Set(user, 347, "<blank>");
  AP_CustomerFilter filter;
  filter.Load(user, true);
  // The stored text changes while the user's id stays 7, so a Load that may use the cache keeps
  // the lists it parsed before.
  Set(user, 346, "<all>");
  filter.Load(user, true);
  EXPECT_FALSE(filter.SalesRepList().IsAll()) << "parsed once";
  filter.Load(user, false);
  EXPECT_TRUE(filter.SalesRepList().IsAll());

  // Adding to a list that is <all> replaces it, so R2 is stored alone.
  filter.SalesRepList().Add("R2");
  filter.CustomerTypeList().Add("T1");
  filter.Store(user);
  EXPECT_EQ("R2", Get(user, 346));
  EXPECT_EQ("T1", Get(user, 347));
}

}  // namespace
