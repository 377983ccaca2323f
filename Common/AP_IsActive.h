// The flag the active indexes test: the record's boolean field, made with
// its default when the record lacks it.
#pragma once
#include <cstdint>

class QX_Record;

bool AP_IsActive(QX_Record* record, int32_t bool_field_id);
