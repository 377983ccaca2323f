// Must not compile: a QX_String object handed to printf-style formatting.
#include "QX_String.h"

void Misuse() {
  QX_String name("abc"), out;
  out.Format("%s", name);
}
