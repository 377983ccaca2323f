// The key fields of one record in compact form, as the table's key cache
// holds them and index searches compare them: a few bytes per value laid
// out by a QX_DbKeyLayout, instead of a record with a value object per
// field. A search compares a kept key where the cache holds it (through a
// QX_DbKeyView); a key made from a record the cache did not hold goes into
// a buffer of the caller's, reused from probe to probe, so a compare
// allocates nothing.
#pragma once
#include "QX_DbKeyValue.h"
#include "QX_DbKeyView.h"

#include <cstdint>
#include <vector>

class QX_DbKeyLayout;
class QX_SchemaField;

class QX_DbKey {
 public:
  // The field's value; kOpaque when the layout does not hold it.
  QX_DbKeyValue Value(const QX_SchemaField* field) const { return View().Value(field); }
  QX_DbKeyView View() const { return QX_DbKeyView(mLayout, mBytes.data(), Length()); }

  const QX_DbKeyLayout* Layout() const { return mLayout; }
  const uint8_t* Data() const { return mBytes.data(); }
  uint32_t Length() const { return static_cast<uint32_t>(mBytes.size()); }
  void Assign(const QX_DbKeyLayout* layout, const uint8_t* bytes, uint32_t length) {
    mLayout = layout;
    mBytes.assign(bytes, bytes + length);
  }
  // For the layout's encoding.
  std::vector<uint8_t>& Bytes(const QX_DbKeyLayout* layout) {
    mLayout = layout;
    return mBytes;
  }

 private:
  const QX_DbKeyLayout* mLayout = nullptr;
  std::vector<uint8_t> mBytes;
};
