#include "AP_LayoutSelector.h"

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
