/*
 * Resolves formatting and the data source up the parent chain: an element's own value wins if
 * given, otherwise the question goes to the parent, and the element without a parent answers with
 * what it has.
 */
#include "AP_ReportElement.h"

QX_String AP_ReportElement::Font() const {
  return mFormat.font.IsEmpty() && mParent ? mParent->Font() : mFormat.font;
}

int32_t AP_ReportElement::FontSize() const {
  return mFormat.fontSize == 0 && mParent ? mParent->FontSize() : mFormat.fontSize;
}

// Zero stands for not given, so a width of 0 can't override the parent: with 20 on the table, a
// column's 0 resolves to 20.
int32_t AP_ReportElement::Width() const { return mFormat.width == 0 && mParent ? mParent->Width() : mFormat.width; }

int32_t AP_ReportElement::TriState(int32_t AP_ReportFormat::*member) const {
  const int32_t own = mFormat.*member;
  return own == AP_ReportFormat::kNotGiven && mParent ? mParent->TriState(member) : own;
}

bool AP_ReportElement::Bold() const { return TriState(&AP_ReportFormat::bold) == AP_ReportFormat::kTrue; }
bool AP_ReportElement::Italic() const { return TriState(&AP_ReportFormat::italic) == AP_ReportFormat::kTrue; }
bool AP_ReportElement::Borders() const { return TriState(&AP_ReportFormat::borders) == AP_ReportFormat::kTrue; }

// Unlike the three flags above, one not given anywhere counts as true, as only an explicit false
// turns it off.
bool AP_ReportElement::SuppressEmptyField() const {
  return TriState(&AP_ReportFormat::suppressEmptyField) != AP_ReportFormat::kFalse;
}

int32_t AP_ReportElement::Align() const {
  if (mFormat.align != AP_ReportFormat::kAlignNotGiven) return mFormat.align;
  return mParent ? mParent->Align() : AP_ReportFormat::kLeft;
}

AP_DataSourceBase* AP_ReportElement::DataSource() const {
  return !mDataSource && mParent ? mParent->DataSource() : mDataSource;
}

void AP_ReportElement::Unexpected(QX_Status& status, const char* expected, const QX_String& found) {
  status.SetDesc(QXU_Format("Unexpected XML Element.\nExpected '%s', got '%s'", expected, found.c_str()));
}
