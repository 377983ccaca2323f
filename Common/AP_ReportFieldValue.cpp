/*
 * Turns a layout's source string into text. Evaluate splits the source into a format and a
 * reference list, fetches each value through Fetch, then merges the values into the format.
 * ForEachText drives both the counting and the merging, so the two agree on what a placeholder is.
 */
#include "AP_ReportFieldValue.h"

#include "AP_DataSourceBase.h"
#include "QX_StringArray.h"
#include "QX_StringUtility.h"

namespace {

// The positions of "%s" in the format, left to right without overlap.
template <class Each>
void ForEachText(const QX_String& format, const Each& each) {
  const char* text = format.c_str();
  for (int i = 0; text[i]; ++i) {
    // A '%' before anything but 's' is plain text, so "%%s" gives '%' and then a placeholder.
    const bool placeholder = text[i] == '%' && text[i + 1] == 's';
    each(placeholder, text[i]);
    if (placeholder) ++i;
  }
}

}  // namespace

void AP_ReportFieldValue::Fetch(QX_String& out, QX_Status& status, const char* reference) {
  if (mLine == -1)
    mDataSource->GetField(out, status, reference);
  else
    mDataSource->GetLineField(out, status, reference, mLine);
}

void AP_ReportFieldValue::Evaluate(QX_Status& status) {
  int opened = 0, closed = 0;
  mFormat.Empty();
  mList.Empty();
  for (const char* c = mSource.c_str(); *c; ++c) {
    if (*c == '{') {
      ++opened;
    } else if (*c == '}') {
      ++closed;
    } else if (opened > closed) {
      mFormat += *c;
    } else if (closed > 0) {
      // Text before the opening brace is dropped: "{%s, %s} A,B" leaves format "%s, %s" and list
      // "A,B".
      mList += *c;
    }
  }
  mList.Trim();
  const QX_String invalid = "Invalid data field formatting - " + mSource;
  if (opened == 0 && closed == 0) return Fetch(mValue, status, mSource.c_str());
  if (opened != 1 || closed != 1) return status.SetDesc(invalid);
  mPercentCount = 0;
  ForEachText(mFormat, [&](bool placeholder, char) { mPercentCount += placeholder; });
  QX_StringArray references;
  // With an empty list nothing is split, so "{Paid}" has 0 references for 0 placeholders and
  // yields "Paid".
  if (!mList.IsEmpty()) QXU_CsvSplit(status, mList.c_str(), mList.Length(), ',', references);
  if (!status.Ok()) return;
  if (references.Count() != mPercentCount) return status.SetDesc(invalid);
  QX_StringArray values;
  for (int32_t i = 0; i < references.Count(); ++i) {
    QX_String reference = references.GetAt(i);
    reference.Trim();
    Fetch(values.AddNew(), status, reference.c_str());
    // Returning here leaves mValue as it was, since it is emptied only after every fetch has
    // succeeded.
    if (!status.Ok()) return;
  }
  // One pass over the format: an inserted value is never scanned again.
  int32_t next = 0;
  mValue.Empty();
  ForEachText(mFormat, [&](bool placeholder, char c) {
    if (placeholder)
      mValue += values.GetAt(next++);
    else
      mValue += c;
  });
}
