/*
 * Prints one sales document by turning an XML layout and the record's data into a table of bands.
 * Print picks the document type by table id, loads its layout file and calls Build, which loads
 * the print information, sets up the fonts and lays the bands out once to test that they fit the
 * page. After the job starts the bands are laid out again and sent to the printer. Subclasses
 * supply BuildBands and the paper-specific column rules, using the band helpers here. Errors
 * travel in the QX_Status, which is tested between steps.
 */
#include "AP_LayoutPrint.h"

#include "AP_PrintInfoCreditMemo.h"
#include "AP_PrintInfoEstimate.h"
#include "AP_PrintInfoInvoice.h"
#include "AP_PrintInfoPurchaseOrder.h"
#include "QX_Assert.h"
#include "QX_Log.h"
#include "QX_StringUtility.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

// A document type that prints: its table, the name of its layout files, the
// keyword its layouts carry as their Type, and its print information.
struct AP_PrintedDocument {
  int32_t tableId;
  // First part of the layout's file name: "Invoice" with LayoutSize() "_Large" gives
  // Invoice_Large_USA.xml.
  const char* name;
  // Has to equal the Type attribute of the layout's root exactly, capitals included.
  const char* keyword;
  // Returns a new object that Build hands to mPrintInfo, which owns it from then on.
  AP_PrintInfo* (*makeInfo)(int32_t recordId, const QX_Schema* schema, const QX_Path& dbPath);
};

namespace {
// A constructor has no address to store in a table, so this wraps each information class in a
// function of one common signature.
template <class Info>
AP_PrintInfo* MakeInfo(int32_t recordId, const QX_Schema* schema, const QX_Path& dbPath) {
  return new Info(recordId, schema, dbPath);
}

const AP_PrintedDocument kDocuments[] = {
    {8100, "Invoice", "INVOICE", &MakeInfo<AP_PrintInfoInvoice>},
    {7700, "Estimate", "ESTIMATE", &MakeInfo<AP_PrintInfoEstimate>},
    {7300, "CreditMemo", "CREDITMEMO", &MakeInfo<AP_PrintInfoCreditMemo>},
    {8500, "PurchaseOrder", "PURCHASEORDER", &MakeInfo<AP_PrintInfoPurchaseOrder>},
};
}  // namespace

AP_LayoutPrint::AP_LayoutPrint(const QX_Path& layoutFolder, QX_Schema* schema, const QX_Path& dbPath)
    : mTable(new QX_PrintTable), mLayoutFolder(layoutFolder), mSchema(schema), mDbPath(dbPath) {}

AP_LayoutPrint::~AP_LayoutPrint() {}

// StartDoc, EndDoc and Release are reached whether or not the earlier steps succeeded; building
// and printing are skipped once the status holds an error.
void AP_LayoutPrint::Print(QX_Status& status, int32_t tableId, int32_t recordId) {
  ReadDebugKey();
  Init(status);
  const AP_PrintedDocument* document = nullptr;
  for (const AP_PrintedDocument& known : kDocuments)
    if (known.tableId == tableId) document = &known;
  // With no match document stays null, and the error set here keeps the block below from following
  // it.
  if (!document) status.KeepFirstError("Could not determine type");
  // Lives until the end of Print because docHeader points into it and is used again after
  // StartDoc.
  QXXML::Document layout;
  QX_Path path;
  QXXML::Node* docHeader = nullptr;
  if (status.Ok()) {
    path = mLayoutFolder + (QX_String(document->name) + LayoutSize() + "_USA.xml");
    layout.Load(path);
    // Load takes no status, so its error is fetched from the thread's own; Build runs when there
    // was none.
    if (!QXU_TakeThreadStatus(status)) docHeader = Build(status, *document, recordId, layout, path);
  }
  StartDoc(status);
  // Starting the job made the fonts again: the table is built anew with
  // the job's own.
  if (status.Ok()) BuildBands(status, *docHeader);
  if (status.Ok()) {
    NewPage(status);
    PrintPrintTable(status, *mTable);
  }
  EndDoc(status);
  Release(status);
}

