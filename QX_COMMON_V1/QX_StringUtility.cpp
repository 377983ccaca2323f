/*
 * Converts between text and numbers, money amounts, GUIDs and uuencoded bytes, and searches,
 * splits and quotes character ranges. The functions keep no state between calls; parsers that
 * reject input report it through a QX_Status, a bool or -1. Fixed-point values travel as a major
 * and a minor int32, so the result of QXU_DoubleToFixed can go to QXU_FixedToString or
 * QXU_FixedToDouble with the same digits. The uu functions are meant to be called twice, first
 * with a null output to learn the size, then with room for it.
 */
#include "QX_StringUtility.h"

#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_Status.h"
#include "QX_StringArray.h"

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kUuMarker[] = "~v1____1:";
const int32_t kUuMarkerLength = 9;
// A multiple of 3, so only the last line can hold a partial group of bytes.
const int32_t kUuLineBytes = 45;

// Zero would map to a space, which is easily lost at the end of a line, so it is written as a
// backquote. The other values, 1 to 63, become codes 33 to 95.
char UuChar(int value) { return value == 0 ? '`' : static_cast<char>(value + 32); }

// The 6-bit value of an encoded character, or -1 for a character that no
// encoder writes.
int UuValue(char ch) {
  if (ch < 32 || ch > 96) return -1;
  // The mask folds code 96 back to 0, so a space and a backquote both decode to zero.
  return (ch - 32) & 63;
}

bool IsWhiteSpace(char ch) { return ch == ' ' || (ch >= 9 && ch <= 13); }

// A null end means that the range runs up to the NUL.
const char* RangeEnd(const char* text, const char* end) { return end ? end : text + strlen(text); }

