// A database file as a crash at this moment would leave it: the file and
// its rollback journal copied as they lie on disk, then recovered the way
// the next open does. The live file stays open and untouched.
#pragma once
#include "QX_Path.h"

// The copy is the file's path with the suffix appended; fails the running
// test when copying or recovering fails.
QX_Path CrashImage(const QX_Path& path, const char* suffix);