// Returns the DocHeader node, owned by layout, or null with the status set. The bands it lays out
// serve for measuring, as Print builds them again.
QXXML::Node* AP_LayoutPrint::Build(QX_Status& status, const AP_PrintedDocument& document, int32_t recordId,
                                   QXXML::Document& layout, const QX_Path& path) {
  QXXML::Node* root = layout.Root();
  if (!root) {
    FailCorrupt(status);
    return nullptr;
  }
  // Has to be in place before BuildBands, because SourceValue, LineCount and GoToLine assert it.
  mPrintInfo.reset(document.makeInfo(recordId, mSchema, mDbPath));
  mPrintInfo->Load(status);
  if (!status.Ok()) return nullptr;
  // Stops a layout of another document type that was stored under this file name.
  if (Attribute(*root, "Type") != document.keyword) {
    status.SetDesc(QXU_Format("Unable to find %s layout in file %s", document.keyword, path.c_str()));
    QXU_Log("Unable to find %s layout in file %s", document.keyword, path.c_str());
    return nullptr;
  }
  QXXML::Node* docHeader = root->FindNode("DocHeader");
  if (!docHeader) {
    FailCorrupt(status);
    return nullptr;
  }
  ChoosePrinterIfNone(status);
  // Fonts are built for the device context, so a printer has to be chosen first.
  if (status.Ok()) Fonts().Build(status, GetDeviceContext());
  if (status.Ok()) BuildBands(status, *docHeader);
  // There is no page break: a table taller than the page is refused, not split.
  if (status.Ok() && TableHeight() > PrintableHeight()) status.SetDesc("Document does not fit on one page.");
  return status.Ok() ? docHeader : nullptr;
}

// Drops the document's data before the base class lets go of the printer. The keyword and line
// helpers assert until the next Build.
void AP_LayoutPrint::Release(QX_Status& status) {
  mPrintInfo.reset();
  QX_Printer::Release(status);
}

// An element without a Source attribute asks for the empty keyword.
QX_String AP_LayoutPrint::SourceValue(QX_Status& status, const QXXML::Node& element) {
  QX_ASSERT(mPrintInfo);
  return mPrintInfo->KeywordText(status, Attribute(element, "Source"));
}

int32_t AP_LayoutPrint::LineCount(QX_Status& status) {
  QX_ASSERT(mPrintInfo);
  return mPrintInfo->LineCount(status);
}

// Call this before reading a line's columns through SourceValue, as the lines band does for each
// line.
void AP_LayoutPrint::GoToLine(QX_Status& status, int32_t line) {
  QX_ASSERT(mPrintInfo);
  mPrintInfo->GoToLine(status, line);
}

// Counts the gap after the last band too: bands of 40 and 20 with gaps of 10 and 5 give 75.
int32_t AP_LayoutPrint::TableHeight() const {
  int32_t height = 0;
  for (int32_t i = 0; i < mTable->rows.Count(); i++)
    height += mTable->rows.GetAt(i)->rect.Height() + mTable->rows.GetAt(i)->spaceAfter;
  return height;
}

QX_String AP_LayoutPrint::SeparatorBar(QX_Status& status, int32_t width, const QX_PrintFont& font) {
  // Counted from one dash's width: growing the text until it measures wide
  // enough never ends when the dash measures nothing.
  const int32_t dash = MeasureTextWidth(status, "-", font);
  if (!status.Ok()) return QX_String();
  if (dash <= 0) {
    status.SetDesc("Unable to measure separator bar.");
    return QX_String();
  }
  // Rounded up so the bar is at least as wide as asked: width 100 with a dash of 7 gives 106 / 7 =
  // 15 dashes, 105 wide. A width up to one dash, zero and negative included, gives one dash.
  const int32_t count = width > dash ? (width + dash - 1) / dash : 1;
  return QX_String(std::string(static_cast<size_t>(count), '-').c_str());
}

QX_String AP_LayoutPrint::Attribute(const QXXML::Node& element, const char* name) {
  QX_String value;
  element.GetAttribute(value, name, "");
  return value;
}

// A missing attribute or text without leading digits reads as 0, so a missing Outline means no
// borders and a missing SpaceAfter no gap. Trailing text is ignored: "30%" gives 30.
int32_t AP_LayoutPrint::Number(const QXXML::Node& element, const char* name) {
  const QX_String text = Attribute(element, name);
  const long value = strtol(text.c_str(), nullptr, 10);
  // Layout files are outside input: keep absurd numbers within int32.
  return static_cast<int32_t>(std::max<long>(std::min<long>(value, 1000000L), -1000000L));
}

