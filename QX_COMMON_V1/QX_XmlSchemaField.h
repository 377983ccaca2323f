// A static schema field that may carry its qbXML tag row: the tag, the
// aggregates that enclose it and the flags the request builder reads.
#pragma once
#include "QX_SchemaStaticField.h"

#include <cstdint>

// One tag row of a field; the array ends with table id 0.
struct XmlFieldDef {
  int32_t tableId;
  int32_t fieldId;
  int32_t xmlFlags;
  char tag[32];
  const char* aggregate;
  const char* outerAggregate;
};

class QX_XmlSchemaField : public QX_SchemaStaticField {
 public:
  explicit QX_XmlSchemaField(const SchemaFieldDef* def) : QX_SchemaStaticField(def), mXmlFieldTagColl(nullptr) {}

  // A field takes one row only.
  void SetXmlRow(const XmlFieldDef* row);
  bool HasXmlRow() const { return mXmlFieldTagColl != nullptr; }
  // Each empty when the field has no row or the name is absent.
  QX_String Tag() const;
  QX_String Aggregate() const;
  QX_String OuterAggregate() const;
  // The field must have a row.
  int32_t XmlFlags() const;

 private:
  const XmlFieldDef* mXmlFieldTagColl;
};
