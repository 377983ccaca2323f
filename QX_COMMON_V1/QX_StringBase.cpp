/*
 * Implements copy-on-write strings for char and wchar_t. A string is one pointer to characters
 * whose header keeps the reference count, the capacity and the text length. Changes go through
 * PrepareWrite, which supplies an unshared buffer without the old text, or through
 * CopyBeforeWrite, which keeps the text; SetLength then records a new length and terminates it.
 * Emptied strings go back to one static representation that is not counted, written to or freed.
 * Traits select the runtime functions for the character kind.
 */
#include "QX_StringBase.h"

#include "QX_Assert.h"
#include "QX_Mem.h"
#include "QX_String.h"
#include "QX_StringU.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace {

// The runtime library's functions for each character kind.
struct NarrowTraits {
  static size_t Len(const char* s) { return strlen(s); }
  static int Cmp(const char* a, const char* b) { return strcmp(a, b); }
  static const char* Chr(const char* s, char c) { return strchr(s, c); }
  static const char* Str(const char* s, const char* t) { return strstr(s, t); }
  // tolower and its relatives need a value in the range of unsigned char, and bytes from 0x80 up
  // are negative where char is signed.
  static char Lower(char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); }
  static char Upper(char c) { return static_cast<char>(toupper(static_cast<unsigned char>(c))); }
  static bool Space(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }
  // Answers the length the whole text needs even when it was cut short.
  static int VFormat(char* out, size_t n, const char* format, va_list args) { return vsnprintf(out, n, format, args); }
  static const size_t kFormatStack = 2048;
};

struct WideTraits {
  static size_t Len(const wchar_t* s) { return wcslen(s); }
  static int Cmp(const wchar_t* a, const wchar_t* b) { return wcscmp(a, b); }
  static const wchar_t* Chr(const wchar_t* s, wchar_t c) { return wcschr(s, c); }
  static const wchar_t* Str(const wchar_t* s, const wchar_t* t) { return wcsstr(s, t); }
  static wchar_t Lower(wchar_t c) { return static_cast<wchar_t>(towlower(c)); }
  static wchar_t Upper(wchar_t c) { return static_cast<wchar_t>(towupper(c)); }
  static bool Space(wchar_t c) { return iswspace(c) != 0; }
  static int VFormat(wchar_t* out, size_t n, const wchar_t* format, va_list args) {
    // Unlike the narrow version, this answers a negative number when the text does not fit, so
    // FormatV has to treat that as too small a buffer.
    return vswprintf(out, n, format, args);
  }
  // Counted in characters, so the buffer takes this many times sizeof(wchar_t) bytes of stack.
  static const size_t kFormatStack = 4096;
};

template <class C>
struct Traits;
template <>
struct Traits<char> : NarrowTraits {};
template <>
struct Traits<wchar_t> : WideTraits {};

// Null counts as empty text.
template <class C>
int LengthOf(const C* text) {
  return text ? static_cast<int>(Traits<C>::Len(text)) : 0;
}

}  // namespace

// ---- representation ---------------------------------------------------------

template <class C>
QX_StringRepHeader* QX_StringRep<C>::Alloc(int32_t n) {
  // Header, n characters, the terminating NUL and three to spare.
  size_t bytes = sizeof(QX_StringRepHeader) + (static_cast<size_t>(n) + 4) * sizeof(C);
  QX_StringRepHeader* ref = static_cast<QX_StringRepHeader*>(QXU_Alloc(bytes, __FILE__, __LINE__));
  QX_ASSERT(ref != NULL);
  // The count starts at 0, so a caller must AddRef the block before anything can release it.
  ref->mRefCount = 0;
  // The capacity leaves out the four extra characters, so a text that fills it still has room for
  // its NUL.
  ref->mAllocLen = n;
  ref->mTextLen = 0;
  Chars(ref)[0] = 0;
  return ref;
}

template <class C>
void QX_StringRep<C>::AddRef(QX_StringRepHeader* ref) {
  QX_ASSERT(ref != NULL);
  // Every empty string of the process shares the empty representation, and
  // its count only ever stays above zero: not counting it spares each value
  // made and dropped (a decoded record has dozens) two locked instructions
  // on one line that every thread shares.
  if (ref == &sEmpty.header) return;
  ref->mRefCount.fetch_add(1);
}

template <class C>
void QX_StringRep<C>::ReleaseRef(QX_StringRepHeader* ref) {
  QX_ASSERT(ref != NULL);
  QX_ASSERT(ref->mRefCount > 0);
  if (ref == &sEmpty.header) return;
  // fetch_sub answers the count from before the subtraction, so 1 means the last holder has gone,
  // and just one thread sees it.
  if (ref->mRefCount.fetch_sub(1) == 1) QXU_Free(ref);
}