// Bands are told apart by position alone, starting at DocHeader itself, which is the first free
// band. Once a sibling is missing, all later pointers are null.
AP_LayoutPrint::Elements AP_LayoutPrint::FindElements(const QXXML::Node& docHeader) {
  Elements elements;
  elements.free1 = &docHeader;
  elements.free2 = elements.free1->NextSibling();
  elements.grid = elements.free2 ? elements.free2->NextSibling() : nullptr;
  elements.lines = elements.grid ? elements.grid->NextSibling() : nullptr;
  elements.totals = elements.lines ? elements.lines->NextSibling() : nullptr;
  return elements;
}

// Needs a non-null free2, so callers check the elements first. Starting from a new table keeps the
// second build of a print from adding its bands to those of the first.
void AP_LayoutPrint::StartTable(QX_Status& status, const Elements& elements) {
  mTable = new QX_PrintTable;
  QX_Ref<QX_PrintRow> band = FreeBand(status, *elements.free1);
  if (!status.Ok()) return;
  mTable->rows.Add(band);
  band = FreeBand(status, *elements.free2);
  if (!status.Ok()) return;
  // Replaces the kind that FreeBand gave it, so that the two free bands can be told apart.
  band->kind = kKindSecondFreeBand;
  mTable->rows.Add(band);
}

void AP_LayoutPrint::FailCorrupt(QX_Status& status) { status.SetDesc("Xml layout file Corrupt"); }

// Callers test the returned pointer and give up their band when it is null.
const QX_PrintFont* AP_LayoutPrint::ElementFont(QX_Status& status, const QXXML::Node& element) {
  return Fonts().FindFont(status, Attribute(element, "Typeface"), Number(element, "Fontsize"));
}

// MulDiv rounds to the nearest unit and keeps a 64-bit product: 33 percent of 850 is 280.5 and
// gives 281. Rounded column widths may therefore add up to slightly more or less than the whole.
int32_t AP_LayoutPrint::Percent(int32_t percent, int32_t whole) { return MulDiv(percent, whole, 100); }

int32_t AP_LayoutPrint::Justification(const QXXML::Node& column) {
  return Attribute(column, "Justify") == "Right" ? QX_PrintText::kJustifyRight : QX_PrintText::kJustifyLeft;
}

// The row must hold a cell, as an empty one would be read at index -1.
QX_PrintCell& AP_LayoutPrint::LastCell(QX_PrintRow& row) { return *row.cells.GetAt(row.cells.Count() - 1); }

// NextColumnX and FreeBandHeight are the points where a paper size decides whether columns stand
// beside or below each other.
QX_Ref<QX_PrintRow> AP_LayoutPrint::FreeBand(QX_Status& status, const QXXML::Node& band) {
  QX_Ref<QX_PrintRow> row(new QX_PrintRow);
  row->kind = kKindFreeBand;
  int32_t x = 0;
  for (const QXXML::Node* column = band.FirstChild(); column && status.Ok(); column = column->NextSibling()) {
    AddFreeCell(status, *row, *column, x);
    // LastCell is valid here because AddFreeCell adds a cell even when its font or text fails.
    x = NextColumnX(*column, LastCell(*row).rect.right);
  }
  row->rect = QX_Rect(0, 0, PrintableWidth(), FreeBandHeight(*row));
  row->spaceAfter = Number(band, "SpaceAfter");
  return row;
}

void AP_LayoutPrint::AddFreeCell(QX_Status& status, QX_PrintRow& row, const QXXML::Node& column, int32_t x) {
  QX_Ref<QX_PrintCell> cell(new QX_PrintCell);
  const int32_t outline = Number(column, "Outline");
  cell->outlineWidth = outline;
  if (outline != 0) {
    cell->topBorder = cell->bottomBorder = cell->rightBorder = true;
    // A bordered neighbour on the left already drew the line; a cell at the
    // left edge always draws its own.
    cell->leftBorder = x == 0 || row.cells.Count() == 0 || !LastCell(row).rightBorder;
  }
  // The height stays 0 until the elements are stacked, then the bottom is set from y.
  cell->rect = QX_Rect(x, 0, Percent(Number(column, "Width"), PrintableWidth()), 0);
  const int32_t split = Number(column, "Split");
  int32_t y = 0;
  for (const QXXML::Node* element = column.FirstChild(); element && status.Ok(); element = element->NextSibling()) {
    // Added before each element, not just the first. With outline 2 and two lines of 12, the texts
    // start at 2 and 16 and the cell ends at 30.
    if (cell->topBorder) y += outline;
    y += AddCellText(status, *cell, *element, y, split);
  }
  cell->rect.bottom = y + outline;
  row.cells.Add(cell);
}

