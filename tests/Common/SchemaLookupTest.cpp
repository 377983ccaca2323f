// Look-ups by table id, field id and name as the application uses them, the
// leading fields every synchronised table shares, and the key relations the
// merges follow.
#include "AP_TableCreate.h"
#include "AppSchemas.h"
#include "QX_FieldTypes.h"
#include "QX_FieldValue.h"
#include "QX_FieldValueFloat.h"
#include "QX_SchemaField.h"
#include "QX_SchemaKey.h"
#include "QX_SchemaTable.h"
#include "QX_XmlSchemaField.h"
#include "QX_XmlSchemaTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests below use the index into this list as the schema's identity: 1 is tested as the user
// and 2 as the company schema, and expectation arrays such as in[3] and create_fns follow the same
// order.
const QX_Schema* const kAll[] = {&PdaSchema, &UsrSchema, &SvrSchema};
const char* const kLabels[] = {"device", "user", "company"};

class SchemaLookupTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureAppSchemas(); }
};

// A field at a position of a table's field order, or null.
const QX_SchemaField* FieldAt(const QX_SchemaTable* table, int position) {
  QX_SchemaFieldIter it = table->FieldIter();
  // Stops at the end of the list, so a position past the last field gives null instead of stepping
  // on.
  for (int i = 0; i < position && !it.Eof(); ++i) it.Next();
  return it.Eof() ? nullptr : it.Current();
}

TEST_F(SchemaLookupTest, NamesSharedByTwoFieldsFindTheFirst) {
  const struct {
    int32_t table;
    const char* name;
    // The id the name look-up must answer, and the id of the other field with that name. In the
    // two rows for Control both are the same, because there one field id is listed twice.
    int32_t first, second;
  } cases[] = {
      {300, "LastSyncDateTime", 318, 319}, {300, "CreditMemoNo", 349, 350},
      {300, "CreditMemoLayout", 356, 357}, {300, "EstimateLayout", 378, 379},
      {300, "InvoiceLayout", 387, 388},    {300, "PurchaseOrderLayout", 453, 454},
      {100, "ReceivePayment_RecId", 173, 173}, {100, "TimeTracking_RecId", 177, 177},
  };
  for (int s = 0; s < 3; ++s) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " in the " << kLabels[s] << " schema");
      const QX_SchemaTable* table = kAll[s]->FindTable(c.table);
      ASSERT_NE(nullptr, table);
      const QX_SchemaField* found = table->FindFieldByName(c.name);
      ASSERT_NE(nullptr, found);
      EXPECT_EQ(c.first, found->Id());
      // The second of the pair is reached by id only, and carries the name.
      const QX_SchemaField* second = kAll[s]->FindFieldById(c.second);
      ASSERT_NE(nullptr, second);
      EXPECT_STREQ(c.name, second->Name().c_str());
      // The look-up by id searches the whole schema, so this makes sure that the second field
      // belongs to the same table as the first and is not a namesake elsewhere.
      EXPECT_EQ(table, second->SchemaTable());
    }
  }
  // Name look-ups ignore case.
  EXPECT_EQ(349, SvrSchema.FindTable(300)->FindFieldByName("creditmemono")->Id());
  EXPECT_EQ(SvrSchema.FindTable(100), SvrSchema.FindTableByName("control"));
}

