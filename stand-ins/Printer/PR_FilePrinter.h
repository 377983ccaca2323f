// A PostScript printer added to Wine's spooler as an administrator adds a
// printer, on Wine's generic PostScript driver with a printer description of
// our own, whose port is a file: a job's PostScript lands in that file
// (Wine writes the file anew for each job), where ghostscript makes a PDF
// or pictures of it. It is the default printer, so the print dialog offers
// it. The printer stays in the prefix until removed.
#pragma once
#include "QX_Status.h"

#include <string>

struct PR_Page {
  int widthPt;
  int heightPt;
  int dpi;
  int marginPt;  // on every side
};

// Letter paper at 300 dpi with a quarter-inch margin: 2550 x 3300 device
// units, the printable area 75 units in from the left and the top.
const PR_Page kLetter300 = {612, 792, 300, 18};

// Adds the printer name for page, its port the file portFile (a Windows
// path), and makes it the default printer. A printer of that name already
// there (left by an earlier run, or its port elsewhere) is replaced. The
// printer driver keeps what it read of a printer until the process ends: a
// process installs a name once.
void PR_InstallFilePrinter(QX_Status& status, const std::string& name, const PR_Page& page,
                           const std::string& portFile);
// Removes the printer, its driver and its description; nothing when absent.
void PR_RemoveFilePrinter(const std::string& name);
