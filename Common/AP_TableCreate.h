// The create functions of the application's tables, one per schema: each
// returns the live table of a schema table in a database file, making it
// with its indexes on first use, and hands it over with one count taken
// for the caller. A device table always lives in the file
// "Melvar.krv" of the current folder, whatever path the caller gives.
#pragma once
#include "QX_SchemaTable.h"

QX_Table* AP_PdaTableCreate(QX_Status& status, QX_TableCreate* table_create);
QX_Table* AP_UsrTableCreate(QX_Status& status, QX_TableCreate* table_create);
QX_Table* AP_SvrTableCreate(QX_Status& status, QX_TableCreate* table_create);
