/*
 * Tries to claim the databases in a loop, asking the administrator before each retry.
 */
#include "AP_DbAccessClaim.h"

#include "QX_MessageBox.h"
#include "QX_Wnd.h"

std::unique_ptr<AP_DbAccessGuard> AP_ClaimDbAccess(QX_Wnd& owner) {
  for (;;) {
    std::unique_ptr<AP_DbAccessGuard> guard(new AP_DbAccessGuard());
    if (guard->Claimed()) return guard;
    // The refused guard is gone before the message box waits; each retry makes a new one.
    guard.reset();
    if (owner.MessageBox("Server is accessing databases.\n\nPlease wait till Server has finished\nprocessing "
                         "sync.\n\nClick Yes to retry.",
                         "Melvar Admin Msg", QXMB_YESNO) != QXMB_RESULT_YES)
      return nullptr;
  }
}
