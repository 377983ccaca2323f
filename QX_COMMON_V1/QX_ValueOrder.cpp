#include "QX_ValueOrder.h"

#include "QX_FieldTypes.h"

#include <strings.h>

int QX_CompareTextsNoCase(const char* text_a, const char* text_b) {
  // The runtime's compare looks up the thread's locale at every call, and
  // index searches compare texts at every probe. The program stays in the
  // "C" locale, where only A to Z fold: plain ASCII is compared here, and
  // from the first byte above 127 the runtime decides, as it always has
  // (runtimes differ on whether such a byte sorts high or low).
  const char* a = text_a ? text_a : "";
  const char* b = text_b ? text_b : "";
  for (;; ++a, ++b) {
    int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if ((ca | cb) & 0x80) return strcasecmp(a, b);
    if (static_cast<unsigned>(ca - 'A') < 26) ca += 'a' - 'A';
    if (static_cast<unsigned>(cb - 'A') < 26) cb += 'a' - 'A';
    if (ca != cb || ca == 0) return ca - cb;
  }
}

uint32_t QX_OrderWord(int32_t type, uint32_t word) {
  // Signed values move up by 2^31, so that the unsigned order is theirs.
  const uint32_t kSignFlip = 0x80000000u;
  switch (type) {
    case QXFT_CHAR:
      return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(word))) ^ kSignFlip;
    case QXFT_INT16:
      return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(word))) ^ kSignFlip;
    case QXFT_INT32:
    case QXFT_DATE:
    case QXFT_TIME:
    case QXFT_DATETIME:
      return word ^ kSignFlip;
    case QXFT_BOOL:
      // True sorts before false.
      return word == 0 ? 1 : 0;
    default:
      return word;
  }
}

int QX_CompareDoubles(double a, double b) {
  const double diff = a - b;
  if (diff > -1e-7 && diff < 1e-7) return 0;
  return a < b ? -1 : 1;
}
