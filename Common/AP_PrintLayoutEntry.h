// One stored print layout or printer image, a row of the administration
// database's PrintInfo table, as the layout provider lists it. The row
// layout is described in docs/print-layouts.md.
#pragma once
#include "QXXML_Document.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class AP_PrintLayoutEntry {
 public:
  // Record id 0: not stored yet.
  AP_PrintLayoutEntry(int32_t recId, const QX_String& typeName, const QX_String& name)
      : mRecId(recId), mTypeName(typeName), mName(name) {}

  int32_t GetRecId() const { return mRecId; }
  const QX_String& GetTypeName() const { return mTypeName; }
  const QX_String& GetName() const { return mName; }
  // The document table of the entry's layout type (7300, 7700, 8100, 8500).
  int32_t TableId() const;

  // Fills the document from the stored row; an entry not stored yet leaves
  // it as it is. Curved double quotes (0x93, 0x94) in the document's texts
  // become plain ones, and the row is stored again with them.
  void LoadDoc(QX_Status& status, QXXML::Document& doc) const;
  // The layout as indented XML text; empty on failure.
  QX_String GetXml(QX_Status& status) const;
  // Parses the text (length -1: up to the NUL) and saves it.
  void SetXml(QX_Status& status, const char* text, int32_t length = -1);
  // Writes the row, adding it (with a new record id) when not stored yet.
  void SaveDoc(QX_Status& status, const QXXML::Document& doc);

 private:
  int32_t mRecId;
  QX_String mTypeName;
  QX_String mName;
};
