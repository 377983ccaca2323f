// What QuickBooks holds of a record the push sent when the company database
// could not learn the answer (the program died between QuickBooks' commit
// and its own). A row whose key is known is asked for by that key; a new
// transaction by its RefNumber, narrowed by its date and its customer or
// vendor; a new list record by its full name. The answer gives the key,
// the EditSequence and the data extensions the transaction already carries.
#pragma once
#include "QX_Path.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <vector>

class AP_AccessQbXml;
class QX_Record;
class QX_XmlSchemaTable;

class AP_QbPushedLookup {
 public:
  // svrDbPath: the company database, for the full names of a list record's
  // parents. withDataExt asks for the push's data-extension values too.
  // True when QuickBooks has the record; the status fails only when asking
  // failed.
  bool Find(QX_Status& status, AP_AccessQbXml& session, const QX_Path& svrDbPath, QX_XmlSchemaTable* table,
            QX_Record& record, bool withDataExt);

  QX_String mKey;
  QX_String mEditSequence;
  // The names of the data extensions QuickBooks holds values of.
  std::vector<QX_String> mDataExtNames;

 private:
  // The record's full name as QuickBooks forms it: its parents' names and
  // its own, joined by ':'.
  QX_String FullName(QX_Status& status, const QX_Path& svrDbPath, QX_XmlSchemaTable* table, QX_Record& record);
};
