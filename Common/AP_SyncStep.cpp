/*
 * Turns a stage number and the filled-in members into one call of the matching merge object, which
 * is made for that call alone; a kind without a case fails the status.
 */
#include "AP_SyncStep.h"

#include "AP_SyncHstToSvr.h"
#include "AP_SyncSvrToHst.h"
#include "AP_SyncSvrToUsr.h"
#include "AP_SyncUsrToSvr.h"

// The day is taken off as 86400 seconds before formatting, so a read on the 10th at 15:00 gives
// the 9th.
QX_String AP_SyncStep::ModifiedSince(const QX_DateTime& lastRead) {
  return lastRead.GetTime() == 0 ? QX_String() : (lastRead - 86400).Format("%Y-%m-%d");
}

void AP_SyncStep::Run(QX_Status& status, const QX_XmlSchema& svrSchema, const QX_Schema& usrSchema,
                      QX_Recordset* userConfig) const {
  const QX_Path programFolder(adminDbPath.GetDriveDir());
  switch (kind) {
    case kHstToSvr:
      AP_SyncHstToSvr().SyncHstToSvr(status, adminDbPath, qbFilePath, svrDbPath, programFolder, syncResolution,
                                     companyRecId, svrSchema, userConfig, fromDate);
      return;
    case kSvrToUsr:
      AP_SyncSvrToUsr(svrSchema, usrSchema)
          .SyncSvrToUsr(status, adminDbPath, svrDbPath, usrDbPath, syncResolution, userRecId);
      return;
    case kUsrToSvr:
      AP_SyncUsrToSvr(usrSchema, svrSchema)
          .SyncUsrToSvr(status, adminDbPath, usrDbPath, svrDbPath, syncResolution, userRecId);
      return;
    case kSvrToHst: {
      AP_SyncSvrToHst push;
      push.SyncSvrToHst(status, adminDbPath, svrDbPath, qbFilePath, programFolder, syncResolution, companyRecId,
                        svrSchema);
      // Copied even when the push failed. The other stages leave both counts as they were.
      refused = push.Refused();
      heldBack = push.HeldBack();
      return;
    }
  }
  status.SetDesc(QXU_Format("There is no merge step %d.", kind));
}