// The template bodies are in this file, so both kinds have to be instantiated here for other files
// to link.
template struct QX_StringRep<char>;
template struct QX_StringRep<wchar_t>;

// ---- base -------------------------------------------------------------------

template <class C, class S>
void QX_StringBase<C, S>::TakeEmpty() {
  if (Ref() == &Rep::sEmpty.header) return;
  Rep::ReleaseRef(Ref());
  mText = Rep::sEmpty.empty;
  Rep::AddRef(&Rep::sEmpty.header);
}

// Gives a buffer for at least n characters that no other string holds. A block that is shared, too
// small or the static empty one is replaced, and the old text is not carried over: the caller
// writes all n characters and then calls SetLength. The old block may be freed here, so a source
// that lies inside it must be copied beforehand.
template <class C, class S>
C* QX_StringBase<C, S>::PrepareWrite(int n) {
  QX_StringRepHeader* ref = Ref();
  if (ref->mRefCount > 1 || ref->mAllocLen < n || ref == &Rep::sEmpty.header) {
    QX_StringRepHeader* fresh = Rep::Alloc(n);
    Rep::AddRef(fresh);
    Rep::ReleaseRef(ref);
    mText = Rep::Chars(fresh);
  }
  return mText;
}

// The string must already hold an unshared block with room for n characters, since the NUL is
// written into it.
template <class C, class S>
void QX_StringBase<C, S>::SetLength(int n) {
  Ref()->mTextLen = n;
  mText[n] = 0;
}

template <class C, class S>
S& QX_StringBase<C, S>::operator=(const C* text) {
  int n = LengthOf(text);
  if (n == 0) {
    TakeEmpty();
    return Self();
  }
  // The test covers the whole capacity of the block. In a call such as s = s.c_str() + 2,
  // PrepareWrite could free the source or memcpy could overlap it.
  if (text >= mText && text <= mText + Ref()->mAllocLen) {
    S copy(text);  // the text lies inside this string's own characters
    return *this = copy;
  }
  C* out = PrepareWrite(n);
  memcpy(out, text, n * sizeof(C));
  SetLength(n);
  return Self();
}

template <class C, class S>
S& QX_StringBase<C, S>::operator=(const QX_StringBase& other) {
  if (mText != other.mText) {
    QX_StringRepHeader* old = Ref();
    // Only the pointer is copied; both strings share the block until one of them is about to
    // write.
    mText = other.mText;
    Rep::AddRef(Ref());
    Rep::ReleaseRef(old);
  }
  return Self();
}

template <class C, class S>
S& QX_StringBase<C, S>::operator=(QX_StringBase&& other) noexcept {
  if (this != &other) {
    // The two pointers change places and each block keeps its number of holders, so no count has
    // to change.
    C* taken = other.mText;
    other.mText = mText;  // the source ends up with this string's old text
    mText = taken;
  }
  return Self();
}

template <class C, class S>
S& QX_StringBase<C, S>::operator=(C ch) {
  // A NUL character makes this an empty text, so the result is the empty string.
  C text[2] = {ch, 0};
  return *this = text;
}

template <class C, class S>
void QX_StringBase<C, S>::Assign(const C* text, int count) {
  // Null, an empty text and a count of 0 or less all give the empty string.
  if (!text || !text[0] || count <= 0) {
    TakeEmpty();
    return;
  }
  if (text >= mText && text <= mText + Ref()->mAllocLen) {
    // Text inside this string's own block is NUL-terminated, so it can be copied whole first; the
    // second call then reads from a block that this string does not release.
    S copy(text);
    Assign(copy.Data(), count);
    return;
  }
  QX_StringRepHeader* ref = Ref();
  // The block is reused only when it is unshared and its present text is longer than count, which
  // proves there is room. Otherwise a block for count characters replaces it, even if the text
  // turns out shorter.
  if (!(ref->mRefCount == 1 && ref != &Rep::sEmpty.header && ref->mTextLen > count)) {
    QX_StringRepHeader* fresh = Rep::Alloc(count);
    Rep::AddRef(fresh);
    Rep::ReleaseRef(ref);
    mText = Rep::Chars(fresh);
  }
  int n = 0;
  // count is tested first, so nothing beyond count characters is read. With count 26 the text
  // "Customer" ends the loop at 8.
  while (n < count && text[n]) {
    mText[n] = text[n];
    ++n;
  }
  SetLength(n);
}

template <class C, class S>
bool QX_StringBase<C, S>::operator==(const C* text) const {
  // Null compares equal to the empty string.
  if (!text || !text[0]) return IsEmpty();
  return Traits<C>::Cmp(mText, text) == 0;
}

template <class C, class S>
bool QX_StringBase<C, S>::operator==(const QX_StringBase& other) const {
  // Strings that share a block are equal without looking at the characters.
  return mText == other.mText || Traits<C>::Cmp(mText, other.mText) == 0;
}

