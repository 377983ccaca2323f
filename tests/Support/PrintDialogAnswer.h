// Starts a printer's document the way a user does: the print dialog comes
// up and is answered with the button (IDOK prints on the default printer,
// IDCANCEL cancels).
#pragma once
#include "QX_Printer.h"
#include "QX_Status.h"

#include <windows.h>

// False when the dialog never appeared.
bool StartDocAnswering(QX_Printer& printer, QX_Status& status, int button = IDOK);
