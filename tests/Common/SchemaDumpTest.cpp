// The three schemas written back in their definitions' row format. The dump
// lands in schema_dump.md beside the test program for a line-by-line
// comparison with the definitions.
#include "AppSchemas.h"
#include "SchemaCensus.h"
#include "SchemaDump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::string FieldsLine(const TableCensus& c) {
  std::string line = "Fields: ";
  const char* words[] = {"device", "user", "company"};
  const int counts[] = {c.pdaFields, c.usrFields, c.svrFields};
  bool first = true;
  for (int s = 0; s < 3; ++s) {
    if (!counts[s]) continue;
    line += std::string(first ? "" : ", ") + words[s] + " " + std::to_string(counts[s]);
    first = false;
  }
  return line + ".";
}

TEST(SchemaDumpTest, DumpMergesTheSchemasIntoTheDefinitionRows) {
  EnsureAppSchemas();
  std::vector<int32_t> ids;
  for (int i = 0; i < kTableCensusCount; ++i) ids.push_back(kTableCensus[i].id);
  const std::string dump = DumpSchemas(ids, PdaSchema, UsrSchema, SvrSchema);
  std::ofstream("schema_dump.md") << dump;

  EXPECT_EQ(std::string::npos, dump.find("MISMATCH"));
  for (int i = 0; i < kTableCensusCount; ++i) {
    const TableCensus& c = kTableCensus[i];
    const std::string heading = "### `" + std::string(c.name) + "` (" + std::to_string(c.id) + ")\n\n";
    const size_t at = dump.find(heading);
    ASSERT_NE(std::string::npos, at) << c.name;
    EXPECT_NE(std::string::npos, dump.find(FieldsLine(c), at)) << c.name;
  }
  // Rows that only some schemas hold, a decimal's factory, and relations
  // that the company schema alone holds.
  for (const char* row : {
           "| 8163 | `KeepOpen` | date | 10 | 0x14 | P U |\n",
           "| 483 | `Adm_RecId` | int32 | -1 | 0x10 | U |\n",
           "| 1943 | `CustomerTypeRef_ListId` | string | 36 | 0x14 | U S |\n",
           "| 3312 | `Quantity` | decimal D0 | 5 | 0x10 | P U S |\n",
           "| 1120 | `Balance` | decimal D2 | 2 | 0x10 | S |\n",
           "Key relations: 6909 `Name` root, host 6905, company schema only; 6901 `RecId` root, host 6905; ",
           "8510 `VendorName` -> 6909, host 8512, company schema only; ",
       })
    EXPECT_NE(std::string::npos, dump.find(row)) << row;
}

}  // namespace