template <class C, class S>
bool QX_StringBase<C, S>::operator==(C ch) const {
  C text[2] = {ch, 0};
  return *this == text;
}

// The lengths exclude the NUL. The result gets a block of its own, so a and b may both point into
// the same string.
template <class C, class S>
S QX_StringBase<C, S>::Concat(const C* a, int na, const C* b, int nb) {
  S out;
  C* chars = out.PrepareWrite(na + nb);
  memcpy(chars, a, na * sizeof(C));
  memcpy(chars + na, b, nb * sizeof(C));
  out.SetLength(na + nb);
  return out;
}

template <class C, class S>
S QX_StringBase<C, S>::operator+(const C* text) const {
  int n = LengthOf(text);
  if (IsEmpty()) return S(text);
  // S derives from this base, so the cast is valid, and the copy returned does not duplicate the
  // characters by way of Concat.
  if (n == 0) return static_cast<const S&>(*this);
  return Concat(mText, Length(), text, n);
}

template <class C, class S>
S QX_StringBase<C, S>::operator+(const QX_StringBase& other) const {
  if (IsEmpty()) return static_cast<const S&>(other);
  if (other.IsEmpty()) return static_cast<const S&>(*this);
  return Concat(mText, Length(), other.mText, other.Length());
}

template <class C, class S>
S QX_StringBase<C, S>::operator+(C ch) const {
  C text[2] = {ch, 0};
  return *this + text;
}

template <class C, class S>
S& QX_StringBase<C, S>::operator+=(const QX_StringBase& other) {
  S joined = *this + other;
  return *this = joined;
}

template <class C, class S>
S QX_StringBase<C, S>::Left(int chars) const {
  QX_ASSERT(chars >= 0);
  if (IsEmpty()) return S();
  // Left(3) of "Invoice" is "Inv"; a count that reaches the length returns the whole string
  // instead.
  if (chars < Length()) return S(mText, chars);
  return static_cast<const S&>(*this);
}

template <class C, class S>
S QX_StringBase<C, S>::Mid(int idx_start, int chars) const {
  QX_ASSERT(idx_start >= 0 && chars >= 0);
  if (idx_start == 0) return Left(chars);
  if (idx_start < 0 || chars < 0 || idx_start >= Length()) return S();
  // chars needs no upper limit, because the copy stops at the NUL: Mid(5, 10) of "Invoice" is
  // "ce".
  return S(mText + idx_start, chars);
}

template <class C, class S>
S QX_StringBase<C, S>::Mid(int idx_start) const {
  QX_ASSERT(idx_start >= 0);
  // A start at or past the end gives the empty string, a negative one the whole string.
  if (idx_start < 0 || idx_start >= Length()) return idx_start < 0 ? static_cast<const S&>(*this) : S();
  return S(mText + idx_start);
}

template <class C, class S>
S QX_StringBase<C, S>::Right(int chars) const {
  QX_ASSERT(chars >= 0);
  if (chars >= Length()) return static_cast<const S&>(*this);
  if (chars <= 0) return S();
  // The tail runs to the NUL, so its start is enough: Right(2) of a text of 7 begins at index 5.
  return S(mText + Length() - chars);
}

template <class C, class S>
bool QX_StringBase<C, S>::FindAt(C ch, int start, int* found_index) const {
  // A search for NUL finds the terminator, at index Length(). The index stored counts from the
  // beginning of the text, not from start.
  const C* hit = Traits<C>::Chr(mText + start, ch);
  if (found_index) *found_index = hit ? static_cast<int>(hit - mText) : -1;
  return hit != nullptr;
}

template <class C, class S>
bool QX_StringBase<C, S>::FindAt(const C* text, int start, int* found_index) const {
  // A null needle is replaced by the NUL at the end of the text, that is by an empty needle, which
  // is found at start itself.
  const C* hit = Traits<C>::Str(mText + start, text ? text : mText + Length());
  if (found_index) *found_index = hit ? static_cast<int>(hit - mText) : -1;
  return hit != nullptr;
}

// Makes the block this string's own and keeps the text, for edits in place. It adds no capacity,
// so such edits must not lengthen the text. An empty string may stay on a shared block, and a
// caller must not write to it then.
template <class C, class S>
void QX_StringBase<C, S>::CopyBeforeWrite() {
  QX_StringRepHeader* ref = Ref();
  if (ref->mRefCount == 1 && ref != &Rep::sEmpty.header) return;
  if (ref->mTextLen == 0) return;  // nothing to write into; changes reallocate
  int n = ref->mTextLen;
  QX_StringRepHeader* fresh = Rep::Alloc(n);
  // The extra character is the NUL.
  memcpy(Rep::Chars(fresh), mText, (n + 1) * sizeof(C));
  fresh->mTextLen = n;
  Rep::AddRef(fresh);
  Rep::ReleaseRef(ref);
  mText = Rep::Chars(fresh);
}

