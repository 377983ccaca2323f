#include "AP_LargeLayoutPrint.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {
const char* const kCorrupt = "Xml layout file Corrupt";
const int32_t kLinesSpaceAfter = 10;

int32_t Percent(int32_t percent, int32_t whole) { return MulDiv(percent, whole, 100); }

QX_PrintCell& LastCell(QX_PrintRow& row) { return *row.cells.GetAt(row.cells.Count() - 1); }

// The element after element, or null.
const QXXML::Node* Next(const QXXML::Node* element) { return element ? element->NextSibling() : nullptr; }
}  // namespace

AP_LargeLayoutPrint::AP_LargeLayoutPrint() : mTable(new QX_PrintTable) {}

QX_String AP_LargeLayoutPrint::Attribute(const QXXML::Node& element, const char* name) {
  QX_String value;
  element.GetAttribute(value, name, "");
  return value;
}

int32_t AP_LargeLayoutPrint::Number(const QXXML::Node& element, const char* name) {
  const QX_String text = Attribute(element, name);
  const long value = strtol(text.c_str(), nullptr, 10);
  // Layout files are outside input: keep absurd numbers within int32.
  return static_cast<int32_t>(std::max<long>(std::min<long>(value, 1000000L), -1000000L));
}

const QX_PrintFont* AP_LargeLayoutPrint::ElementFont(QX_Status& status, const QXXML::Node& element) {
  return Fonts().FindFont(status, Attribute(element, "Typeface"), Number(element, "Fontsize"));
}

int32_t AP_LargeLayoutPrint::TableHeight() const {
  int32_t height = 0;
  for (int32_t i = 0; i < mTable->rows.Count(); i++)
    height += mTable->rows.GetAt(i)->rect.Height() + mTable->rows.GetAt(i)->spaceAfter;
  return height;
}

void AP_LargeLayoutPrint::BuildBands(QX_Status& status, QXXML::Node& docHeader) {
  const QXXML::Node* free1 = &docHeader;
  const QXXML::Node* free2 = Next(free1);
  const QXXML::Node* grid = Next(free2);
  const QXXML::Node* lines = Next(grid);
  const QXXML::Node* totals = Next(lines);
  if (!totals || !grid->FirstChild() || !totals->FirstChild()) {
    status.SetDesc(kCorrupt);
    return;
  }
  mTable = new QX_PrintTable;
  QX_Ref<QX_PrintRow> band = FreeBand(status, *free1);
  if (!status.Ok()) return;
  mTable->rows.Add(band);
  band = FreeBand(status, *free2);
  if (!status.Ok()) return;
  band->kind = kKindSecondFreeBand;
  mTable->rows.Add(band);
  AddGridBands(status, *grid);
  if (status.Ok()) AddLineBands(status, *lines);
  if (status.Ok()) AddTotalsBand(status, *totals);
}

QX_Ref<QX_PrintRow> AP_LargeLayoutPrint::FreeBand(QX_Status& status, const QXXML::Node& band) {
  QX_Ref<QX_PrintRow> row(new QX_PrintRow);
  row->kind = kKindFreeBand;
  int32_t x = 0;
  for (const QXXML::Node* column = band.FirstChild(); column && status.Ok(); column = column->NextSibling()) {
    AddFreeCell(status, *row, *column, x);
    x = LastCell(*row).rect.right;
  }
  int32_t height = 0;
  for (int32_t i = 0; i < row->cells.Count(); i++) height = std::max(height, row->cells.GetAt(i)->rect.bottom);
  for (int32_t i = 0; i < row->cells.Count(); i++) row->cells.GetAt(i)->rect.bottom = height;
  row->rect = QX_Rect(0, 0, PrintableWidth(), height);
  row->spaceAfter = Number(band, "SpaceAfter");
  return row;
}

void AP_LargeLayoutPrint::AddFreeCell(QX_Status& status, QX_PrintRow& row, const QXXML::Node& column, int32_t x) {
  QX_Ref<QX_PrintCell> cell(new QX_PrintCell);
  const int32_t outline = Number(column, "Outline");
  cell->outlineWidth = outline;
  if (outline != 0) {
    cell->topBorder = cell->bottomBorder = cell->rightBorder = true;
    // Two bordered neighbours share one line.
    cell->leftBorder = row.cells.Count() == 0 || !LastCell(row).rightBorder;
  }
  cell->rect = QX_Rect(x, 0, Percent(Number(column, "Width"), PrintableWidth()), 0);
  const int32_t split = Number(column, "Split");
  int32_t y = 0;
  for (const QXXML::Node* element = column.FirstChild(); element && status.Ok(); element = element->NextSibling()) {
    if (cell->topBorder) y += outline;
    y += AddCellText(status, *cell, *element, y, split);
  }
  cell->rect.bottom = y + outline;
  row.cells.Add(cell);
}

