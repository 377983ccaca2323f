// Administration databases as older program versions left them: the tables
// an old layout covers are written in that layout, the others in the current
// one, and the header carries the version text the test gives.
#pragma once
#include "QX_Path.h"
#include "QX_Schema.h"

#include <cstdint>
#include <string>
#include <vector>

struct FixtureUser {
  std::string name;
  std::string file;  // UserFilePath
  int32_t vendorPermission;
  std::string salesRepFilter;  // written only where the layout has the field
};

struct FixtureLayoutRow {
  std::string type;
  std::string blob;  // empty: no blob
};

struct AdminDbContents {
  std::vector<std::string> companyFiles;  // ServerFilePath, one company each
  std::vector<FixtureUser> users;
  std::vector<FixtureLayoutRow> layouts;  // PrintInfo
  int32_t nextRecId = 0;
};

// layout null: every table in the current layout. Fails the running test on
// any error.
void WriteAdminDb(const QX_Path& path, const QX_Schema* layout, const char* version, const AdminDbContents& contents);
// Cuts the stored body of the table's last record to four bytes, so that it
// no longer decodes, the way a damaged file holds it.
void DamageLastRecord(const QX_Path& path, const QX_Schema& schema, int32_t table_id);
