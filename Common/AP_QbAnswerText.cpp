#include "AP_QbAnswerText.h"

#include "AP_AccessQbXml.h"
#include "QX_File.h"
#include "QX_Log.h"

#include <ole2.h>
#include <windows.h>

#include <algorithm>
#include <string_view>

namespace {

// A card number's label and the longest run of digits that can follow it
// are kept in one piece when a piece holds no '<' to end before.
const int32_t kCardNumberReach = sizeof AP_AccessQbXml::kCardNumberLabel - 1 + 32;

}  // namespace

AP_QbAnswerText::AP_QbAnswerText(wchar_t* answer, int32_t pieceSize)
    : mAnswer(answer),
      mLength(answer ? static_cast<int32_t>(SysStringLen(answer)) : 0),
      mPieceSize(std::max(pieceSize, kMinPieceSize)),
      mRead(0),
      mTrace(nullptr) {}

AP_QbAnswerText::~AP_QbAnswerText() { SysFreeString(mAnswer); }

QX_String AP_QbAnswerText::Whole() const {
  std::vector<char> text(static_cast<size_t>(mLength));
  AP_QbAnswerNarrowing().Narrow(mAnswer, mLength, text.data());
  return QX_String(text.data(), mLength);
}

void AP_QbAnswerText::TraceTo(QX_File* trace) { mTrace = trace; }

int32_t AP_QbAnswerText::PieceEnd(int32_t start) const {
  const int32_t end = start + std::min(mPieceSize, mLength - start);
  if (end == mLength) return end;
  for (int32_t at = end - 1; at > start; --at) {
    if (mAnswer[at] == '<') return at;
  }
  int32_t at = end;
  while (at > start && mAnswer[at - 1] >= '0' && mAnswer[at - 1] <= '9') --at;
  at -= kCardNumberReach;
  return at > start ? at : end;
}

int32_t AP_QbAnswerText::Next(const char** piece) {
  if (mRead >= mLength) return 0;
  const int32_t end = PieceEnd(mRead);
  const int32_t length = end - mRead;
  mPiece.resize(static_cast<size_t>(length));
  mNarrowing.Narrow(mAnswer + mRead, length, mPiece.data());
  mRead = end;
  Trace(mPiece.data(), length);
  *piece = mPiece.data();
  return length;
}

void AP_QbAnswerText::FinishTrace() {
  const char* piece = nullptr;
  while (mTrace && Next(&piece) > 0) {
  }
}

void AP_QbAnswerText::Trace(const char* piece, int32_t length) {
  if (!mTrace) return;
  QX_Status status;
  // Nearly every piece holds no card number: it is written as it is, not
  // copied twice on the way.
  const std::string_view text(piece, static_cast<size_t>(length));
  if (text.find(AP_AccessQbXml::kCardNumberLabel) == std::string_view::npos) {
    mTrace->Write(status, piece, length);
  } else {
    const QX_String masked = AP_AccessQbXml::MaskCardNumbers(QX_String(piece, length));
    mTrace->Write(status, masked.c_str(), masked.Length());
  }
  if (status.Ok()) return;
  QXU_Log("Unable to write the trace of the query response: %s", status.Description().c_str());
  mTrace = nullptr;
}
