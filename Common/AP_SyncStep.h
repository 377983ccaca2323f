// One merge stage with the arguments it runs on: the device round trip and
// the administration program's batch chains call the stages through it, so
// that each stage is handed its paths, conflict rule and record ids in one
// place.
#pragma once
#include "QX_DateTime.h"
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Schema.h"
#include "QX_Status.h"
#include "QX_String.h"
#include "QX_XmlSchema.h"

#include <cstdint>

class AP_SyncStep {
 public:
  // The stages, numbered as the chains count them.
  enum Kind { kHstToSvr = 1, kSvrToUsr = 2, kUsrToSvr = 5, kSvrToHst = 6 };

  AP_SyncStep() : kind(0), syncResolution(0), companyRecId(0), userRecId(0), refused(0), heldBack(0) {}

  // The pull's modified-since date: a day before the last read, "%Y-%m-%d";
  // empty (everything) when the company was never read.
  static QX_String ModifiedSince(const QX_DateTime& lastRead);

  // Runs the stage of kind; userConfig is the pull's UserConfig recordset
  // (the other stages take none). The stages' traces go to the folder of
  // the administration database.
  void Run(QX_Status& status, const QX_XmlSchema& svrSchema, const QX_Schema& usrSchema,
           QX_Recordset* userConfig) const;

  int32_t kind;
  QX_Path adminDbPath;
  QX_Path qbFilePath;
  QX_Path svrDbPath;
  QX_Path usrDbPath;
  int32_t syncResolution;
  int32_t companyRecId;
  int32_t userRecId;
  QX_String fromDate;
  // After a push: the records QuickBooks refused (each logged with its text).
  mutable int32_t refused;
  // After a push: the records it held back (each logged with why).
  mutable int32_t heldBack;
};
