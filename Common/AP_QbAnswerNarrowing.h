// Narrows QuickBooks' answer, unit by unit as COM hands it over, to the
// 8-bit text the parser reads: each unit to its Latin-1 byte (a unit without
// one, or a control character no XML parser takes, becomes '?'), the
// accented letters the devices cannot show folded to ASCII.
//
// The text of an id or an EditSequence (ListID, TxnID, TxnLineID,
// EditSequence) is never folded: QuickBooks writes them in ASCII, and a
// folded character would make an id it never gave read as one it did (an
// accented 'A' as 'A', the record taken for another). There a unit keeps its
// Latin-1 byte, or becomes kNoByte when it has none, so that the checks of
// the answer's values refuse it. Which element a text belongs to is read
// from the markup narrowed so far, as the parser will read it; after a
// declaration (a DOCTYPE), whose end is not told for sure without reading
// it whole, no text is folded at all.
#pragma once
#include <cstdint>

class AP_QbAnswerNarrowing {
 public:
  // A unit beyond Latin-1, or a control character, in an id or EditSequence.
  static constexpr char kNoByte = '\xBF';

  // The units as the parser gets them, read on from where the last call
  // left off: an answer narrowed in pieces reads as it does whole.
  void Narrow(const wchar_t* units, int32_t count, char* out);

 private:
  enum class At : uint8_t { kText, kOpen, kStartName, kStartTag, kQuoted, kEndTag, kBang, kComment, kCdata, kPi };
  // Follows the markup by the byte the parser gets next.
  void Read(char byte);
  void AddToName(char byte);
  // The element just named keeps its text unfolded.
  bool NameIsKept() const;

  At mAt = At::kText;
  // The last two bytes of a tag or section, for its end ("/>", "?>", "-->", "]]>").
  char mLast = 0;
  char mBeforeLast = 0;
  char mQuote = 0;
  // "--" or "[CDATA[" after "<!", and how much of it was read.
  const char* mBangExpected = nullptr;
  int32_t mBangMatched = 0;
  // The element name being read; a longer one is no id's.
  char mName[16] = {};
  int32_t mNameLength = 0;
  bool mStartIsKept = false;
  // Elements open whose text is kept unfolded.
  int64_t mKeptOpen = 0;
  // A declaration was read: from there on no text is folded.
  bool mUnsure = false;
};
