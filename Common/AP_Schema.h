// The three application schemas: the device database, a user's desktop
// database, and a company database (which also describes the administration
// database and alone carries the qbXML mapping). Built once at start-up,
// read-only and shared by every thread afterwards.
#pragma once
#include "QX_Schema.h"
#include "QX_XmlSchema.h"

extern QX_Schema PdaSchema;
extern QX_Schema UsrSchema;
extern QX_XmlSchema SvrSchema;

// Builds the three schemas. Called once, before the first database opens;
// a second call would add every table again.
void AP_SchemaInit();
