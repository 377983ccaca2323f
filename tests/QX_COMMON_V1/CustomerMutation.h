// The damage runs' subject over a small customer file of every index kind,
// shared by the damage test and the benchmark that times each damaged file.
#pragma once
#include "DbMutation.h"

// The sound file, its scratch path, and the open, walk, check and changes
// of the damage test.
MutationSubject CustomerMutationSubject();