// Returns the height used, which is a full line even when nothing was added, so an empty Label
// works as a blank line. Without a font it is 0.
int32_t AP_LayoutPrint::AddCellText(QX_Status& status, QX_PrintCell& cell, const QXXML::Node& element, int32_t y,
                                    int32_t split) {
  const QX_PrintFont* font = ElementFont(status, element);
  if (!font) return 0;
  const int32_t outline = cell.outlineWidth;
  const int32_t lineHeight = font->lineHeight;
  const int32_t width = cell.rect.Width();
  // Text rectangles are relative to their cell, so the inset is the same wherever the cell stands.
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
      // Takes back the two outlines added to a measured label, leaving exactly its text width.
      // With a split of 40 in a cell of 200 and outline 2, the share is 80, the label is 76 wide
      // and the value starts at 84.
      cell.texts.Add(new QX_PrintText(label, QX_Rect(x0, y, share - 2 * outline, lineHeight), font));
      if (hasSource)
        cell.texts.Add(new QX_PrintText(SourceValue(status, element),
                                        QX_Rect(share + 2 * outline, y, width - outline - x0, lineHeight), font));
    }
  }
  return lineHeight;
}

// Fills both rows in one pass, so a title and its value share the same x and width.
void AP_LayoutPrint::GridBands(QX_Status& status, const QXXML::Node& columns, const QXXML::Node& grid,
                               QX_PrintRow& titles, QX_PrintRow& values) {
  titles.kind = kKindGridTitles;
  values.kind = kKindGridValues;
  const QX_PrintFont* font = ElementFont(status, columns);
  if (!font) return;
  const int32_t outline = Number(columns, "Outline");
  const int32_t lineHeight = font->lineHeight;
  int32_t x = 0;
  for (const QXXML::Node* column = columns.FirstChild(); column && status.Ok(); column = column->NextSibling()) {
    const int32_t width = Percent(Number(*column, "Width"), PrintableWidth());
    const QX_String texts[2] = {Attribute(*column, "Label"), SourceValue(status, *column)};
    for (int band = 0; band < 2; band++) {
      QX_Ref<QX_PrintCell> cell(new QX_PrintCell);
      cell->rect = QX_Rect(x, outline + 3, width, lineHeight + 2 * outline);
      cell->topBorder = cell->leftBorder = true;
      // A title has no bottom border because the top border of the value below draws that line.
      cell->bottomBorder = band == 1;
      cell->outlineWidth = outline;
      cell->texts.Add(
          new QX_PrintText(texts[band], QX_Rect(outline + 3, outline + 3, width - outline, lineHeight), font));
      (band == 0 ? titles : values).cells.Add(cell);
    }
    x += width;
  }
  // Cells draw their left edge only, so neighbours do not double the line and the last cell has to
  // close the box.
  for (QX_PrintRow* row : {&titles, &values})
    if (row->cells.Count() > 0) LastCell(*row).rightBorder = true;
  titles.rect = QX_Rect(0, 0, PrintableWidth(), lineHeight + outline);
  values.rect = QX_Rect(0, 0, PrintableWidth(), lineHeight + 2 * outline);
  // The layout's gap goes on the values row, below both bands.
  values.spaceAfter = Number(grid, "SpaceAfter");
}

// Without a font the row comes back with no cells, so callers check the status before adding it.
QX_Ref<QX_PrintRow> AP_LayoutPrint::LineTitles(QX_Status& status, const QXXML::Node& lines) {
  QX_Ref<QX_PrintRow> titles(new QX_PrintRow);
  titles->kind = kKindLineTitles;
  const QX_PrintFont* font = ElementFont(status, lines);
  if (!font) return titles;
  const int32_t outline = Number(lines, "Outline");
  const int32_t lineHeight = font->lineHeight;
  int32_t x = 0;
  for (const QXXML::Node* column = lines.FirstChild(); column; column = column->NextSibling()) {
    const int32_t width = Percent(Number(*column, "Width"), PrintableWidth());
    QX_Ref<QX_PrintCell> cell(new QX_PrintCell);
    cell->rect = QX_Rect(x, outline, width, outline + lineHeight);
    cell->topBorder = cell->bottomBorder = cell->leftBorder = true;
    cell->outlineWidth = outline;
    const QX_Rect textRect(outline, outline, width - outline, lineHeight);
    cell->texts.Add(new QX_PrintText(Attribute(*column, "Label"), textRect, font, Justification(*column)));
    titles->cells.Add(cell);
    // The subclass decides where the next title starts; for the large layout that is this column's
    // right edge.
    x = NextColumnX(*column, x + width);
  }
  if (titles->cells.Count() > 0) LastCell(*titles).rightBorder = true;
  titles->rect = QX_Rect(0, 0, PrintableWidth(), lineHeight + outline);
  return titles;
}

