// The pull from QuickBooks: asks QuickBooks for every list and for the
// documents of the history window of the company's device users, and merges
// the answer table by table into the company database by a merge-join on the
// QuickBooks key. A record QuickBooks changed overwrites the company copy
// unless a device change waits for it (the company's conflict rule decides),
// a record QuickBooks no longer has is deleted, a new one is added with a new
// RecId; the references of every written record are then turned from
// QuickBooks ids into RecIds. One object per pull, on the caller's thread;
// it takes no lock.
#pragma once
#include "AP_ControlRec.h"
#include "QX_DateTime.h"
#include "QX_Object.h"
#include "QX_Path.h"
#include "QX_PtrArrayT.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Ref.h"
#include "QX_Status.h"
#include "QX_String.h"
#include "QX_XmlSchema.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class AP_QbTableCache;
class AP_QuickBooksXml;
class QX_FieldValue;
class QX_SchemaTable;
class QX_SchemaField;
class QX_SchemaKey;
class QX_XmlSchemaTable;
namespace QXXML {
class Node;
}

class AP_SyncHstToSvr : public QX_Object {
 public:
  // Conflict rules (the company's SyncResolution); other values leave a
  // conflicting record for manual resolution.
  static const int32_t kPdaWins = 1;
  static const int32_t kQuickBooksWins = 2;

  AP_SyncHstToSvr();
  ~AP_SyncHstToSvr() override;
  AP_SyncHstToSvr(const AP_SyncHstToSvr&) = delete;
  AP_SyncHstToSvr& operator=(const AP_SyncHstToSvr&) = delete;

  // Returns at once, status untouched, when qbFilePath is empty. The user's
  // UserConfig recordset and the from-date that callers pass are not used:
  // the history window comes from every user of the company. The query's
  // answer is traced to "QB_QueryResp.xml" in the program folder. The
  // company database takes the answer as one change: a write that fails in
  // any table leaves it as it was.
  void SyncHstToSvr(QX_Status& status, const QX_Path& adminDbPath, const QX_Path& qbFilePath,
                    const QX_Path& svrDbPath, const QX_Path& programFolder, int32_t syncResolution,
                    int32_t companyRecId, const QX_XmlSchema& schema, QX_Recordset* userConfig,
                    const QX_String& fromDate);

  // The history codes of a UserConfig row (CreditMemoHistory, ...).
  static QX_String HistoryText(int32_t code);
  // The first day the code selects, counted from today (00:00:00).
  static QX_DateTime HistoryFromDate(int32_t code, const QX_DateTime& today);

  // Fails the status unless the response (its root element) answers every
  // query message of the request, by name and requestID; sent gets the
  // names of the messages sent.
  static void CheckAnswers(QX_Status& status, const QX_String& request, QXXML::Node* root,
                           std::vector<std::string>& sent);

 private:
  // A company row as the merge walks it, in key order.
  struct CompanyRow {
    int32_t recId;
    QX_String key;
    int32_t lineNo;
    QX_String editSequence;
    int32_t syncFlags;
    bool barcodeDiffers;
    std::vector<QX_String> checked;  // the table's change-check fields, as text
  };
  // A record of QuickBooks' answer as the merge walks it, in key order:
  // its key and line number, and where the answer's table holds it.
  struct HstKey {
    QX_String key;
    int32_t lineNo;
    int32_t index;
  };
  typedef std::vector<HstKey> HstKeys;

