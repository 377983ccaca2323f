/*
 * Builds a receipt's bands as rows of cells, relying on the full-page printer for values, fonts
 * and much of the cell making, and then stacks the cells vertically. BuildBands runs the steps in
 * printing order: grid, line titles, document lines, totals. A band's cells need their heights and
 * startsLine flags before AddStacked, which has StackLines turn them into positions, sizes the row
 * and adds it to mTable. Tops set earlier are overwritten there.
 */
#include "AP_SmallLayoutPrint.h"

#include <algorithm>

namespace {
// A column this wide fills the paper: the next one starts at the left edge.
const int32_t kFullWidth = 100;
}  // namespace

AP_SmallLayoutPrint::AP_SmallLayoutPrint(const QX_Path& layoutFolder, QX_Schema* schema, const QX_Path& dbPath)
    : AP_LayoutPrint(layoutFolder, schema, dbPath) {}

void AP_SmallLayoutPrint::BuildBands(QX_Status& status, QXXML::Node& docHeader) {
  const Elements elements = FindElements(docHeader);
  // Checked before the table is started, so a layout without totals fails with no band added.
  if (!elements.totals || !elements.totals->FirstChild()) {
    FailCorrupt(status);
    return;
  }
  StartTable(status, elements);
  if (status.Ok()) AddGridBands(status, *elements.grid);
  if (status.Ok()) AddLineTitles(status, *elements.lines);
  if (status.Ok()) AddLinesBand(status, *elements.lines);
  if (!status.Ok()) return;
  QX_Ref<QX_PrintRow> totals = TotalsBand(status, *elements.totals);
  if (status.Ok()) AddStacked(*totals);
}

// Cells of heights 10 and 14 on one line and 12 on the next get 0 to 14, 0 to 14 and 14 to 26, and
// 26 is returned. The row's first cell opens a line whatever its flag. Left and right are
// untouched, and stacking a row again changes nothing.
int32_t AP_SmallLayoutPrint::StackLines(QX_PrintRow& row) {
  const int32_t count = row.cells.Count();
  int32_t total = 0;
  for (int32_t first = 0; first < count;) {
    int32_t end = first + 1;
    while (end < count && !row.cells.GetAt(end)->startsLine) end++;
    int32_t height = 0;
    for (int32_t i = first; i < end; i++) height = std::max(height, row.cells.GetAt(i)->rect.Height());
    for (int32_t i = first; i < end; i++) {
      QX_Rect& rect = row.cells.GetAt(i)->rect;
      rect.top = total;
      rect.bottom = total + height;
    }
    total += height;
    first = end;
  }
  return total;
}

// Widths are not added up: only one of exactly 100 wraps, so after two columns of 50 the next
// starts where the second ended.
int32_t AP_SmallLayoutPrint::NextColumnX(const QXXML::Node& column, int32_t right) {
  return Number(column, "Width") == kFullWidth ? 0 : right;
}

int32_t AP_SmallLayoutPrint::FreeBandHeight(QX_PrintRow& row) { return StackLines(row); }

int32_t AP_SmallLayoutPrint::AddCellText(QX_Status& status, QX_PrintCell& cell, const QXXML::Node& element,
                                         int32_t y, int32_t split) {
  if (element.Name() != "SeparatorBar") return AP_LayoutPrint::AddCellText(status, cell, element, y, split);
  const QX_PrintFont* font = ElementFont(status, element);
  if (!font) return 0;
  const int32_t outline = cell.outlineWidth;
  const int32_t width = cell.rect.Width();
  // With outline 1 and a left border, a cell 100 wide starts its dashes at 3 and leaves them 100 -
  // 3 - 1 = 96.
  const int32_t x0 = 2 + (cell.leftBorder ? outline : 0);
  const QX_String bar = SeparatorBar(status, width - x0 - outline, *font);
  cell.texts.Add(new QX_PrintText(bar, QX_Rect(x0, y, width - 2 * outline, font->lineHeight), font));
  return font->lineHeight;
}

void AP_SmallLayoutPrint::AddGridBands(QX_Status& status, const QXXML::Node& grid) {
  QX_Ref<QX_PrintRow> titles(new QX_PrintRow), values(new QX_PrintRow);
  titles->kind = kKindGridTitles;
  values->kind = kKindGridValues;
  // A grid without columns prints nothing.
  if (const QXXML::Node* columns = grid.FirstChild()) {
    GridBands(status, *columns, grid, *titles, *values);
    if (!status.Ok()) return;
    AddStacked(*titles);
    AddStacked(*values);
  } else {
    // Added even though empty, so the table holds a row of each kind whether or not the grid has
    // columns.
    mTable->rows.Add(titles);
    mTable->rows.Add(values);
  }
}

