// A layout printer whose document is given by the test: texts by "Source"
// keyword for the document and one such table per document line (a line's
// own keywords before the document's). Header only: the layout printers live
// in the application library, which not every test program links.
#pragma once
#include "AP_LayoutPrint.h"
#include "DibCanvas.h"
#include "QX_Path.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

typedef std::map<std::string, std::string> PrintValues;

template <class LayoutPrinter>
class ValuesPrinter : public LayoutPrinter {
 public:
  ValuesPrinter(PrintValues document, std::vector<PrintValues> lines)
      : LayoutPrinter(QX_Path(), nullptr, QX_Path()),
        mDocument(std::move(document)),
        mLines(std::move(lines)),
        mLine(-1),
        mWidth(0) {}

  // Draws on the canvas instead of a printer, its printable width width.
  void UseCanvas(DibCanvas& canvas, int32_t width) {
    this->SetDeviceContext(canvas.HandOver());
    QX_Status status;
    this->Fonts().Build(status, this->GetDeviceContext());
    mWidth = width;
  }
  int32_t PrintableWidth() override { return mWidth ? mWidth : LayoutPrinter::PrintableWidth(); }

 protected:
  QX_String SourceValue(QX_Status&, const QXXML::Node& element) override {
    const std::string keyword = AP_LayoutPrint::Attribute(element, "Source").c_str();
    const bool onLine = mLine >= 0 && mLine < static_cast<int32_t>(mLines.size()) && mLines[mLine].count(keyword);
    const PrintValues& values = onLine ? mLines[mLine] : mDocument;
    auto found = values.find(keyword);
    return found == values.end() ? "" : found->second.c_str();
  }
  int32_t LineCount(QX_Status&) override { return static_cast<int32_t>(mLines.size()); }
  void GoToLine(QX_Status&, int32_t line) override { mLine = line; }

 private:
  PrintValues mDocument;
  std::vector<PrintValues> mLines;
  int32_t mLine;
  int32_t mWidth;
};
