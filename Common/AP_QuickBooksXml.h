// Turns qbXML responses into records of the company schema, kept in memory
// with one list of records per table: the company query, the query of one
// list object and the pull's full query response load through here. Line
// elements of transactions and item groups become records of their line
// tables, numbered in document order, each taking its document's key and
// EditSequence, which QuickBooks writes before the lines (a line before
// them refuses the answer); what a response says by its choice of
// element (a rate or a percentage, which price form, sale and purchase) and
// the two data extensions' values are filled in as fields.
#pragma once
#include "AP_QbAnswerValue.h"
#include "AP_QbTableCache.h"
#include "QXXML_ElementSink.h"
#include "QX_DateTime.h"
#include "QX_Object.h"
#include "QX_Path.h"
#include "QX_PtrArrayT.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class AP_AccessQbXml;
class QX_Record;
class QX_XmlSchema;
class QX_XmlSchemaField;
class QX_XmlSchemaTable;
namespace QXXML {
class Node;
}

class AP_QuickBooksXml : public QX_Object, public QXXML::ElementSink {
 public:
  AP_QuickBooksXml();
  ~AP_QuickBooksXml() override;

  // Asks QuickBooks for the company record (a session of its own on the
  // company file) and keeps it as the one record of table 1700.
  void CompanyQuery(QX_Status& status, const QX_Path& companyFile);
  // Fetches one list object by ListID into record (whose fields are
  // replaced by the table's fields, each defaulted, then set from the
  // answer); the answer is traced to "QB_QuerySingleObject.xml".
  // The request text of one query element (which it takes over) in a
  // message set that stops on an error, after the prolog.
  static QX_String QueryRequest(const QX_String& prolog, QXXML::Node* query);
  void QuerySingleObject(QX_Status& status, AP_AccessQbXml& session, QX_XmlSchemaTable* schemaTable,
                         const QX_String& listId, QX_Record& record);

  // The full list and transaction query whose answer the pull reads:
  // documents from the given dates on (no upper bound), every list with
  // inactive records, and the data extensions' values when QuickBooks
  // takes qbXML 2.0; the Canadian edition is not asked for the US sales tax
  // lists. Empty on failure.
  QX_String BuildQuery(QX_Status& status, AP_AccessQbXml& session, const QX_DateTime& creditMemosFrom,
                       const QX_DateTime& estimatesFrom, const QX_DateTime& invoicesFrom,
                       const QX_DateTime& purchaseOrdersFrom) const;

  // Loads the element and everything below it into the cache.
  void LoadResponse(QX_Status& status, QXXML::Node* element);
  // As a sink of the parser, loads each record of a response message
  // (QBXML, QBXMLMsgsRs, message, record) as soon as it is read, so that the
  // parsed answer never holds every record at once. The first record it
  // cannot load, or a message whose status refuses, ends the taking: what
  // stays in the tree is loaded by LoadResponse afterwards, which must be
  // called on the root as before, and fails as it would have.
  bool Closed(QXXML::Node* element, QXXML::Node* const* ancestors, int32_t depth) override;
  // Loads "QB_QueryResp.xml" of the program folder, the cache emptied first.
  void LoadQueryResponse(QX_Status& status);
  // The records loaded for the table, null when none were.
  AP_QbTableCache* CachedRecords(int32_t tableId) const;
  // How many records the cache holds, and the bytes they take.
  void CacheSize(int64_t& records, int64_t& bytes) const;
  void EmptyCache();

 private:
  bool LoadRecord(QX_Status& status, QXXML::Node* element, QX_XmlSchemaTable* table, int32_t row, int32_t nameCount);
  // Checks the response status and loads the document's root afresh.
  void LoadDocument(QX_Status& status, const QX_String& response);
  void LoadLine(QX_Status& status, QXXML::Node* element, QX_XmlSchemaTable* lineTable, int32_t groupState);
  // Refuses the answer: a line of the document came before its element
  // (its key or EditSequence), which the line takes from it.
  void RefuseLine(QX_XmlSchemaTable* table, const char* element);
  void LoadAggregate(QXXML::Node* aggregate, QX_XmlSchemaTable* table, QX_Record* record);
  void LoadDataExt(QXXML::Node* dataExt, QX_XmlSchemaTable* table, QX_Record* record);
  // The kinds seen in the object just loaded, as fields.
  void StoreKinds(QX_XmlSchemaTable* table);
  void SetField(QX_Record* record, QX_XmlSchemaTable* table, QX_XmlSchemaField* field, const QX_String& text);
  // How SetField takes a field's values, decided once per field: the
  // element's name and longest text were looked up by name for every value.
  struct ValueRule {
    QX_String element;
    AP_QbAnswerValue::Form form;
    int32_t maxLength;
    bool enumerated;
  };
  const ValueRule& Rule(QX_XmlSchemaTable* table, QX_XmlSchemaField* field);
  void SetFieldByName(QX_Record* record, QX_XmlSchemaTable* table, const char* name, const QX_String& text);
  // The table's records, marked as being filled until SealRecords.
  AP_QbTableCache* Entry(QX_XmlSchemaTable* table);
  // Keeps the records of the object just loaded (a list object, or a
  // document with its lines) in compact form; nothing changes them after.
  void SealRecords();
  // The table's field by name, or by aggregate and element (and the element
  // inside that), as the schema table's searches find it, each answer kept:
  // those searches compare every field's names, once per element read. A
  // Canadian element the schema lacks finds its US counterpart's field.
  static QX_XmlSchemaField* FindField(QX_XmlSchemaTable* table, const char* name, const char* tag, const char* inner);
  QX_XmlSchemaField* Field(QX_XmlSchemaTable* table, const char* name, const char* tag = nullptr,
                           const char* inner = nullptr);
  // The table whose response message the element name is, if any.
  QX_XmlSchemaTable* MessageTable(const char* name) const;
  // The row of the table's qbXML names that holds the response message.
  static int32_t MessageRow(QX_XmlSchemaTable* table, const char* name);

  QX_XmlSchema* mSchema;
  std::unordered_map<std::string, QX_XmlSchemaField*> mFields;
  std::string mFieldKey;
  std::unordered_map<const QX_XmlSchemaField*, ValueRule> mRules;
  QX_PtrArrayT<AP_QbTableCache> mCache;
  // The tables whose records of the object being loaded are not sealed.
  std::vector<AP_QbTableCache*> mFilling;
  QX_String mCurrentKey;
  QX_String mRateKind;
  QX_String mPriceKind;
  QX_String mSalesKind;
  QX_String mMarkupKind;
  int32_t mGroupState;
  QX_Record* mLastRecord;
  QX_XmlSchemaTable* mLastRecordTable;
  int32_t mLineCounter;
  QX_String mCurrentEditSequence;
  // Whether a line of the document being loaded came yet.
  bool mLineMet;
  // The table of the response message met last.
  QX_XmlSchemaTable* mMessageTable;
  // The message whose records the parser hands over, and its table; the
  // taking ends for good at the first record that fails.
  QXXML::Node* mTakenMessage;
  QX_XmlSchemaTable* mTakenTable;
  int32_t mTakenRow;
  bool mTakingEnded;
  // How many records the parser handed over from each message.
  std::unordered_map<QXXML::Node*, int32_t> mTakenRecords;
  // The key of the record being loaded, as messages name it.
  QX_String mRecordKey;
  // Why a value of the answer was refused, the first one; such a load fails.
  QX_String mRefusal;
};
