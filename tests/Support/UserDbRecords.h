// Records written into and read back from one table of an application
// database by field id, for tests that set up a user database by hand.
#pragma once
#include "QX_Path.h"
#include "QX_Schema.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct FieldValues {
  std::vector<std::pair<int32_t, int32_t>> ints;
  std::vector<std::pair<int32_t, std::string>> texts;
  std::vector<std::pair<int32_t, bool>> bools;
};

// Adds the record; fails the running test on any error.
void AddRecord(const QX_Schema& schema, const QX_Path& db, int32_t tableId, const FieldValues& values);
// The records of the table in stored order (or in the order of the index
// indexId), each as the texts of the listed fields; an int field is written
// in decimal. Fails the running test on any error.
std::vector<std::vector<std::string>> TableFieldTexts(const QX_Schema& schema, const QX_Path& db, int32_t tableId,
                                                      const std::vector<int32_t>& fields, int32_t indexId = -1);
// The same in stored order, each record's texts joined by "|".
std::vector<std::string> TableRows(const QX_Schema& schema, const QX_Path& db, int32_t tableId,
                                   const std::vector<int32_t>& fields);