// Presence is tested per field id, since the same name can differ by table: KeepOpen is in all
// three schemas as 7746, but missing from the company schema as 8163.
TEST_F(SchemaLookupTest, FieldsHeldByOnlySomeSchemas) {
  const struct {
    int32_t id;
    const char* name;
    bool in[3];  // device, user, company
  } cases[] = {
      {8163, "KeepOpen", {true, true, false}},       {7746, "KeepOpen", {true, true, true}},
      {7359, "IsPrinted", {true, true, false}},      {7515, "ItemGroupParent_RecId", {true, true, false}},
      {102, "Pda_SlotId", {false, true, false}},     {104, "NextRecId_Pda", {false, true, false}},
      {282, "Pda_SlotId", {true, true, false}},      {483, "Adm_RecId", {false, true, false}},
      {1943, "CustomerTypeRef_ListId", {false, true, true}}, {1108, "EditSequence", {false, true, true}},
      {1105, "ListID", {false, false, true}},        {7220, "UserName", {false, true, true}},
      {505, "TableId", {false, false, true}},        {605, "Name", {true, true, false}},
  };
  for (const auto& c : cases) {
    for (int s = 0; s < 3; ++s) {
      const QX_SchemaField* field = kAll[s]->FindFieldById(c.id);
      // Works in both directions: a field that turns up in a schema meant to lack it fails just as
      // a missing one does.
      EXPECT_EQ(c.in[s], field != nullptr) << c.id << " in the " << kLabels[s] << " schema";
      if (field) {
        EXPECT_STREQ(c.name, field->Name().c_str()) << c.id;
      }
    }
  }
}

TEST_F(SchemaLookupTest, FieldDefinitionsAsListed) {
  const struct {
    int32_t id;
    int32_t type, range, flags;
    // Needed beside the type, because the two decimal kinds share QXFT_FLOAT and differ only in
    // the function that creates their values: 3312 uses CreateDigits and 1948 CreateDigitsMin2.
    QX_FieldCreateFn factory;
  } cases[] = {
      {1101, QXFT_INT32, -1, 0x13, QX_FieldValue::Create},
      {2909, QXFT_STRING, 31, 0x12, QX_FieldValue::Create},
      {1966, QXFT_STRING, 4095, 0x14, QX_FieldValue::Create},
      {7311, QXFT_INT32, -1, 0x15, QX_FieldValue::Create},
      {3312, QXFT_FLOAT, 5, 0x10, QX_FieldValueFloat::CreateDigits},
      {1948, QXFT_FLOAT, 2, 0x10, QX_FieldValueFloat::CreateDigitsMin2},
      {2937, QXFT_DATE, 14, 0x10, QX_FieldValue::Create},
      {318, QXFT_DATETIME, -1, 0x10, QX_FieldValue::Create},
      {443, QXFT_BOOL, 1, 0x10, QX_FieldValue::Create},
      {293, QXFT_BLOB, -1, 0x10, QX_FieldValue::Create},
      {508, QXFT_BLOB, 0, 0x10, QX_FieldValue::Create},
  };
  for (const auto& c : cases) {
    for (const QX_Schema* schema : kAll) {
      const QX_SchemaField* field = schema->FindFieldById(c.id);
      // The definition has to agree wherever the field exists; whether a schema should hold it is
      // not the subject of this test.
      if (!field) continue;
      EXPECT_EQ(c.type, field->Type()) << c.id;
      EXPECT_EQ(c.range, field->Range()) << c.id;
      EXPECT_EQ(c.flags, field->Flags()) << c.id;
      EXPECT_EQ(c.factory, field->CreateFn()) << c.id;
    }
  }
}

