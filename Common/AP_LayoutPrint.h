// A printer that prints one stored sales document from a layout file: the
// full-page and the receipt printer derive from it, and the layout selector
// hands out one of them. Deleted through this class after one Print.
//
// From the layout's "DocHeader" element on, five elements make the document:
// two free bands, the field grid, the line table and the totals. Widths are
// percentages of the printable width; everything else is device units. The
// bands both printers build alike are built here.
#pragma once
#include "QXXML_Document.h"
#include "QXXML_Node.h"
#include "QX_Path.h"
#include "QX_PrintFont.h"
#include "QX_PrintTable.h"
#include "QX_Printer.h"
#include "QX_Ref.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>
#include <memory>

class AP_PrintInfo;
class QX_Schema;
struct AP_PrintedDocument;

class AP_LayoutPrint : public QX_Printer {
 public:
  // Band kinds of the rows built.
  enum {
    kKindFreeBand = 1,
    kKindGridTitles = 3,
    kKindGridValues = 4,
    kKindLineTitles = 5,
    kKindLines = 6,
    kKindTotals = 8,
    kKindSecondFreeBand = 9
  };

  // The layout files lie in layoutFolder; the document in the database at
  // dbPath, whose schema is schema.
  AP_LayoutPrint(const QX_Path& layoutFolder, QX_Schema* schema, const QX_Path& dbPath);

  ~AP_LayoutPrint() override;

  // The whole print run of the document recordId of the table tableId
  // (8100 invoice, 7700 estimate, 7300 credit memo, 8500 purchase order):
  // its layout "<document><size>_USA.xml" in the layout folder is filled from
  // the document and built with the printer's fonts before the job starts,
  // so that a document that does not fit on one page prints nothing.
  virtual void Print(QX_Status& status, int32_t tableId, int32_t recordId);
  // Forgets the run's document; never touches the status.
  void Release(QX_Status& status) override;
  // Builds the run's table from the layout element named "DocHeader" and
  // the four elements after it; the fonts must be built.
  virtual void BuildBands(QX_Status& status, QXXML::Node& docHeader) = 0;

  QX_PrintTable& Table() { return *mTable; }
  // The height the table takes on the page, spaces after included.
  int32_t TableHeight() const;

  // A row of dashes at least width wide (one at the least).
  QX_String SeparatorBar(QX_Status& status, int32_t width, const QX_PrintFont& font);

  // Reading attributes: a missing one is empty; a number is a decimal
  // integer after leading blanks, 0 without digits.
  static QX_String Attribute(const QXXML::Node& element, const char* name);
  static int32_t Number(const QXXML::Node& element, const char* name);

 protected:
  // "_Large" or "_Small": which of a document's layout files this printer
  // reads.
  virtual const char* LayoutSize() const = 0;

  // The document's texts by the layout's "Source" keywords, and its lines,
  // from the run's print information.
  virtual QX_String SourceValue(QX_Status& status, const QXXML::Node& element);
  virtual int32_t LineCount(QX_Status& status);
  virtual void GoToLine(QX_Status& status, int32_t line);

  // The five elements from "DocHeader" on, each null when missing.
  struct Elements {
    const QXXML::Node* free1;
    const QXXML::Node* free2;
    const QXXML::Node* grid;
    const QXXML::Node* lines;
    const QXXML::Node* totals;
  };
  static Elements FindElements(const QXXML::Node& docHeader);
  // Starts the run's table with the two free bands, the second of kind 9.
  void StartTable(QX_Status& status, const Elements& elements);
  // Fails with "Xml layout file Corrupt".
  static void FailCorrupt(QX_Status& status);

  const QX_PrintFont* ElementFont(QX_Status& status, const QXXML::Node& element);
  static int32_t Percent(int32_t percent, int32_t whole);
  // "Right" exactly right-justifies a column; anything else is left.
  static int32_t Justification(const QXXML::Node& column);
  static QX_PrintCell& LastCell(QX_PrintRow& row);

  // A free band: its columns' cells with their texts, placed by
  // NextColumnX and given their height by FreeBandHeight.
  QX_Ref<QX_PrintRow> FreeBand(QX_Status& status, const QXXML::Node& band);
  // Where the column after column starts, column ending at right.
  virtual int32_t NextColumnX(const QXXML::Node& column, int32_t right) = 0;
  // Evens the cells of a finished free band; answers the band's height.
  virtual int32_t FreeBandHeight(QX_PrintRow& row) = 0;
  // One text element of a free cell at y; answers the height it takes.
  virtual int32_t AddCellText(QX_Status& status, QX_PrintCell& cell, const QXXML::Node& element, int32_t y,
                              int32_t split);

  // The field grid's title and value bands from its columns' element.
  void GridBands(QX_Status& status, const QXXML::Node& columns, const QXXML::Node& grid, QX_PrintRow& titles,
                 QX_PrintRow& values);
  // The titles of the line table.
  QX_Ref<QX_PrintRow> LineTitles(QX_Status& status, const QXXML::Node& lines);
  // An empty band for the document's lines.
  static QX_Ref<QX_PrintRow> NewLinesBand();
  // A cell of a document line at (x, y), as tall as value wrapped in it.
  QX_Ref<QX_PrintCell> LineCell(QX_Status& status, int32_t x, int32_t y, int32_t width, const QX_String& value,
                                const QX_PrintFont& font, int32_t outline, int32_t justify);
  // The totals: each entry one line high, labels from Left and values from
  // Right of the printable width.
  QX_Ref<QX_PrintRow> TotalsBand(QX_Status& status, const QXXML::Node& totals);
  // One entry's cells at y.
  virtual void AddTotalsEntry(QX_Status& status, QX_PrintRow& band, const QXXML::Node& entry,
                              const QX_PrintFont& font, int32_t labelsAt, int32_t valuesAt, int32_t y);

  QX_Ref<QX_PrintTable> mTable;
  std::unique_ptr<AP_PrintInfo> mPrintInfo;
  QX_Path mLayoutFolder;
  QX_Schema* mSchema;
  QX_Path mDbPath;

 private:
  // Loads the document and builds its table from the layout at path; the
  // layout's "DocHeader" element, or null with the status failed.
  QXXML::Node* Build(QX_Status& status, const AP_PrintedDocument& document, int32_t recordId,
                     QXXML::Document& layout, const QX_Path& path);
  void AddFreeCell(QX_Status& status, QX_PrintRow& row, const QXXML::Node& column, int32_t x);
  // A cell of the totals, one line high; amounts line up on the right.
  static QX_Ref<QX_PrintCell> TotalsCell(int32_t x, int32_t y, int32_t width, const QX_String& text,
                                         const QX_PrintFont& font);
};
