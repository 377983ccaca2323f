/*
 * Each wide unit becomes one byte, and a state machine follows the markup in those bytes to tell
 * whether the text at hand is folded or kept. Narrow handles plain text and tag names in quick
 * loops and gives the other bytes to Read, which moves mAt from state to state. The state, the
 * partial name and the count of open kept elements live in members, so a call may end in the
 * middle of a tag. One object therefore serves one answer, its pieces in order.
 */
#include "AP_QbAnswerNarrowing.h"

#include "AP_QbAnswerValue.h"

namespace {

// The 8-bit character of each unit up to 0xFF, folded.
struct FoldTable {
  char bytes[256];
  FoldTable() {
    static const char kDosLetters[] = "CueaaaaceeeiiiAAExAooouuyOUcPYPFa";  // 128 to 160
    for (int unit = 0; unit < 256; ++unit) {
      unsigned char byte = (unit >= 0x20 || unit == '\t' || unit == '\n' || unit == '\r') ? unit : '?';
      // These letters lie above 160 and turn into ASCII, so the range lookup below leaves the
      // results alone; 0xE9 (233) becomes 'e'.
      switch (byte) {
        case 0xC1: byte = 'A'; break;
        case 0xD1: byte = 'N'; break;
        case 0xE1: case 0xE4: byte = 'a'; break;
        case 0xE9: byte = 'e'; break;
        case 0xED: byte = 'i'; break;
        case 0xF1: byte = 'n'; break;
        case 0xF3: byte = 'o'; break;
        case 0xFA: case 0xFC: byte = 'u'; break;
        default: break;
      }
      // Byte 130 takes index 2, an 'e'. The string must hold 33 letters, one for each byte of the
      // range.
      if (byte >= 128 && byte <= 160) byte = static_cast<unsigned char>(kDosLetters[byte - 128]);
      bytes[unit] = static_cast<char>(byte);
    }
  }
};

const FoldTable kFold;

char Folded(wchar_t unit) { return unit <= 0xFF ? kFold.bytes[unit] : '?'; }

// Unfolded: the unit's own Latin-1 byte where XML takes it.
char Kept(wchar_t unit) {
  const bool own = (unit >= 0x20 && unit <= 0xFF) || unit == '\t' || unit == '\n' || unit == '\r';
  return own ? static_cast<char>(unit) : AP_QbAnswerNarrowing::kNoByte;
}

bool IsTagSpace(char byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

}  // namespace

void AP_QbAnswerNarrowing::Narrow(const wchar_t* units, int32_t count, char* out) {
  int32_t i = 0;
  while (i < count) {
    if (mUnsure) {
      for (; i < count; ++i) out[i] = Kept(units[i]);
      return;
    }
    if (mAt == At::kText && mKeptOpen == 0) {
      // Nearly all of an answer: text folded up to the next markup, whose
      // '<' is the same byte folded or not.
      for (; i < count; ++i) {
        out[i] = Folded(units[i]);
        if (units[i] == '<') {
          mAt = At::kOpen;
          ++i;
          break;
        }
      }
      continue;
    }
    if (mAt == At::kStartName || mAt == At::kEndTag) {
      // A tag's name, read at once: half the bytes of an answer are names.
      const bool start = mAt == At::kStartName;
      for (; i < count; ++i) {
        const char byte = Folded(units[i]);
        if (IsTagSpace(byte) || byte == '>' || (start && byte == '/')) break;
        out[i] = byte;
        AddToName(byte);
      }
      // The name goes on in the next piece: "List" and then "ID" still add up to ListID. If the
      // name ended here, the byte that ended it goes on to Read below.
      if (i == count) return;
    }
    // Only character data is kept; tags, attributes and comments are folded even inside a kept
    // element.
    const bool kept = (mAt == At::kText || mAt == At::kCdata) && mKeptOpen > 0;
    out[i] = kept ? Kept(units[i]) : Folded(units[i]);
    Read(out[i]);
    ++i;
  }
}

void AP_QbAnswerNarrowing::Read(char byte) {
  switch (mAt) {
    case At::kText:
      if (byte == '<') mAt = At::kOpen;
      return;
    case At::kOpen:
      mNameLength = 0;
      // Cleared for each tag or section, so that the two dashes that open a comment do not count
      // toward its end.
      mLast = mBeforeLast = 0;
      if (byte == '/') {
        mAt = At::kEndTag;
      } else if (byte == '!') {
        mAt = At::kBang;
        mBangExpected = nullptr;
        mBangMatched = 0;
      } else if (byte == '?') {
        mAt = At::kPi;
      } else {
        mAt = At::kStartName;
        AddToName(byte);
      }
      return;
    case At::kStartName:
      if (!IsTagSpace(byte) && byte != '/' && byte != '>') {
        AddToName(byte);
        return;
      }
      mStartIsKept = NameIsKept();
      mAt = At::kStartTag;
      break;  // the byte ends the name and is read as the tag's
    case At::kQuoted:
      if (byte == mQuote) mAt = At::kStartTag;
      // The closing quote becomes the last byte, so a slash that ends an attribute value is not
      // taken for the slash of an empty tag.
      mLast = byte;
      return;
    case At::kEndTag:
      if (byte == '>') {
        // A stray end tag must not take the count below zero, or the text of the next id would be
        // folded.
        if (NameIsKept() && mKeptOpen > 0) --mKeptOpen;
        mAt = At::kText;
      } else if (!IsTagSpace(byte)) {
        AddToName(byte);
      }
      return;
    case At::kBang:
      if (mBangMatched == 0) mBangExpected = byte == '-' ? "--" : byte == '[' ? "[CDATA[" : nullptr;
      if (!mBangExpected || byte != mBangExpected[mBangMatched]) {
        // A declaration (or no markup the parser takes).
        mUnsure = true;
        return;
      }
      if (mBangExpected[++mBangMatched] == '\0') mAt = mBangExpected[0] == '-' ? At::kComment : At::kCdata;
      return;
    case At::kComment:
      if (byte == '>' && mLast == '-' && mBeforeLast == '-') mAt = At::kText;
      break;
    case At::kCdata:
      if (byte == '>' && mLast == ']' && mBeforeLast == ']') mAt = At::kText;
      break;
    case At::kPi:
      if (byte == '>' && mLast == '?') mAt = At::kText;
      break;
    case At::kStartTag:
      break;
  }
  // An empty kept tag has no end tag to take its count back; if it were counted, the rest of the
  // answer's text would stay unfolded.
  if (mAt == At::kStartTag) {
    if (byte == '"' || byte == '\'') {
      mQuote = byte;
      mAt = At::kQuoted;
    } else if (byte == '>') {
      // "<ListID/>" holds no text.
      if (mStartIsKept && mLast != '/') ++mKeptOpen;
      mAt = At::kText;
    }
  }
  mBeforeLast = mLast;
  mLast = byte;
}

void AP_QbAnswerNarrowing::AddToName(char byte) {
  // At most 15 characters are stored, with the closing zero behind them. The length counts on past
  // that, so that NameIsKept can tell a cut name from a whole one.
  if (mNameLength < static_cast<int32_t>(sizeof mName) - 1) {
    mName[mNameLength] = byte;
    mName[mNameLength + 1] = '\0';
  }
  ++mNameLength;
}

// Starting a new name resets the length but not the letters, so a length of 0 must be read as
// empty text, not as the name before. EditSequence, the longest kept name, has 12 characters and
// stays below the limit.
bool AP_QbAnswerNarrowing::NameIsKept() const {
  return mNameLength < static_cast<int32_t>(sizeof mName) - 1 &&
         AP_QbAnswerValue::FormOf(mNameLength == 0 ? "" : mName) != AP_QbAnswerValue::Form::kText;
}