// RecId is T+1 and first everywhere; SyncFlags is T+4, second in the device
// and company schemas and fourth in the user schema after Pda_SlotId (T+2)
// and Svr_RecId (T+3). CompanyData swaps those two ids, PrintInfo's T+3 is
// Adm_RecId, and QBCompany keeps its SyncFlags in 702.
TEST_F(SchemaLookupTest, LeadingFieldsOfEveryTable) {
  for (int s = 0; s < 3; ++s) {
    for (QX_SchemaTableIter it = kAll[s]->TableIter(); !it.Eof(); it.Next()) {
      const QX_SchemaTable* table = it.Current();
      const int32_t t = table->Id();
      SCOPED_TRACE(testing::Message() << table->Name().c_str() << " in the " << kLabels[s] << " schema");
      ASSERT_NE(nullptr, FieldAt(table, 0));
      EXPECT_EQ(t + 1, FieldAt(table, 0)->Id());
      EXPECT_STREQ("RecId", FieldAt(table, 0)->Name().c_str());
      // These five tables have no SyncFlags field in any schema that holds them, so only their
      // RecId is checked.
      if (t == 100 || t == 280 || t == 290 || t == 500 || t == 900) {
        EXPECT_EQ(nullptr, table->FindFieldByName("SyncFlags"));
        continue;
      }
      // Only the company schema holds this table, so there is no user layout to check before going
      // on.
      if (t == 700) {
        EXPECT_EQ(702, FieldAt(table, 1)->Id());
        EXPECT_STREQ("SyncFlags", FieldAt(table, 1)->Name().c_str());
        continue;
      }
      // The user schema puts two ids between RecId and SyncFlags. Table 1100 thus begins 1101,
      // 1102, 1103, 1104 there, while the other schemas go from 1101 straight to 1104.
      const int sync_at = s == 1 ? 3 : 1;
      EXPECT_EQ(t + 4, FieldAt(table, sync_at)->Id());
      EXPECT_STREQ("SyncFlags", FieldAt(table, sync_at)->Name().c_str());
      if (s != 1) continue;
      // In the user schema this table begins 1701, 1703, 1702, 1704: the names keep their places
      // and the ids change over, so SyncFlags is still fourth. SchemaCensusTest checks the same
      // two positions.
      const bool swapped = t == 1700;
      EXPECT_EQ(swapped ? t + 3 : t + 2, FieldAt(table, 1)->Id());
      EXPECT_STREQ("Pda_SlotId", FieldAt(table, 1)->Name().c_str());
      EXPECT_EQ(swapped ? t + 2 : t + 3, FieldAt(table, 2)->Id());
      EXPECT_STREQ(t == 480 ? "Adm_RecId" : "Svr_RecId", FieldAt(table, 2)->Name().c_str());
    }
  }
}

TEST_F(SchemaLookupTest, KeyRelationsFollowTheirReferences) {
  // key, its table, parent key (0 root), parent's table, host key (company).
  const struct {
    int32_t key, table, parent, parent_table, host;
    bool in_user;
  } cases[] = {
      {1101, 1100, 0, 0, 1105, true},        {1111, 1100, 1101, 1100, 1112, true},
      {1507, 1500, 0, 0, 1505, true},        {1944, 1900, 1507, 1500, 1945, true},
      {1954, 1900, 4707, 4700, 1955, true},  {4707, 4700, 0, 0, 4705, true},
      {3309, 3300, 0, 0, 3310, true},        {3305, 3300, 3101, 3100, 3311, true},
      {7208, 7200, 7151, 7150, 7209, true},  {8309, 8300, 8101, 8100, 8310, true},
      {6936, 6900, 1507, 1500, 6937, true},  {2926, 2900, 1101, 1100, 2927, true},
      {6909, 6900, 0, 0, 6905, false},       {8510, 8500, 6909, 6900, 8512, false},
  };
  for (const auto& c : cases) {
    // Starts at the user schema, as the device schema holds no key relations.
    for (int s = 1; s < 3; ++s) {
      SCOPED_TRACE(testing::Message() << "key " << c.key << " in the " << kLabels[s] << " schema");
      const QX_SchemaKey* key = kAll[s]->FindKey(c.key);
      // Only the user schema may lack a key, and there it must really be absent; the company
      // schema goes on to the full checks for each row.
      if (s == 1 && !c.in_user) {
        EXPECT_EQ(nullptr, key);
        continue;
      }
      ASSERT_NE(nullptr, key);
      EXPECT_EQ(c.key, key->mKeyField->Id());
      EXPECT_EQ(c.table, key->mSchemaTable->Id());
      // The schema's look-up and the table's own must give the same relation object, not two with
      // equal contents.
      EXPECT_EQ(key, key->mSchemaTable->FindKey(c.key));
      if (c.parent == 0) {
        EXPECT_EQ(nullptr, key->mParentKey);
      } else {
        // Stops the test here, because the parent is dereferenced in the next two checks.
        ASSERT_NE(nullptr, key->mParentKey);
        EXPECT_EQ(c.parent, key->mParentKey->mKeyField->Id());
        EXPECT_EQ(c.parent_table, key->mParentKey->mSchemaTable->Id());
      }
      // The host column applies to the company schema alone. A user relation must have no host
      // key, even where the row names one: 1101 has host 1105 in the company schema and none in
      // the user schema.
      if (s == 1) {
        EXPECT_EQ(nullptr, key->mHostKeyField);
      } else {
        ASSERT_NE(nullptr, key->mHostKeyField);
        EXPECT_EQ(c.host, key->mHostKeyField->Id());
      }
    }
  }
  // Field 1507 is CombinedTerms' ParentRef_RecId, the target of every terms
  // reference.
  const QX_SchemaField* terms = SvrSchema.FindFieldById(1507);
  ASSERT_NE(nullptr, terms);
  EXPECT_STREQ("ParentRef_RecId", terms->Name().c_str());
  EXPECT_STREQ("CombinedTerms", terms->SchemaTable()->Name().c_str());
}