void AP_SmallLayoutPrint::AddLineTitles(QX_Status& status, const QXXML::Node& lines) {
  if (!Attribute(lines, "NoTitleRow").IsEmpty()) {
    QX_Ref<QX_PrintRow> none(new QX_PrintRow);
    none->kind = kKindLineTitles;
    mTable->rows.Add(none);
    return;
  }
  QX_Ref<QX_PrintRow> titles = LineTitles(status, lines);
  if (!status.Ok()) return;
  // The titles stand above their columns as a document line does.
  int32_t i = 0;
  // Counts on LineTitles giving one cell per column in the same order. The flags must be set
  // before AddStacked groups the cells.
  for (const QXXML::Node* column = lines.FirstChild(); column; column = column->NextSibling())
    titles->cells.GetAt(i++)->startsLine = OpensLine(*column);
  AddStacked(*titles);
}

// Any value joins the line here, while a totals entry joins only on exactly "false".
bool AP_SmallLayoutPrint::OpensLine(const QXXML::Node& column) { return Attribute(column, "Adjust").IsEmpty(); }

void AP_SmallLayoutPrint::AddLinesBand(QX_Status& status, const QXXML::Node& lines) {
  const QX_PrintFont* font = ElementFont(status, lines);
  if (!font) return;
  const int32_t outline = Number(lines, "Outline");
  const int32_t printable = PrintableWidth();
  QX_Ref<QX_PrintRow> band = NewLinesBand();
  const int32_t count = LineCount(status);
  int32_t lastLine = 0;
  for (int32_t line = 0; line < count && status.Ok(); line++) {
    GoToLine(status, line);
    // Index of this document line's first cell; after the loop it tells where the last document
    // line begins, for the bottom borders.
    lastLine = band->cells.Count();
    int32_t x = 0;
    for (const QXXML::Node* column = lines.FirstChild(); column && status.Ok(); column = column->NextSibling()) {
      const int32_t width = Percent(Number(*column, "Width"), printable);
      const QX_String name = column->Name();
      if (name == "Field" || name == "Label") {
        const QX_String value = name == "Field" ? SourceValue(status, *column) : Attribute(*column, "Text");
        QX_Ref<QX_PrintCell> cell = LineCell(status, x, 0, width, value, *font, outline, Justification(*column));
        cell->leftBorder = outline != 0;
        cell->startsLine = OpensLine(*column);
        band->cells.Add(cell);
      }
      // A column of another name prints nothing but still takes up its width.
      x = NextColumnX(*column, x + width);
    }
    // A line that added no cell is passed over, since the band's last cell would not be its own.
    if (outline != 0 && band->cells.Count() > lastLine) LastCell(*band).rightBorder = true;
  }
  // The document's last line closes the table.
  if (outline != 0)
    for (int32_t i = lastLine; i < band->cells.Count(); i++) band->cells.GetAt(i)->bottomBorder = true;
  // The band grows by one outline along with the closing border: three lines of 12 with outline 1
  // make 37.
  AddStacked(*band, outline);
}

void AP_SmallLayoutPrint::AddTotalsEntry(QX_Status& status, QX_PrintRow& band, const QXXML::Node& entry,
                                         const QX_PrintFont& font, int32_t labelsAt, int32_t valuesAt, int32_t y) {
  if (entry.Name() == "SeparatorBar") {
    const QX_Rect across(0, y, PrintableWidth(), font.lineHeight);
    QX_Ref<QX_PrintCell> cell(new QX_PrintCell);
    cell->rect = across;
    cell->texts.Add(new QX_PrintText(SeparatorBar(status, across.Width(), font),
                                     QX_Rect(0, 0, across.Width(), font.lineHeight), &font));
    band.cells.Add(cell);
    return;
  }
  AP_LayoutPrint::AddTotalsEntry(status, band, entry, font, labelsAt, valuesAt, y);
  // Exactly "false": the entry joins the line of the one before.
  const bool ownLine = Attribute(entry, "Adjust") != "false";
  // Relies on the base method having added the entry as the band's last two cells; both get the
  // same flag.
  band.cells.GetAt(band.cells.Count() - 2)->startsLine = ownLine;
  LastCell(band).startsLine = ownLine;
}

void AP_SmallLayoutPrint::AddStacked(QX_PrintRow& band, int32_t extra) {
  band.rect = QX_Rect(0, 0, PrintableWidth(), StackLines(band) + extra);
  mTable->rows.Add(QX_Ref<QX_PrintRow>(&band));
}
