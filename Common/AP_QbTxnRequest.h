// One add or modify request that carries a company-database record (and the
// line rows that belong to it) into QuickBooks, with QuickBooks' answer. The
// caller fills the request fields, calls Send and acts on the answer: a
// refused request is reported through the status code and message, not
// through the status; an answer that fails the checks every answer goes
// through (AP_QbAnswerMessage) fails the status.
#pragma once
#include "QX_Object.h"
#include "QX_Path.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class AP_AccessQbXml;
class AP_QbAnswerMessage;
class QX_Record;
class QX_XmlSchemaTable;
namespace QXXML {
class Node;
}

class AP_QbTxnRequest : public QX_Object {
 public:
  AP_QbTxnRequest()
      : mTableId(0), mKind(0), mRequestId(0), mStatusCode(0), mAccepted(false), mDeferResponseTrace(false) {}

  // Traces the request to "QB_TxnReq.xml" and the answer to
  // "QB_TxnResp.xml" in the program folder; a request that is not
  // well-formed fails there and is not sent. Once QuickBooks has answered,
  // a trace that cannot be written is logged and the answer still counts.
  void Send(QX_Status& status, AP_AccessQbXml& session, const QX_Path& dbPath, QX_XmlSchemaTable* schemaTable,
            QX_Record* record);
  // Writes the answer's trace; Send does it itself unless
  // mDeferResponseTrace asks the caller to, after storing what the answer
  // changed.
  void TraceResponse() const;

  // The record's fields as children of element, in the table's field order,
  // selected by the record's SyncFlags; a header's lines follow from the
  // database at dbPath. For the Canadian edition the elements are its own.
  static void BuildElement(QX_Status& status, const QX_Path& dbPath, QXXML::Node* element,
                           QX_XmlSchemaTable* schemaTable, QX_Record* record, bool canadian = false);

  int32_t mTableId;
  int32_t mKind;       // QX_XML_ADD_RQ or QX_XML_MOD_RQ
  int32_t mRequestId;  // the requestID attribute
  // Before sending the record's ListID or TxnID; after an accepted request
  // the one QuickBooks returned, with the three texts below.
  QX_String mKey;
  QX_String mResponseMessage;
  QX_String mEditSequence;
  QX_String mTimeCreated;
  QX_String mTimeModified;
  int32_t mStatusCode;
  // QuickBooks' text of a refusal, or of a warning it accepted with.
  QX_String mStatusMessage;
  // QuickBooks acted on the request: its answer, 0 or a status of severity
  // Info or Warn, carries the record. Otherwise it was refused (Error).
  bool mAccepted;
  bool mDeferResponseTrace;

 private:
  QX_String mResponse;

  // Takes QuickBooks' answer to the request: its status, and for an
  // accepted one the key, EditSequence and times of its one record, read by
  // name. An answer that does not hold together fails status.
  void ReadAnswer(QX_Status& status, QX_XmlSchemaTable* table, const AP_QbAnswerMessage& answer);
  static void AddLines(QX_Status& status, const QX_Path& dbPath, QXXML::Node* element,
                       QX_XmlSchemaTable* lineTable, int32_t headerRecId, bool canadian);
};
