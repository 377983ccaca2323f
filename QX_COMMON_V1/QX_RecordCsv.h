// Records as CSV lines and back: the database check report and the viewer
// write records with these, imports read them.
#pragma once
#include "QX_PtrArrayT.h"

#include <cstdint>

class QX_Buffer;
class QX_Record;
class QX_SchemaField;
class QX_SchemaTable;
class QX_StringArray;

// One line with the text of each given field, quoted where needed, ended by a
// NUL that the buffer's length leaves out; gives that length. A field the
// record lacks shows its type's empty text.
int32_t QXU_FieldsToCsv(const QX_PtrArrayT<QX_SchemaField>& schema_fields, QX_Record* record, char separator,
                        QX_Buffer& buffer);
// All fields of the table in schema order.
int32_t QXU_RecordToCsv(const QX_SchemaTable* schema_table, QX_Record* record, char separator, QX_Buffer& buffer);
// Sets field i from string i by the value's text conversion, for as many as
// both lists hold. False when a text did not convert (the rest are set).
bool QXU_StringsToFields(const QX_StringArray& strings, const QX_PtrArrayT<QX_SchemaField>& schema_fields,
                         QX_Record* record);
// All fields of the table in schema order.
bool QXU_CsvToRecord(const QX_StringArray& strings, const QX_SchemaTable* schema_table, QX_Record* record);
