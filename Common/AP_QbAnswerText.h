// QuickBooks' answer as COM hands it over (a wide BSTR), read as the 8-bit
// text the pull parses (AP_QbAnswerNarrowing: Latin-1, the accented letters
// the devices cannot show folded to ASCII, ids and EditSequences never
// folded). Read piece by piece by the parser, so that an answer of many
// megabytes is never copied whole; each piece can be written to a trace
// file as it goes, card numbers masked.
#pragma once
#include "AP_QbAnswerNarrowing.h"
#include "QXXML_TextSource.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>
#include <vector>

class QX_File;

class AP_QbAnswerText : public QXXML::TextSource {
 public:
  static const int32_t kPieceSize = 64 * 1024;
  // A piece must reach past a card number's label and digits.
  static const int32_t kMinPieceSize = 128;

  // Takes over answer, a BSTR (freed with SysFreeString; null: empty).
  explicit AP_QbAnswerText(wchar_t* answer, int32_t pieceSize = kPieceSize);
  ~AP_QbAnswerText() override;
  AP_QbAnswerText(const AP_QbAnswerText&) = delete;
  AP_QbAnswerText& operator=(const AP_QbAnswerText&) = delete;

  // In characters, which is also the length of the 8-bit text.
  int32_t Length() const { return mLength; }
  // The whole text at once, for answers small enough to hold twice.
  QX_String Whole() const;

  // From now on each piece read is also written to trace (left open); a
  // failed write is logged once and tracing stops: the trace only helps
  // to read a failed pull.
  void TraceTo(QX_File* trace);
  int32_t Next(const char** piece) override;
  // Writes what the parser did not read to the trace, so that the trace of
  // a parse that stopped early is still the whole answer.
  void FinishTrace();

 private:
  // Where a piece from start should end: before the last '<' in reach, so
  // that a card number is never cut from its label.
  int32_t PieceEnd(int32_t start) const;
  void Trace(const char* piece, int32_t length);

  wchar_t* mAnswer;
  int32_t mLength;
  int32_t mPieceSize;
  int32_t mRead;
  std::vector<char> mPiece;
  // The pieces' narrowing, which goes on where the last piece ended.
  AP_QbAnswerNarrowing mNarrowing;
  QX_File* mTrace;
};
