/*
 * Fills the print table for full-page paper, in the order free bands, grid titles and values, line
 * titles, lines, totals. The shared steps come from the base class, which calls back into the two
 * overrides here to place columns side by side and level their heights. The lines band is built
 * here as one row holding the cells of all document lines.
 */
#include "AP_LargeLayoutPrint.h"

#include <algorithm>

AP_LargeLayoutPrint::AP_LargeLayoutPrint(const QX_Path& layoutFolder, QX_Schema* schema, const QX_Path& dbPath)
    : AP_LayoutPrint(layoutFolder, schema, dbPath) {}

void AP_LargeLayoutPrint::BuildBands(QX_Status& status, QXXML::Node& docHeader) {
  const Elements elements = FindElements(docHeader);
  // FindElements walks from sibling to sibling, so a non-null totals proves that grid and lines
  // exist too.
  if (!elements.totals || !elements.grid->FirstChild() || !elements.totals->FirstChild()) {
    FailCorrupt(status);
    return;
  }
  StartTable(status, elements);
  if (!status.Ok()) return;
  QX_Ref<QX_PrintRow> titles(new QX_PrintRow), values(new QX_PrintRow);
  GridBands(status, *elements.grid->FirstChild(), *elements.grid, *titles, *values);
  if (!status.Ok()) return;
  mTable->rows.Add(titles);
  mTable->rows.Add(values);
  QX_Ref<QX_PrintRow> band = LineTitles(status, *elements.lines);
  if (!status.Ok()) return;
  mTable->rows.Add(band);
  AddLinesBand(status, *elements.lines);
  if (!status.Ok()) return;
  band = TotalsBand(status, *elements.totals);
  if (status.Ok()) mTable->rows.Add(band);
}

int32_t AP_LargeLayoutPrint::NextColumnX(const QXXML::Node&, int32_t right) { return right; }

int32_t AP_LargeLayoutPrint::FreeBandHeight(QX_PrintRow& row) {
  int32_t height = 0;
  for (int32_t i = 0; i < row.cells.Count(); i++) height = std::max(height, row.cells.GetAt(i)->rect.bottom);
  // Levelled to the tallest cell, so that side-by-side borders end on one line.
  for (int32_t i = 0; i < row.cells.Count(); i++) row.cells.GetAt(i)->rect.bottom = height;
  return height;
}

void AP_LargeLayoutPrint::AddLinesBand(QX_Status& status, const QXXML::Node& lines) {
  const QX_PrintFont* font = ElementFont(status, lines);
  if (!font) return;
  const int32_t outline = Number(lines, "Outline");
  const int32_t printable = PrintableWidth();
  QX_Ref<QX_PrintRow> band = NewLinesBand();
  int32_t columnCount = 0;
  for (const QXXML::Node* column = lines.FirstChild(); column; column = column->NextSibling()) columnCount++;
  const int32_t count = LineCount(status);
  int32_t y = 0;
  for (int32_t line = 0; line < count && status.Ok(); line++) {
    GoToLine(status, line);
    const int32_t first = band->cells.Count();
    int32_t height = 0;
    int32_t x = 0;
    for (const QXXML::Node* column = lines.FirstChild(); column && status.Ok(); column = column->NextSibling()) {
      const int32_t width = Percent(Number(*column, "Width"), printable);
      QX_Ref<QX_PrintCell> cell =
          LineCell(status, x, y, width, SourceValue(status, *column), *font, outline, Justification(*column));
      height = std::max(height, cell->rect.Height());
      band->cells.Add(cell);
      x += width;
    }
    // A wrapped value sets the height for its whole line: cells of 12, 24 and 12 all become 24,
    // and the next line starts 24 lower.
    for (int32_t i = first; i < band->cells.Count(); i++) band->cells.GetAt(i)->rect.SetHeight(height);
    if (band->cells.Count() > first) LastCell(*band).rightBorder = true;
    y += height;
  }
  // Closes the box under the last line: with 3 columns and 5 lines, cells 12 to 14 of 15 get the
  // border.
  for (int32_t i = std::max(0, band->cells.Count() - columnCount); i < band->cells.Count(); i++)
    band->cells.GetAt(i)->bottomBorder = true;
  band->rect = QX_Rect(0, 0, printable, y + outline);
  mTable->rows.Add(band);
}