// The gap is fixed here and not read from the layout's SpaceAfter.
QX_Ref<QX_PrintRow> AP_LayoutPrint::NewLinesBand() {
  QX_Ref<QX_PrintRow> band(new QX_PrintRow);
  band->kind = kKindLines;
  band->repeat = true;
  band->spaceAfter = 10;
  return band;
}

// The cell is as high as its own text and has just a left border. The caller levels the heights
// along a line and adds the right and bottom edges.
QX_Ref<QX_PrintCell> AP_LayoutPrint::LineCell(QX_Status& status, int32_t x, int32_t y, int32_t width,
                                              const QX_String& value, const QX_PrintFont& font, int32_t outline,
                                              int32_t justify) {
  // Measured at the width the text is drawn in, so that a value that wraps
  // there pushes the next line down by all it needs.
  const int32_t textWidth = width - outline - 6;
  const int32_t textHeight = MeasureTextHeight(status, value, font, QX_Rect(0, 0, textWidth, font.lineHeight));
  QX_Ref<QX_PrintCell> cell(new QX_PrintCell);
  cell->rect = QX_Rect(x, y, width, textHeight);
  cell->leftBorder = true;
  cell->outlineWidth = outline;
  cell->texts.Add(new QX_PrintText(value, QX_Rect(outline + 2, outline + 2, textWidth, textHeight), &font, justify));
  return cell;
}

// The caller makes sure that totals has a child. Left and Right are starting positions, not
// widths: on a printable width of 800, 60 and 80 put labels at 480 and values at 640, each 160
// wide.
QX_Ref<QX_PrintRow> AP_LayoutPrint::TotalsBand(QX_Status& status, const QXXML::Node& totals) {
  const QXXML::Node& entries = *totals.FirstChild();
  const int32_t printable = PrintableWidth();
  const int32_t labelsAt = Percent(Number(entries, "Left"), printable);
  const int32_t valuesAt = Percent(Number(entries, "Right"), printable);
  QX_Ref<QX_PrintRow> band(new QX_PrintRow);
  band->kind = kKindTotals;
  int32_t y = 0;
  for (const QXXML::Node* entry = entries.FirstChild(); entry && status.Ok(); entry = entry->NextSibling()) {
    const QX_PrintFont* font = ElementFont(status, *entry);
    // Leaves with the entries so far; the caller drops the band when the status is not Ok.
    if (!font) break;
    AddTotalsEntry(status, *band, *entry, *font, labelsAt, valuesAt, y);
    y += font->lineHeight;
  }
  band->rect = QX_Rect(0, 0, printable, y);
  return band;
}

// The label's cell ends where the value's begins, and the value's runs to the right edge of the
// page.
void AP_LayoutPrint::AddTotalsEntry(QX_Status& status, QX_PrintRow& band, const QXXML::Node& entry,
                                    const QX_PrintFont& font, int32_t labelsAt, int32_t valuesAt, int32_t y) {
  band.cells.Add(TotalsCell(labelsAt, y, valuesAt - labelsAt, Attribute(entry, "Label"), font));
  band.cells.Add(TotalsCell(valuesAt, y, PrintableWidth() - valuesAt, SourceValue(status, entry), font));
}

// The first character decides the side for labels and values alike: "12.50" goes right, "-12.50"
// left. Empty text starts with the terminating zero, which is no digit, and goes left.
QX_Ref<QX_PrintCell> AP_LayoutPrint::TotalsCell(int32_t x, int32_t y, int32_t width, const QX_String& text,
                                                const QX_PrintFont& font) {
  QX_Ref<QX_PrintCell> cell(new QX_PrintCell);
  cell->rect = QX_Rect(x, y, width, font.lineHeight);
  // Amounts line up on the right; a sign or a currency mark does not.
  const bool amount = isdigit(static_cast<unsigned char>(text.c_str()[0])) != 0;
  cell->texts.Add(new QX_PrintText(text, QX_Rect(0, 0, width, font.lineHeight), &font,
                                   amount ? QX_PrintText::kJustifyRight : QX_PrintText::kJustifyLeft));
  return cell;
}
