/*
 * Stores and reads table records through recordsets, with fields addressed by id. AddRecord fills
 * one new record and commits it with Update; TableFieldTexts walks a recordset into rows of texts,
 * which TableRows then joins into one string per record.
 */
#include "UserDbRecords.h"

#include "AP_DbUtility.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

void AddRecord(const QX_Schema& schema, const QX_Path& db, int32_t tableId, const FieldValues& values) {
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, db, schema.FindTable(tableId), -1);
  // ASSERT leaves only this function, so the calling test runs on after a failure unless it checks
  // for one.
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  rs->AddNew(status);
  for (const auto& v : values.ints) rs->GetFieldById(v.first)->SetInt32(v.second);
  for (const auto& v : values.texts) rs->GetFieldById(v.first)->SetString(v.second.c_str());
  for (const auto& v : values.bools) rs->GetFieldById(v.first)->SetBool(v.second);
  rs->Update(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
}

std::vector<std::vector<std::string>> TableFieldTexts(const QX_Schema& schema, const QX_Path& db, int32_t tableId,
                                                      const std::vector<int32_t>& fields, int32_t indexId) {
  std::vector<std::vector<std::string>> rows;
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, db, schema.FindTable(tableId), indexId);
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  // EXPECT does not return, so this keeps a recordset that failed to open from being walked.
  if (!status.Ok()) return rows;
  // A failed move also ends the loop; the check below reports it, and the rows read until then are
  // still returned.
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
    rows.emplace_back();
    for (int32_t field : fields) {
      QX_String text;
      rs->GetFieldById(field)->GetAsString(text, true);
      rows.back().push_back(text.c_str());
    }
  }
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return rows;
}

std::vector<std::string> TableRows(const QX_Schema& schema, const QX_Path& db, int32_t tableId,
                                   const std::vector<int32_t>& fields) {
  std::vector<std::string> rows;
  for (const std::vector<std::string>& texts : TableFieldTexts(schema, db, tableId, fields)) {
    std::string row;
    // The bar goes before each text but the first, so "7", "" and "Ann" give "7||Ann" and an empty
    // text keeps its place.
    for (size_t i = 0; i < texts.size(); ++i) row += (i ? "|" : "") + texts[i];
    rows.push_back(row);
  }
  return rows;
}
