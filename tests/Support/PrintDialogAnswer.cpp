/*
 * Arms the clicker before StartDoc brings up the dialog it must answer.
 */
#include "PrintDialogAnswer.h"

#include "DialogClicker.h"

bool StartDocAnswering(QX_Printer& printer, QX_Status& status, int button) {
  DialogClicker clicker("Print", button);
  printer.StartDoc(status);
  return clicker.Pressed();
}
