// Asks which printer a document goes to and, from its paper's width, whether
// the receipt or the full-page layout prints it.
#pragma once
#include "QX_Status.h"
#include "QX_String.h"

#include <windows.h>

class AP_LayoutSelector {
 public:
  // Receipt paper: at most this wide.
  static constexpr double kNarrowPaperInches = 2.5;

  AP_LayoutSelector() : mDc(nullptr) {}
  // Deletes a device context that no printer took.
  ~AP_LayoutSelector();
  AP_LayoutSelector(const AP_LayoutSelector&) = delete;
  AP_LayoutSelector& operator=(const AP_LayoutSelector&) = delete;

  // The print dialog. Answers false when no printer was chosen: cancelled
  // with the status Ok, or the status failed.
  bool ChoosePrinter(QX_Status& status);
  // The chosen paper's width.
  double PaperWidthInches(QX_Status& status) const;
  bool IsNarrowPaper(QX_Status& status) const { return PaperWidthInches(status) <= kNarrowPaperInches; }
  // Hands the chosen device context to its new owner.
  HDC TakeDeviceContext();

 private:
  HDC mDc;
};