TEST_F(SchemaLookupTest, OnlyTheUserAndCompanySchemasHoldKeyRelations) {
  for (int s = 0; s < 3; ++s) {
    int keys = 0, hosts = 0;
    for (QX_SchemaTableIter t = kAll[s]->TableIter(); !t.Eof(); t.Next()) {
      for (QX_SchemaKeyIter k = t.Current()->KeyIter(); !k.Eof(); k.Next()) {
        ++keys;
        hosts += k.Current()->mHostKeyField != nullptr;
        // A host key lies in the key's own table.
        if (k.Current()->mHostKeyField) {
          // Comparing table pointers also ties the host key to the same schema, since each schema
          // has table objects of its own. For key 3305 the host 3311 must lie in table 3300 of the
          // company schema.
          EXPECT_EQ(t.Current(), k.Current()->mHostKeyField->SchemaTable()) << k.Current()->mKeyField->Id();
        }
      }
    }
    const int expected_keys[] = {0, 139, 141};
    // Equal figures for keys and hosts in the company schema mean that each of its 141 relations
    // has a host key; the 139 of the user schema have none.
    const int expected_hosts[] = {0, 0, 141};
    EXPECT_EQ(expected_keys[s], keys) << kLabels[s];
    EXPECT_EQ(expected_hosts[s], hosts) << kLabels[s];
  }
}

// The company schema is built of the qbXML-aware kinds, so the mapping only
// has rows to add; every table opens through its schema's create function.
TEST_F(SchemaLookupTest, CompanySchemaUsesTheXmlKinds) {
  const QX_TableCreateFn create_fns[] = {AP_PdaTableCreate, AP_UsrTableCreate, AP_SvrTableCreate};
  for (int s = 0; s < 3; ++s) {
    for (QX_SchemaTableIter t = kAll[s]->TableIter(); !t.Eof(); t.Next()) {
      // The cast gives null for a table of another kind. Comparing the result with s == 2
      // therefore also fails when a device or user table is of the XML kind, not only when a
      // company table is not.
      const bool xml_table = dynamic_cast<const QX_XmlSchemaTable*>(t.Current()) != nullptr;
      EXPECT_EQ(s == 2, xml_table) << t.Current()->Id();
      // The function has to be the one belonging to the table's own schema, so a table defined
      // with another schema's create function is reported with its id.
      EXPECT_EQ(create_fns[s], t.Current()->TableCreateFn()) << t.Current()->Id();
      for (QX_SchemaFieldIter f = t.Current()->FieldIter(); !f.Eof(); f.Next()) {
        // Checked field by field, because an XML table could still have been given a field of the
        // plain kind.
        const bool xml_field = dynamic_cast<const QX_XmlSchemaField*>(f.Current()) != nullptr;
        EXPECT_EQ(s == 2, xml_field) << f.Current()->Id();
      }
    }
  }
}

}  // namespace
