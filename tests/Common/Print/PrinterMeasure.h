// A printer of a test printer's fonts and page, for measuring texts as the
// print run measured them.
#pragma once
#include "QX_Printer.h"
#include "QX_Status.h"
#include "TestPrinter.h"

#include <windows.h>

inline HDC DeviceContext(const TestPrinter& device) {
  return CreateDCA(nullptr, device.Name().c_str(), nullptr, nullptr);
}

struct PrinterMeasure {
  QX_Printer printer;
  QX_Status status;
  explicit PrinterMeasure(const TestPrinter& device) {
    printer.SetDeviceContext(DeviceContext(device));
    printer.Fonts().Build(status, printer.GetDeviceContext());
  }
  const QX_PrintFont& Font(const char* face, int32_t size) { return *printer.Fonts().FindFont(status, face, size); }
  int32_t Width(const QX_String& text, const QX_PrintFont& font) {
    return printer.MeasureTextWidth(status, text, Font(font.face.c_str(), font.size));
  }
};
