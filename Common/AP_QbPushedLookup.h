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
class AP_QbAnswerMessage;
class QX_Record;
class QX_XmlSchemaTable;

class AP_QbPushedLookup {
 public:
  enum class Found {
    kYes,
    kNo,
    // The answer failed the checks every answer goes through (mRefusal
    // says why): whether QuickBooks has the record is not known.
    kUnknown,
  };

  // svrDbPath: the company database, for the full names of a list record's
  // parents. withDataExt asks for the push's data-extension values too.
  // The status fails only when asking failed.
  Found Find(QX_Status& status, AP_AccessQbXml& session, const QX_Path& svrDbPath, QX_XmlSchemaTable* table,
             QX_Record& record, bool withDataExt);

  QX_String mKey;
  QX_String mEditSequence;
  // The names of the data extensions QuickBooks holds values of.
  std::vector<QX_String> mDataExtNames;
  QX_String mRefusal;

 private:
  // Reads QuickBooks' answer to the query for the record, asked for by its
  // key or (byName) its full name, else by its RefNumber (asked empty);
  // fails checked when the answer fails the checks, and status when the
  // company database cannot be read.
  void ReadAnswer(QX_Status& status, QX_Status& checked, const AP_QbAnswerMessage& answer, const QX_Path& svrDbPath,
                  QX_XmlSchemaTable* table, const QX_String& asked, bool byName, const QX_String& refNumber);
  // The record's full name as QuickBooks forms it: its parents' names and
  // its own, joined by ':'.
  QX_String FullName(QX_Status& status, const QX_Path& svrDbPath, QX_XmlSchemaTable* table, QX_Record& record);
};
