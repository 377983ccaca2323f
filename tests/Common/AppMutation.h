// The damage runs' subjects over the application's database files (device,
// user, company, administration; every table of the schema holding records),
// shared by the damage test and the benchmark that times each damaged file.
#pragma once
#include "DbMutation.h"
#include "QX_Path.h"
#include "QX_Schema.h"

enum class AppFile { device, user, company, admin };

struct AppFileKind {
  AppFile file;
  const char* name;
  const QX_Schema* schema;
};

const AppFileKind& KindOf(AppFile file);

// The sound file of that kind laid down at path (where each damaged copy
// goes too), with the open and read of every table, the check, and the
// changes of the damage test. Needs the application's schemas.
MutationSubject AppMutationSubject(AppFile file, const QX_Path& path);