int32_t AP_LargeLayoutPrint::AddCellText(QX_Status& status, QX_PrintCell& cell, const QXXML::Node& element, int32_t y,
                                         int32_t split) {
  const QX_PrintFont* font = ElementFont(status, element);
  if (!font) return 0;
  const int32_t outline = cell.outlineWidth;
  const int32_t lineHeight = font->lineHeight;
  const int32_t width = cell.rect.Width();
  const int32_t x0 = 2 + (cell.leftBorder ? outline : 0);
  const QX_String name = element.Name();
  if (name == "Label") {
    const QX_String text = Attribute(element, "Text");
    if (!text.IsEmpty()) cell.texts.Add(new QX_PrintText(text, QX_Rect(x0, y, width - 2 * outline, lineHeight), font));
  } else if (name == "Field") {
    const QX_String label = Attribute(element, "Label");
    const bool hasSource = !Attribute(element, "Source").IsEmpty();
    if (label.IsEmpty()) {
      if (hasSource)
        cell.texts.Add(
            new QX_PrintText(SourceValue(status, element), QX_Rect(x0, y, width - 2 * outline, lineHeight), font));
    } else {
      // Without a split the label gets what it measures.
      const int32_t share = split != 0 ? Percent(split, width) : MeasureTextWidth(status, label, *font) + 2 * outline;
      cell.texts.Add(new QX_PrintText(label, QX_Rect(x0, y, share - 2 * outline, lineHeight), font));
      if (hasSource)
        cell.texts.Add(new QX_PrintText(SourceValue(status, element),
                               QX_Rect(share + 2 * outline, y, width - outline - x0, lineHeight), font));
    }
  }
  return lineHeight;
}

void AP_LargeLayoutPrint::AddGridBands(QX_Status& status, const QXXML::Node& grid) {
  const QXXML::Node& columns = *grid.FirstChild();
  const QX_PrintFont* font = ElementFont(status, columns);
  if (!font) return;
  const int32_t outline = Number(columns, "Outline");
  const int32_t lineHeight = font->lineHeight;
  QX_Ref<QX_PrintRow> titles(new QX_PrintRow), values(new QX_PrintRow);
  titles->kind = kKindGridTitles;
  values->kind = kKindGridValues;
  int32_t x = 0;
  for (const QXXML::Node* column = columns.FirstChild(); column && status.Ok(); column = column->NextSibling()) {
    const int32_t width = Percent(Number(*column, "Width"), PrintableWidth());
    const QX_String texts[2] = {Attribute(*column, "Label"), SourceValue(status, *column)};
    for (int band = 0; band < 2; band++) {
      QX_Ref<QX_PrintCell> cell(new QX_PrintCell);
      cell->rect = QX_Rect(x, outline + 3, width, lineHeight + 2 * outline);
      cell->topBorder = cell->leftBorder = true;
      cell->bottomBorder = band == 1;
      cell->outlineWidth = outline;
      cell->texts.Add(
          new QX_PrintText(texts[band], QX_Rect(outline + 3, outline + 3, width - outline, lineHeight), font));
      (band == 0 ? titles : values)->cells.Add(cell);
    }
    x += width;
  }
  for (QX_PrintRow* row : {titles.Get(), values.Get()})
    if (row->cells.Count() > 0) LastCell(*row).rightBorder = true;
  titles->rect = QX_Rect(0, 0, PrintableWidth(), lineHeight + outline);
  values->rect = QX_Rect(0, 0, PrintableWidth(), lineHeight + 2 * outline);
  values->spaceAfter = Number(grid, "SpaceAfter");
  mTable->rows.Add(titles);
  mTable->rows.Add(values);
}

