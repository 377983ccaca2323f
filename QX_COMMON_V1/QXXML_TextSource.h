// Hands a document's text to the parser piece by piece, so that a text held
// in another form (a wide string from COM) is read without a whole copy.
#pragma once
#include <cstdint>

namespace QXXML {

class TextSource {
 public:
  virtual ~TextSource() = default;

  // The next piece of the text in *piece, valid until the next call; its
  // length, 0 at the end.
  virtual int32_t Next(const char** piece) = 0;
};

}  // namespace QXXML
