// A record written to the program's log as one comma-separated line of
// all its fields in schema order, after a prefix ("Old: ", "New: ").
#pragma once

class QX_Record;
class QX_SchemaTable;

void AP_LogRecord(const QX_SchemaTable* table, QX_Record* record, const char* prefix);
