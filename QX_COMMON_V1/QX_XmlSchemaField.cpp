/*
 * Hands out the parts of the attached tag row, with empty texts or zero flags while there is none.
 */
#include "QX_XmlSchemaField.h"

#include "QX_Assert.h"

void QX_XmlSchemaField::SetXmlRow(const XmlFieldDef* row) {
  QX_ASSERT(mXmlFieldTagColl == NULL);
  // Only the pointer is kept, so the row must outlive the field.
  if (!mXmlFieldTagColl) mXmlFieldTagColl = row;
}

QX_String QX_XmlSchemaField::Tag() const {
  return mXmlFieldTagColl ? QX_String(mXmlFieldTagColl->tag, sizeof mXmlFieldTagColl->tag) : QX_String();
}

QX_String QX_XmlSchemaField::Aggregate() const {
  return mXmlFieldTagColl ? QX_String(mXmlFieldTagColl->aggregate) : QX_String();
}

QX_String QX_XmlSchemaField::OuterAggregate() const {
  return mXmlFieldTagColl ? QX_String(mXmlFieldTagColl->outerAggregate) : QX_String();
}

int32_t QX_XmlSchemaField::XmlFlags() const {
  QX_ASSERT(mXmlFieldTagColl != NULL);
  return mXmlFieldTagColl ? mXmlFieldTagColl->xmlFlags : 0;
}