  // The four from-dates: credit memos, estimates, invoices, purchase orders.
  void MaxHistory(QX_Status& status, QX_DateTime fromDates[4]);
  bool NameAsBarcode(QX_Status& status);
  void QueryQuickBooks(QX_Status& status, AP_QuickBooksXml& loader, const QX_DateTime fromDates[4]);
  // Adds the derived table's records made from those of the source table.
  void BuildDerived(QX_XmlSchemaTable* derived, AP_QbTableCache& records, AP_QuickBooksXml& loader,
                    int32_t sourceTableId);
  // Fails the status when a list or transaction of the answer holds a
  // record without its key or one key twice, a derived table would hold one
  // key twice (both of its sources hold it), or the answer holds more than
  // one company record; checked before anything is merged, since the merge
  // relies on every key held once.
  static void CheckKeysOnce(QX_Status& status, const QX_XmlSchema& schema, AP_QuickBooksXml& loader);
  void MergeTable(QX_Status& status, QX_XmlSchemaTable* table, const AP_QbTableCache& hst, bool barcode);
  // The records' keys in the order of the key field's index.
  void SortHstRecords(QX_XmlSchemaTable* table, const QX_SchemaField* keyField, const AP_QbTableCache& hst,
                      HstKeys& sorted);
  void ReadCompanyRows(QX_Status& status, QX_XmlSchemaTable* table, const QX_SchemaField* keyField,
                       std::vector<CompanyRow>& rows);
  bool IsChanged(QX_XmlSchemaTable* table, QX_Record& hst, const CompanyRow& row, bool barcode);
  // Adds the record as a new row of that RecId.
  void AddRow(QX_Status& status, QX_Recordset& rs, QX_XmlSchemaTable* table, QX_Record& hst, bool barcode,
              int32_t recId, std::vector<int32_t>& changed);
  // The control record's next RecId, from ids taken ahead for at most
  // ahead rows (each taken alone cost a read and a write of the control
  // record per row); those left over are given back after each table.
  int32_t NextRecId(QX_Status& status, size_t ahead);
  void ReturnRecIds(QX_Status& status);
  void CopyHstToSvr(QX_Status& status, QX_XmlSchemaTable* table, QX_Record& hst, QX_Record& row, bool barcode);
  // A field CopyHstToSvr writes, and whether an answer without it clears it.
  struct CopiedField {
    const QX_SchemaField* field;
    bool clearedWhenAbsent;
  };
  // The table's fields but its RecId, in the table's order, decided once per
  // table rather than for each record copied.
  const std::vector<CopiedField>& CopiedFields(QX_XmlSchemaTable* table);
  // The fields the merge reads or fills by name, found once per table (a
  // search by name compares every field's name, and ran for each record).
  struct NamedFields {
    const QX_SchemaField* editSequence;
    const QX_SchemaField* subtotal;
    const QX_SchemaField* itemType;
    const QX_SchemaField* itemListId;
    const QX_SchemaField* itemGroupListId;
  };
  const NamedFields& Fields(QX_XmlSchemaTable* table);
  void SetItemType(QX_Status& status, QX_XmlSchemaTable* table, QX_Record& row);
  // Resolves every reference of the row but those to its own table, which
  // the table's records may only name once they are all stored. True when
  // a reference changed.
  bool ResolveRefs(QX_Status& status, QX_XmlSchemaTable* table, QX_Record& row, bool ownTable);
  void ResolveListIdRefs(QX_Status& status, QX_Recordset& rs, QX_XmlSchemaTable* table,
                         const std::vector<int32_t>& changed);
  void StampLastRead(QX_Status& status);

  // The RecId of the record of the table whose ListID is listId (letter
  // case ignored); 0 when there is none.
  int32_t RecIdOfListId(QX_Status& status, int32_t tableId, const QX_String& listId);
  // The same for a ListID already in upper case.
  int32_t RecIdOfUpperKey(QX_Status& status, int32_t tableId, const std::string& upperKey);
  void ReadKeyMap(QX_Status& status, int32_t tableId);
  // Sets target to the parent's value of parentField for the parent whose
  // QuickBooks key is listId; false when there is no such parent.
  bool CopyParentValue(QX_Status& status, QX_SchemaTable* parentTable, const QX_SchemaField* parentField,
                       const QX_String& listId, QX_FieldValue& target);

  QX_Path mAdminDbPath;
  QX_Path mQbFilePath;
  QX_Path mSvrDbPath;
  QX_Path mProgramFolder;
  int32_t mCompanyRecId;
  int32_t mSyncResolution;
  QX_Ref<AP_ControlRec> mControlRec;
  // RecIds taken from the control record and not yet used: [next, end).
  int32_t mReservedNext;
  int32_t mReservedEnd;
  const QX_XmlSchema* mSchema;
  // Messages the query sent, so that a table QuickBooks was not asked for
  // is left as it is.
  std::vector<std::string> mSentMessages;
  // ListID (upper case) to RecId of the tables looked up so far; a table's
  // map is made afresh once its merge is done.
  std::map<int32_t, std::unordered_map<std::string, int32_t>> mKeyMaps;
  // Parent tables read by key during one table's merge.
  std::map<int32_t, QX_Ref<QX_Recordset>> mParentRecordsets;
  std::map<int32_t, std::vector<CopiedField>> mCopiedFields;
  std::map<int32_t, NamedFields> mNamedFields;
};
