// Records moved between the schemas of the desktop and the device, whose
// tables share ids and whose fields share ids and types.
#pragma once

class QX_Record;
class QX_SchemaTable;

// Every field of the target table that the source record holds (same id,
// same type) takes the source's value; the target's other fields are left
// as they are.
void CopyFieldsById(const QX_SchemaTable* targetTable, QX_Record& from, QX_Record& to);
