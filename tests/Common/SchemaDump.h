// Writes the three built schemas back in the row format of their table
// definitions (one section per table, rows merged across the schemas with an
// In column), so that a dump can be compared line by line with the source.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class QX_Schema;

// The sections of the given tables, in the given order. Rows that cannot be
// merged across the schemas come out as lines beginning with "MISMATCH".
std::string DumpSchemas(const std::vector<int32_t>& table_ids, const QX_Schema& pda, const QX_Schema& usr,
                        const QX_Schema& svr);