// An int32 part of a fixed-point value; out-of-range doubles saturate.
int32_t Truncate(double value) {
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

// ch holds the character for true and then the one for false, so "YN" gives "Y" or "N".
QX_String QXU_BoolToString(bool value, const char* ch) {
  QX_ASSERT(strlen(ch) == 2);
  QX_ASSERT(ch[0] == '1' || ch[0] == 'Y' || ch[0] == 'y' || ch[0] == 'T' || ch[0] == 't');
  QX_ASSERT(ch[1] == '0' || ch[1] == 'N' || ch[1] == 'n' || ch[1] == 'F' || ch[1] == 'f');
  return QX_String(value ? ch[0] : ch[1]);
}

// Only the first character counts. Null, empty or unknown text trips the assertion and counts as
// false.
bool QXU_StringToBool(const char* text) {
  const char ch = text ? text[0] : 0;
  const bool ok = ch == '1' || ch == 'Y' || ch == 'y' || ch == 'T' || ch == 't';
  QX_ASSERT(ok || ( ch == '0' || ch == 'N' || ch == 'n' || ch == 'F' || ch == 'f' ));
  return ok;
}

QX_String QXU_LongToString(int32_t value) { return QXU_Format("%ld", static_cast<long>(value)); }
// Only a count of exactly 1 takes the singular; 0 and -1 take the plural.
QX_String QXU_CountOf(int32_t count, const char* singular, const char* plural) {
  return QXU_Format("%ld %s", static_cast<long>(count), count == 1 ? singular : plural);
}
QX_String QXU_ULongToString(uint32_t value) { return QXU_Format("%lu", static_cast<unsigned long>(value)); }
QX_String QXU_DoubleToString(double value) { return QXU_Format("%f", value); }
int32_t QXU_StringToLong(const char* text) { return text ? static_cast<int32_t>(atol(text)) : 0; }
double QXU_StringToDouble(const char* text) { return text ? atof(text) : 0.0; }

// Unlike QXU_StringToLong, accepts nothing but an optional sign and digits up to the NUL, so
// leading spaces, trailing text and a lone sign set an error in status. A status that already
// holds an error is left as it is.
int32_t QXU_WholeDecimal(QX_Status& status, const char* text) {
  if (!status.Ok()) return 0;
  const char* at = text ? text : "";
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  const char* const digits = at;
  // 64 bits let "-2147483648" collect 2147483648 before the sign is applied; the same digits
  // without the minus fail the range check.
  int64_t value = 0;
  // Past int32's range the loop stops at a digit, which fails below.
  for (; *at >= '0' && *at <= '9' && value <= INT32_MAX; ++at) value = value * 10 + (*at - '0');
  if (negative) value = -value;
  if (at == digits || *at != 0 || value > INT32_MAX || value < INT32_MIN) {
    status.SetDesc(QXU_Format("'%s' is not a whole decimal number.", text ? text : ""));
    return 0;
  }
  return static_cast<int32_t>(value);
}

// Splits value into a whole part and a part scaled by 10^digits, rounding halves away from zero.
// Both parts carry the sign: -1.25 with one digit gives -1 and -3, and -0.5 gives 0 and -5.
void QXU_DoubleToFixed(double value, int digits, int32_t* major, int32_t* minor) {
  QX_ASSERT(major != NULL && minor != NULL);
  if (!major || !minor) return;
  const double scale = pow(10.0, digits);
  int32_t whole = Truncate(value);
  const double c = scale * (value - whole);
  int32_t part = Truncate(c);
  const double diff = c - part;
  if (value >= 0) {
    // The 1e-9 lets a half that binary fractions left slightly short still round up.
    if (diff + 1e-9 >= 0.5) ++part;
    // Rounding can fill the fraction: 1.995 with two digits has part 99, rounded to 100, which
    // becomes whole 2 and part 0.
    if (part / scale + 1e-9 >= 1) {
      ++whole;
      part -= static_cast<int32_t>(scale);
    }
  } else {
    if (diff - 1e-9 <= -0.5) --part;
    if (part / scale - 1e-9 <= -1) {
      --whole;
      part += static_cast<int32_t>(scale);
    }
  }
  *major = whole;
  *minor = part;
}

double QXU_FixedToDouble(int32_t major, int32_t minor, int digits) {
  double decimals = minor;
  for (int i = 0; i < digits; ++i) decimals *= 0.1;
  return major + decimals;
}

// Writes digits decimals, then drops trailing zeros while more than keep remain. With digits 3 and
// keep 1, major 3 and minor 500 give "3.5", while minor 5 gives "3.005".
QX_String QXU_FixedToString(int32_t major, int32_t minor, int digits, int keep) {
  if (digits == 0 || (keep == 0 && minor == 0)) return QXU_Format("%ld", static_cast<long>(major));
  // The minor part must be asked too, since -0.5 is stored as 0 and -5 and the major part alone
  // shows no sign.
  const bool negative = major < 0 || minor < 0;
  const long long wholePart = std::llabs(major), decimalPart = std::llabs(minor);
  QX_String decimals = QXU_Format("%lld", decimalPart);
  // Restores the leading zeros that the number lost: minor 5 with three digits means .005, not .5.
  decimals.PadLeft('0', digits - decimals.Length());
  if (keep < digits) {
    int n = decimals.Length();
    while (n > keep && n > 0 && decimals.c_str()[n - 1] == '0') --n;
    decimals = decimals.Left(n);
  }
  return QXU_Format(negative ? "-%lld.%s" : "%lld.%s", wholePart, decimals.c_str());
}

QX_String QXU_DoubleToFixedString(double value, int digits, int keep) {
  int32_t major = 0, minor = 0;
  QXU_DoubleToFixed(value, digits, &major, &minor);
  return QXU_FixedToString(major, minor, digits, keep);
}

QX_String QXU_CentsToMoneyString(int32_t cents) {
  // The sign goes before the dollars once, not before the dollars and cents.
  const long long amount = std::llabs(static_cast<long long>(cents));
  // For example, -1234 gives "$-12.34" and -5 gives "$-0.05".
  return QXU_Format(cents < 0 ? "$-%lld.%02lld" : "$%lld.%02lld", amount / 100, amount % 100);
}

// Skips dollar signs and stops at the first character that does not fit, so a third decimal is cut
// off, not rounded: "$1.999" gives 199. Null text gives 0.
int32_t QXU_MoneyStringToCents(const char* text) {
  int64_t value = 0;
  int decimals = 0;
  bool inDecimals = false;
  for (const char* p = text; p && *p; ++p) {
    if (*p == '$') continue;
    if (*p == '.' && !inDecimals) {
      inDecimals = true;
      continue;
    }
    if (*p < '0' || *p > '9' || decimals == 2 || value > INT32_MAX / 100) break;
    value = value * 10 + (*p - '0');
    if (inDecimals) ++decimals;
  }
  static const int kFactor[] = {100, 10, 1};
  // Scales by the decimals still missing: "12.5" has collected 125 with one decimal, and times 10
  // makes 1250 cents.
  value *= kFactor[decimals];
  return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

QX_String QXU_LfToCrLf(const char* text, int32_t length) {
  if (!text) return QX_String();
  if (length == -1) length = static_cast<int32_t>(strlen(text));
  std::string out;
  // Twice the length covers the worst case, where each character is an LF that gains a CR.
  out.reserve(static_cast<size_t>(length) * 2);
  for (int32_t i = 0; i < length; ++i) {
    // An LF that already follows a CR is left alone, so converting the text twice adds nothing.
    // back() must not be called on an empty string, hence the check before it.
    if (text[i] == '\n' && !out.empty() && out.back() != '\r') out += '\r';
    out += text[i];
  }
  return QX_String(out.c_str(), static_cast<int>(out.size()));
}

// target needs room for maximum + 1 characters, because the NUL comes after the last one copied.
// Only the low byte of each wide character survives.
int32_t QXU_WideToNarrow(char* target, const wchar_t* wide, int32_t maximum) {
  int32_t n = 0;
  for (; wide && n < maximum && wide[n]; ++n) target[n] = static_cast<char>(wide[n] & 0xFF);
  target[n] = 0;
  return n;
}

QX_String QXU_StringFromChars(const char* text, int32_t count) { return QX_String(text, count); }

QX_String QXU_StringFromBytes(const void* bytes, int32_t length) {
  const char* text = static_cast<const char*>(bytes);
  // A length of -1 means that the bytes end in a NUL.
  if (length == -1) length = text ? static_cast<int32_t>(strlen(text)) : 0;
  return QXU_StringFromChars(text, length);
}

QX_String QXU_GuidToString(const _GUID* pguid) {
  QX_ASSERT(pguid);
  if (!pguid) return QX_String();
  const GUID& g = *pguid;
  return QXU_Format("%.08X-%.04X-%.04X-%.02X%.02X-%.02X%.02X%.02X%.02X%.02X%.02X",
                    static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                    g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

const char* QXU_FindChar(const char* text, const char* end, char ch) {
  if (!text) return nullptr;
  end = RangeEnd(text, end);
  for (const char* p = text; p < end; ++p)
    if (*p == ch) return p;
  return nullptr;
}

// Finds the last occurrence that ends at or before position, where null means the end of the text.
// In "abcabc", "abc" is found at offset 3, but with position at offset 5 only the one at 0 fits.
// An empty find matches at the end itself.
const char* QXU_FindLastText(const char* text, const char* position, const char* find) {
  if (!text || !find) return nullptr;
  const size_t n = strlen(find);
  const char* end = RangeEnd(text, position);
  if (static_cast<size_t>(end - text) < n) return nullptr;
  for (const char* p = end - n;; --p) {
    if (strncmp(p, find, n) == 0) return p;
    // Tested before the step back, so p never moves in front of text.
    if (p == text) return nullptr;
  }
}

const char* QXU_SkipWhiteSpace(const char* text, const char* end) {
  if (!text) return nullptr;
  end = RangeEnd(text, end);
  const char* p = text;
  while (p < end && IsWhiteSpace(*p)) ++p;
  return p;
}

const char* QXU_TrailingWhiteSpace(const char* text, const char* end) {
  if (!text) return nullptr;
  end = RangeEnd(text, end);
  while (end > text && IsWhiteSpace(end[-1])) --end;
  return end;
}

// Trims a range from both sides in place. A null end is replaced by the real one, and a range of
// white space only becomes empty, because the second call starts from the moved begin.
void QXU_WhiteSpaceBounds(const char*& begin, const char*& end) {
  if (!begin) return;
  begin = QXU_SkipWhiteSpace(begin, end);
  end = QXU_TrailingWhiteSpace(begin, end);
}

int32_t QXU_UuEncode(const void* data, int32_t length, char* output) {
  if (length < 0) length = 0;
  const int32_t lines = (length + kUuLineBytes - 1) / kUuLineBytes;
  // Marker, one length character per line, four characters per started group of three bytes, and
  // the NUL. For 46 bytes that is 9 + 2 + 64 + 1 = 76.
  const int32_t size = kUuMarkerLength + lines + 4 * ((length + 2) / 3) + 1;
  if (!output) return size;
  memset(output, 0, static_cast<size_t>(size));
  memcpy(output, kUuMarker, kUuMarkerLength);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  char* out = output + kUuMarkerLength;
  for (int32_t start = 0; start < length; start += kUuLineBytes) {
    const int32_t chunk = length - start < kUuLineBytes ? length - start : kUuLineBytes;
    *out++ = static_cast<char>(chunk + 32);
    for (int32_t i = 0; i < chunk; i += 3) {
      const uint8_t b0 = bytes[start + i];
      // Missing bytes of the last group count as zero; the line's length character tells the
      // decoder how many are real.
      const uint8_t b1 = i + 1 < chunk ? bytes[start + i + 1] : 0;
      const uint8_t b2 = i + 2 < chunk ? bytes[start + i + 2] : 0;
      *out++ = UuChar(b0 >> 2);
      *out++ = UuChar(((b0 & 3) << 4) | (b1 >> 4));
      *out++ = UuChar(((b1 & 15) << 2) | (b2 >> 6));
      *out++ = UuChar(b2 & 63);
    }
  }
  return size;
}

int32_t QXU_UuDecode(const char* text, void* output, int32_t outputSize) {
  // The text comes from devices: it is read only up to its NUL, and nothing
  // is written past outputSize.
  if (!text || strncmp(text, kUuMarker, kUuMarkerLength) != 0) return -1;
  const int64_t textLength = static_cast<int64_t>(strlen(text));
  // An upper bound taken from the text length alone. A full line of 61 characters after the marker
  // gives 62 * 3 / 4 + 1 = 47 for its 45 bytes.
  const int64_t bound = (textLength - kUuMarkerLength + 1) * 3 / 4 + 1;
  if (bound > INT32_MAX) return -1;
  if (!output) return static_cast<int32_t>(bound);
  if (outputSize < 0) return -1;
  const int32_t limit = bound < outputSize ? static_cast<int32_t>(bound) : outputSize;
  uint8_t* out = static_cast<uint8_t*>(output);
  // Success returns limit, which can be more than the bytes the text holds, so the rest must be
  // zero.
  memset(out, 0, static_cast<size_t>(limit));
  const char* p = text + kUuMarkerLength;
  int32_t written = 0;
  for (;;) {
    // The NUL in place of a length ends a text whose last line was full.
    if (*p == 0) break;
    const int count = UuValue(*p++);
    if (count < 0 || count > kUuLineBytes) return -1;
    for (int remaining = count; remaining > 0; remaining -= 3) {
      int v[4];
      for (int k = 0; k < 4; ++k) {
        if (*p == 0 || (v[k] = UuValue(*p)) < 0) return -1;
        ++p;
      }
      const uint8_t bytes[3] = {static_cast<uint8_t>((v[0] << 2) | ((v[1] >> 4) & 3)),
                                static_cast<uint8_t>((v[1] << 4) | (v[2] >> 2)),
                                static_cast<uint8_t>((v[2] << 6) | v[3])};
      for (int k = 0; k < 3; ++k, ++written) {
        // Filler bytes of a final partial group may fall outside the output.
        if (written >= limit) {
          // k below remaining means a real data byte has no room, which fails the whole decode.
          if (k < remaining) return -1;
          continue;
        }
        out[written] = bytes[k];
      }
    }
    // A line shorter than 45 bytes is the last one; text after it is not read.
    if (count < kUuLineBytes) break;
  }
  return limit;
}

QX_String QXU_BufferToUuText(const QX_Buffer& buffer) {
  QX_Buffer text;
  QXU_BufferToUuBuffer(buffer, text);
  return QX_String(reinterpret_cast<const char*>(text.Data()));
}

void QXU_BufferToUuBuffer(const QX_Buffer& buffer, QX_Buffer& output) {
  const int32_t size = QXU_UuEncode(buffer.Data(), buffer.Length(), nullptr);
  if (!output.Reserve(size, false)) return;
  QXU_UuEncode(buffer.Data(), buffer.Length(), reinterpret_cast<char*>(output.Data()));
  // The length includes the NUL, which lets QXU_BufferToUuText read the data as a C string.
  output.SetLength(size);
}

// The first decode call checks the marker and gives the bound to reserve, the second writes the
// bytes. The output length is cleared at the start and set again only after a complete decode.
bool QXU_UuTextToBuffer(const char* text, QX_Buffer& output) {
  output.SetLength(0);
  const int32_t bound = QXU_UuDecode(text, nullptr, 0);
  if (bound < 0 || !output.Reserve(bound, false)) return false;
  const int32_t length = QXU_UuDecode(text, output.Data(), output.Size());
  if (length < 0) return false;
  output.SetLength(length);
  return true;
}

bool QXU_UuBufferToBuffer(const QX_Buffer& buffer, QX_Buffer& output) {
  // The encoded text need not end in a NUL inside the buffer.
  std::string text(reinterpret_cast<const char*>(buffer.Data()), static_cast<size_t>(buffer.Length()));
  return QXU_UuTextToBuffer(text.c_str(), output);
}

// Writes one field at position and moves position just past it, without writing a separator. Only
// a field holding a quote or the separator is enclosed, with its quotes doubled: a"b becomes
// "a""b".
void QXU_CsvQuoteField(const char* text, char separator, QX_Buffer& buffer, int32_t& position) {
  if (!text) text = "";
  const int32_t length = static_cast<int32_t>(strlen(text));
  if (!strchr(text, '"') && !strchr(text, separator)) {
    buffer.WriteAt(position, text, length);
    position += length;
    return;
  }
  // Worst case: every character a doubled quote, the two enclosing quotes,
  // and the NUL that a line writer puts after the last field.
  const int64_t worst = static_cast<int64_t>(position) + 2 * static_cast<int64_t>(length) + 3;
  if (worst > INT32_MAX || (buffer.Size() < worst && !buffer.Reserve(static_cast<int32_t>(worst), true))) return;
  std::string quoted = "\"";
  for (const char* p = text; *p; ++p) {
    if (*p == '"') quoted += '"';
    quoted += *p;
  }
  quoted += '"';
  buffer.CopyAt(position, quoted.data(), static_cast<int32_t>(quoted.size()));
  position += static_cast<int32_t>(quoted.size());
}

// Splits one line into fields, undoing the quoting of QXU_CsvQuoteField: a,"b,c", gives a, then
// b,c and then an empty field. Empty input adds nothing. Fields found before an error stay in the
// array.
void QXU_CsvSplit(QX_Status& status, const char* text, int32_t length, char separator, QX_StringArray& fields) {
  if (!status.Ok() || !text || !text[0] || length <= 0) return;
  const char* const end = text + length;
  // Marks where the current field begins, quote included; a quote opens a field only at this spot,
  // and error messages show the text from here.
  const char* fieldStart = text;
  std::string field;
  bool quoted = false;
  auto append = [&]() {
    fields.Add(QX_String(field.c_str(), static_cast<int>(field.size())));
    field.clear();
    quoted = false;
  };
  auto fail = [&](const char* what, const char* upTo) {
    status.SetDesc(QX_String(what) + QX_String(fieldStart, static_cast<int>(upTo - fieldStart)));
  };
  for (const char* p = text; p < end; ++p) {
    const bool last = p + 1 == end;
    if (*p == '"') {
      // Inside a quoted field a quote either closes it (before the separator
      // or at the end) or is the first of a doubled pair, which stands for one.
      if (p == fieldStart) {
        quoted = true;
      } else if (!quoted) {
        fail("Unexpected '\"' character in CSV field:  ", p);
        return;
      } else if (last || p[1] == separator) {
        append();
        if (last) return;
        // Steps onto the separator, and the loop's own step then lands on the next field's first
        // character.
        ++p;
        fieldStart = p + 1;
        // A separator that ends the line leaves one empty field after it.
        if (p + 1 == end) {
          append();
          return;
        }
      } else if (p[1] == '"') {
        ++p;
        field += '"';
      } else {
        fail("Expected pair of '\"' chars in CSV field:  ", p + 1);
        return;
      }
    } else if (*p == separator && !quoted) {
      append();
      fieldStart = p + 1;
      if (last) {
        append();
        return;
      }
    } else if (last) {
      if (quoted) {
        status.SetDesc("Field started with a quote; expected field to end with a quote.");
        return;
      }
      field += *p;
      append();
      return;
    } else {
      field += *p;
    }
  }
  // Only a quoted field whose closing quote is missing gets here (its last
  // character was the opening quote or the second of a doubled pair).
  status.SetDesc("Field started with a quote; expected field to end with a quote.");
}

// Plain splitting in which quotes have no meaning. Each separator ends a field, even an empty one,
// so "a,,b" gives "a", "" and "b".
void QXU_Split(const char* text, int32_t length, char separator, QX_StringArray& fields) {
  if (!text || !text[0] || length <= 0) return;
  const char* start = text;
  for (const char* p = text; p < text + length; ++p) {
    if (*p != separator) continue;
    fields.Add(QX_String(start, static_cast<int>(p - start)));
    start = p + 1;
  }
  // The text after the last separator is a field too, empty when the text ends in a separator.
  fields.Add(QX_String(start, static_cast<int>(text + length - start)));
}
