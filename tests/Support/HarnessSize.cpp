/*
 * An unset, empty or "0" variable picks ciSize; other text picks fullSize.
 */
#include "HarnessSize.h"

#include <cstdlib>
#include <cstring>

int HarnessSize(int ciSize, int fullSize) {
  const char* setting = getenv("MELVAR_FULL_HARNESS");
  const bool full = setting != nullptr && *setting != '\0' && strcmp(setting, "0") != 0;
  return full ? fullSize : ciSize;
}