template <class C, class S>
void QX_StringBase<C, S>::Fill(C ch, int count) {
  QX_ASSERT(count >= 0);
  // A NUL as fill character would end the text at once, so it counts as empty.
  if (count <= 0 || ch == 0) {
    TakeEmpty();
    return;
  }
  C* out = PrepareWrite(count);
  for (int i = 0; i < count; ++i) out[i] = ch;
  SetLength(count);
}

template <class C, class S>
void QX_StringBase<C, S>::PadLeft(C ch, int count) {
  // count is the number of characters to add, not the width to reach: PadLeft('0', 3) turns "42"
  // into "00042".
  if (count <= 0) return;
  S pad;
  pad.Fill(ch, count);
  *this = pad + *this;
}

template <class C, class S>
void QX_StringBase<C, S>::PadRight(C ch, int count) {
  if (count <= 0) return;
  S pad;
  pad.Fill(ch, count);
  *this = *this + pad;
}

template <class C, class S>
void QX_StringBase<C, S>::Replace(C a, C b) {
  // Without an occurrence the method ends before CopyBeforeWrite, so a shared block stays shared.
  if (IsEmpty() || !Traits<C>::Chr(mText, a)) return;
  CopyBeforeWrite();
  for (C* p = mText; *p; ++p)
    if (*p == a) *p = b;
}

template <class C, class S>
void QX_StringBase<C, S>::MakeLower() {
  // This may move mText to a new block, so the loop takes its pointer afterwards.
  CopyBeforeWrite();
  for (C* p = mText; *p; ++p) *p = Traits<C>::Lower(*p);
}

template <class C, class S>
void QX_StringBase<C, S>::MakeUpper() {
  CopyBeforeWrite();
  for (C* p = mText; *p; ++p) *p = Traits<C>::Upper(*p);
}

template <class C, class S>
void QX_StringBase<C, S>::TrimLeft() {
  int skip = 0;
  while (mText[skip] && Traits<C>::Space(mText[skip])) ++skip;
  if (skip == 0) return;
  if (skip == Length()) {
    TakeEmpty();
    return;
  }
  CopyBeforeWrite();
  int n = Length() - skip;
  // The ranges can overlap, hence memmove: with 2 blanks before 4 characters, indexes 2 to 5 move
  // to 0 to 3. The NUL is not moved; SetLength writes it.
  memmove(mText, mText + skip, n * sizeof(C));
  SetLength(n);
}

template <class C, class S>
void QX_StringBase<C, S>::TrimRight() {
  int n = Length();
  while (n > 0 && Traits<C>::Space(mText[n - 1])) --n;
  if (n == Length()) return;
  if (n == 0) {
    TakeEmpty();
    return;
  }
  // Cutting the text writes a NUL into the block, which other strings sharing it would see.
  CopyBeforeWrite();
  SetLength(n);
}

template <class C, class S>
void QX_StringBase<C, S>::Empty() {
  TakeEmpty();
}

// Tries a stack buffer first and then heap buffers of doubling size until the text fits: a narrow
// text of 5000 characters fails at 2048 and 4096 and fits at 8192. This string changes only at the
// end, so the arguments may point into its old text.
template <class C, class S>
void QX_StringBase<C, S>::FormatV(const C* format, va_list args) {
  C stackBuffer[Traits<C>::kFormatStack];
  C* buffer = stackBuffer;
  size_t size = Traits<C>::kFormatStack;
  for (;;) {
    // Formatting uses up a va_list, so each attempt gets a fresh copy.
    va_list copy;
    va_copy(copy, args);
    // A null format is replaced by the NUL at the end of the present text, which acts as an empty
    // format.
    int n = Traits<C>::VFormat(buffer, size, format ? format : mText + Length(), copy);
    va_end(copy);
    if (n >= 0 && static_cast<size_t>(n) < size) break;  // fits with its terminating NUL
    // The next attempt formats from the beginning, so the partial text can go; the stack buffer
    // must not be passed to QXU_Free.
    if (buffer != stackBuffer) QXU_Free(buffer);
    size *= 2;
    buffer = static_cast<C*>(QXU_Alloc(size * sizeof(C), __FILE__, __LINE__));
    if (!buffer) {
      // When no memory is to be had, the string ends up empty and the caller is not told.
      TakeEmpty();
      return;
    }
  }
  *this = buffer;
  // The assignment has copied the characters, so the heap buffer is no longer needed.
  if (buffer != stackBuffer) QXU_Free(buffer);
}

// Another character kind would need a Traits specialisation and an instantiation both here and for
// QX_StringRep.
template class QX_StringBase<char, QX_String>;
template class QX_StringBase<wchar_t, QX_StringU>;