void AP_LargeLayoutPrint::AddLineBands(QX_Status& status, const QXXML::Node& lines) {
  const QX_PrintFont* font = ElementFont(status, lines);
  if (!font) return;
  const int32_t outline = Number(lines, "Outline");
  const int32_t lineHeight = font->lineHeight;
  const int32_t printable = PrintableWidth();

  QX_Ref<QX_PrintRow> titles(new QX_PrintRow);
  titles->kind = kKindLineTitles;
  int32_t columnCount = 0;
  int32_t x = 0;
  for (const QXXML::Node* column = lines.FirstChild(); column; column = column->NextSibling(), columnCount++) {
    const int32_t width = Percent(Number(*column, "Width"), printable);
    const int32_t justify = Attribute(*column, "Justify") == "Right" ? QX_PrintText::kJustifyRight
                                                                     : QX_PrintText::kJustifyLeft;
    QX_Ref<QX_PrintCell> cell(new QX_PrintCell);
    cell->rect = QX_Rect(x, outline, width, outline + lineHeight);
    cell->topBorder = cell->bottomBorder = cell->leftBorder = true;
    cell->outlineWidth = outline;
    const QX_Rect textRect(outline, outline, width - outline, lineHeight);
    cell->texts.Add(new QX_PrintText(Attribute(*column, "Label"), textRect, font, justify));
    titles->cells.Add(cell);
    x += width;
  }
  if (titles->cells.Count() > 0) LastCell(*titles).rightBorder = true;
  titles->rect = QX_Rect(0, 0, printable, lineHeight + outline);
  mTable->rows.Add(titles);

  QX_Ref<QX_PrintRow> band(new QX_PrintRow);
  band->kind = kKindLines;
  band->repeat = true;
  band->spaceAfter = kLinesSpaceAfter;
  const int32_t count = LineCount(status);
  int32_t y = 0;
  for (int32_t line = 0; line < count && status.Ok(); line++) {
    GoToLine(status, line);
    const int32_t first = band->cells.Count();
    int32_t height = 0;
    x = 0;
    for (const QXXML::Node* column = lines.FirstChild(); column && status.Ok(); column = column->NextSibling()) {
      const int32_t width = Percent(Number(*column, "Width"), printable);
      const int32_t justify = Attribute(*column, "Justify") == "Right" ? QX_PrintText::kJustifyRight
                                                                       : QX_PrintText::kJustifyLeft;
      const QX_String value = SourceValue(status, *column);
      // Measured at the width the text is drawn in, so that a value that
      // wraps there pushes the next line down by all it needs.
      const int32_t textWidth = width - outline - 6;
      const int32_t textHeight = MeasureTextHeight(status, value, *font, QX_Rect(0, 0, textWidth, lineHeight));
      QX_Ref<QX_PrintCell> cell(new QX_PrintCell);
      cell->rect = QX_Rect(x, y, width, textHeight);
      cell->leftBorder = true;
      cell->outlineWidth = outline;
      cell->texts.Add(new QX_PrintText(value, QX_Rect(outline + 2, outline + 2, textWidth, textHeight), font, justify));
      band->cells.Add(cell);
      height = std::max(height, textHeight);
      x += width;
    }
    for (int32_t i = first; i < band->cells.Count(); i++) band->cells.GetAt(i)->rect.SetHeight(height);
    if (band->cells.Count() > first) LastCell(*band).rightBorder = true;
    y += height;
  }
  for (int32_t i = std::max(0, band->cells.Count() - columnCount); i < band->cells.Count(); i++)
    band->cells.GetAt(i)->bottomBorder = true;
  band->rect = QX_Rect(0, 0, printable, y + outline);
  mTable->rows.Add(band);
}

void AP_LargeLayoutPrint::AddTotalsBand(QX_Status& status, const QXXML::Node& totals) {
  const QXXML::Node& entries = *totals.FirstChild();
  const int32_t printable = PrintableWidth();
  const int32_t labelsAt = Percent(Number(entries, "Left"), printable);
  const int32_t valuesAt = Percent(Number(entries, "Right"), printable);
  QX_Ref<QX_PrintRow> band(new QX_PrintRow);
  band->kind = kKindTotals;
  int32_t y = 0;
  for (const QXXML::Node* entry = entries.FirstChild(); entry && status.Ok(); entry = entry->NextSibling()) {
    const QX_PrintFont* font = ElementFont(status, *entry);
    if (!font) return;
    const QX_String texts[2] = {Attribute(*entry, "Label"), SourceValue(status, *entry)};
    const int32_t lefts[2] = {labelsAt, valuesAt};
    const int32_t widths[2] = {valuesAt - labelsAt, printable - valuesAt};
    for (int part = 0; part < 2; part++) {
      QX_Ref<QX_PrintCell> cell(new QX_PrintCell);
      cell->rect = QX_Rect(lefts[part], y, widths[part], font->lineHeight);
      // Amounts line up on the right; a sign or a currency mark does not.
      const bool amount = isdigit(static_cast<unsigned char>(texts[part].c_str()[0])) != 0;
      cell->texts.Add(new QX_PrintText(texts[part], QX_Rect(0, 0, widths[part], font->lineHeight), font,
                              amount ? QX_PrintText::kJustifyRight : QX_PrintText::kJustifyLeft));
      band->cells.Add(cell);
    }
    y += font->lineHeight;
  }
  band->rect = QX_Rect(0, 0, printable, y);
  mTable->rows.Add(band);
}
