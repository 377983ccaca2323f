#include "AP_LayoutSelector.h"

#include "AP_LargeLayoutPrint.h"
#include "AP_SmallLayoutPrint.h"
#include "QX_Printer.h"

AP_LayoutSelector::~AP_LayoutSelector() {
  if (mDc) DeleteDC(mDc);
}

bool AP_LayoutSelector::ChoosePrinter(QX_Status& status) {
  if (mDc) DeleteDC(mDc);
  bool cancelled = false;
  mDc = QX_Printer::AskForPrinter(status, cancelled);
  return mDc != nullptr;
}

double AP_LayoutSelector::PaperWidthInches(QX_Status& status) const {
  // Width by the horizontal resolution: printers may differ in the two.
  const int resolution = mDc ? GetDeviceCaps(mDc, LOGPIXELSX) : 0;
  if (resolution <= 0) {
    status.SetDesc("The printer reports no resolution.");
    return 0;
  }
  return static_cast<double>(GetDeviceCaps(mDc, PHYSICALWIDTH)) / resolution;
}

HDC AP_LayoutSelector::TakeDeviceContext() {
  HDC dc = mDc;
  mDc = nullptr;
  return dc;
}

AP_LayoutPrint* AP_LayoutSelector::SelectLayout(QX_Status& status, const QX_Path& layoutFolder, QX_Schema* schema,
                                                const QX_Path& dbPath) {
  if (!ChoosePrinter(status)) return nullptr;
  const bool narrow = IsNarrowPaper(status);
  if (!status.Ok()) return nullptr;
  AP_LayoutPrint* printer = narrow ? static_cast<AP_LayoutPrint*>(new AP_SmallLayoutPrint(layoutFolder, schema, dbPath))
                                   : new AP_LargeLayoutPrint(layoutFolder, schema, dbPath);
  printer->SetDeviceContext(TakeDeviceContext());
  return printer;
}
