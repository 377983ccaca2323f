// Prints a sales document on a receipt printer (paper at most 2.5 inches
// wide) from its "*_Small_USA.xml" layout. The layout is that of the
// full-page printer with what narrow paper needs: a column 100 wide makes
// the next start again at the left edge, "SeparatorBar" elements print rows
// of dashes, line-table columns are "Field"s or "Label"s, a column or total
// with "Adjust" joins the line before, and "NoTitleRow" leaves out the line
// titles.
//
// Every band is a stack of lines: each cell opens a new line unless its
// starts-line flag is cleared, in which case it joins the line before. A
// line is as tall as its tallest cell; its cells are stretched to it and
// placed at its top within the band, so the rows print one under the other.
#pragma once
#include "AP_LayoutPrint.h"

class AP_SmallLayoutPrint : public AP_LayoutPrint {
 public:
  AP_SmallLayoutPrint(const QX_Path& layoutFolder, QX_Schema* schema, const QX_Path& dbPath);

  void BuildBands(QX_Status& status, QXXML::Node& docHeader) override;

  // Groups the row's cells into lines and stacks them; answers the height
  // of all the lines.
  static int32_t StackLines(QX_PrintRow& row);

 protected:
  const char* LayoutSize() const override { return "_Small"; }
  int32_t NextColumnX(const QXXML::Node& column, int32_t right) override;
  int32_t FreeBandHeight(QX_PrintRow& row) override;
  int32_t AddCellText(QX_Status& status, QX_PrintCell& cell, const QXXML::Node& element, int32_t y,
                      int32_t split) override;
  void AddTotalsEntry(QX_Status& status, QX_PrintRow& band, const QXXML::Node& entry, const QX_PrintFont& font,
                      int32_t labelsAt, int32_t valuesAt, int32_t y) override;

 private:
  void AddGridBands(QX_Status& status, const QXXML::Node& grid);
  void AddLineTitles(QX_Status& status, const QXXML::Node& lines);
  // Whether a line-table column's cell opens a line: unless "Adjust" is set.
  static bool OpensLine(const QXXML::Node& column);
  void AddLinesBand(QX_Status& status, const QXXML::Node& lines);
  // Adds the band, its height that of its stacked lines plus extra.
  void AddStacked(QX_PrintRow& band, int32_t extra = 0);
};
