// Asks which printer a document goes to and, from its paper's width, whether
// the receipt or the full-page layout prints it.
#pragma once
#include "AP_LayoutPrint.h"
#include "QX_Path.h"
#include "QX_Schema.h"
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

  // Asks for the printer and answers a new layout printer on it for the
  // document in the database at dbPath (of schema), its layouts in
  // layoutFolder: the receipt printer for paper at most 2.5 inches wide,
  // otherwise the full-page one. The caller owns it, prints once and deletes
  // it. Null when no printer was chosen: cancelled with the status Ok, or
  // the status failed.
  AP_LayoutPrint* SelectLayout(QX_Status& status, const QX_Path& layoutFolder, QX_Schema* schema,
                               const QX_Path& dbPath);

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
