// The push to QuickBooks: the records devices made or changed, merged into
// the company database, are added to or modified in the QuickBooks company
// file, table by table, with the lines of each document. It first makes sure
// QuickBooks knows the two data extensions that keep the device user's name
// and the customer's signature on documents, and stores both values after
// each new document. A name QuickBooks already has is renamed with a numeric
// suffix; a record changed in QuickBooks since it was read (an outdated
// EditSequence) is settled by the company's conflict rule.
//
// Nothing is ever added twice: before an add goes out its row is marked and
// the mark made durable; the moment QuickBooks accepts the record, its new
// key and cleared SyncFlags are written and made durable before anything
// else is asked of QuickBooks. A marked row met later (the program died in
// between) is first looked for in QuickBooks and taken over when there. A
// record QuickBooks refuses keeps its flags and is counted; the push goes on
// with the others. So does a row whose look-up answer, or a document whose
// data-extension answers, fail the checks every answer goes through: it
// keeps its mark until QuickBooks is seen to hold it whole. A row whose references QuickBooks cannot know yet waits;
// what is left waiting keeps its flags for the next push. One object per
// push, on the caller's thread; it takes no lock.
#pragma once
#include "QX_Object.h"
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Status.h"
#include "QX_String.h"
#include "QX_XmlSchema.h"

#include <cstdint>
#include <utility>
#include <vector>

class AP_AccessQbXml;
class AP_QbAnswerMessage;
class QX_Record;
class QX_XmlSchemaTable;

class AP_SyncSvrToHst : public QX_Object {
 public:
  // Conflict rules (the company's SyncResolution); any other value files a
  // conflict row for the administrator.
  static const int32_t kPdaWins = 1;
  static const int32_t kQuickBooksWins = 2;

  AP_SyncSvrToHst() : mSchema(nullptr), mSyncResolution(0), mCompanyRecId(0), mRefused(0), mHeldBack(0) {}
  AP_SyncSvrToHst(const AP_SyncSvrToHst&) = delete;
  AP_SyncSvrToHst& operator=(const AP_SyncSvrToHst&) = delete;

  // Returns at once, status untouched, when qbFilePath is empty. Records
  // QuickBooks accepted before a failure keep their new keys and cleared
  // flags; the others keep their flags for the next push. Data-extension
  // traces go to the program folder.
  void SyncSvrToHst(QX_Status& status, const QX_Path& adminDbPath, const QX_Path& svrDbPath,
                    const QX_Path& qbFilePath, const QX_Path& programFolder, int32_t syncResolution,
                    int32_t companyRecId, const QX_XmlSchema& schema);

  // The name to try after QuickBooks refused one as in use: "_01" appended,
  // or a numeric suffix "_nn" counted on ("_09" -> "_10", "_99" -> "_100").
  static QX_String NextName(const QX_String& name);

  // The records QuickBooks refused in the last push: each keeps its flags,
  // logged with QuickBooks' own text, and what refers to it waits.
  int32_t Refused() const { return mRefused; }
  // The records the last push held back, each logged with why: a document
  // naming no customer or vendor, or a record whose reference QuickBooks
  // cannot know yet. They keep their flags for a later push.
  int32_t HeldBack() const { return mHeldBack; }

 private:
  enum class Settled { kDone, kResend };

  // Makes sure QuickBooks has the data extension defined and assigned to
  // the table's documents: empty when it has, else why that is not known.
  // The status fails only when asking failed.
  QX_String DefineDataExt(QX_Status& status, AP_AccessQbXml& session, int32_t tableId, const char* name,
                          const char* type, const char* owner, bool mayRepeat);
  void PushTable(QX_Status& status, AP_AccessQbXml& session, QX_XmlSchemaTable* table);
  void PushRecord(QX_Status& status, AP_AccessQbXml& session, QX_XmlSchemaTable* table, QX_Recordset& rs,
                  bool isNew);
  // After QuickBooks accepted the current row: its key, flags and what
  // depends on them, durable, then the data-extension values QuickBooks does
  // not hold yet.
  void StoreAccepted(QX_Status& status, AP_AccessQbXml& session, QX_XmlSchemaTable* table, QX_Recordset& rs,
                     bool isNew, const QX_String& key, const std::vector<QX_String>& valuesHeld);
  // The current row carries the mark: when QuickBooks has its record, the
  // row takes it over as if just accepted; when QuickBooks' answer fails
  // the checks, the row keeps its mark and counts as refused. False when it
  // is to be sent.
  bool AdoptSent(QX_Status& status, AP_AccessQbXml& session, QX_XmlSchemaTable* table, QX_Recordset& rs,
                 bool isNew);
  static bool HasDataExtValues(int32_t tableId);
  void AssignHeaderRefsToDependents(QX_Status& status, QX_XmlSchemaTable* table, int32_t recId,
                                    const QX_String& newId);
  void UpdateDependents(QX_Status& status, int32_t recId, const QX_String& newId, bool clear, int32_t tableId,
                        int32_t recIdField, int32_t listIdField);
  Settled ResolveOutdatedEditSequence(QX_Status& status, AP_AccessQbXml& session, QX_XmlSchemaTable* table,
                                      QX_Recordset& rs);
  // Stores the value on the transaction: empty when QuickBooks holds it
  // now (or there was none to send), else why that is not known. The status
  // fails only when asking failed.
  QX_String AddDataExtValue(QX_Status& status, AP_AccessQbXml& session, int32_t tableId, const char* name,
                            const char* owner, const QX_String& txnId, const QX_String& value);
  void MoveCardDataToMemo(QX_Status& status);
  // Whether data extensions are used at all: the registry setting (absent
  // counts as on) and a QuickBooks that takes qbXML 2.0.
  bool DataExtWanted(QX_Status& status, AP_AccessQbXml& session);
  // Sends one data-extension request (its message's name, requestID and
  // body), traced, and reads its answer's message into answer; an answer
  // that fails the checks every answer goes through fails checked. The
  // status fails only when asking failed.
  void SendDataExt(QX_Status& status, QX_Status& checked, AP_AccessQbXml& session, const char* request,
                   const char* requestId, const QX_String& body, AP_QbAnswerMessage& answer);
  // Why the row (or one of its lines) cannot go to QuickBooks yet; empty
  // when it can.
  QX_String Unresolved(QX_Status& status, QX_XmlSchemaTable* table, QX_Record& record);
  // Makes the company database's changes so far durable.
  void CommitCompanyDb(QX_Status& status);

  QX_Path mQbFilePath;
  QX_Path mSvrDbPath;
  QX_Path mAdminDbPath;
  QX_Path mProgramFolder;
  const QX_XmlSchema* mSchema;
  int32_t mSyncResolution;
  int32_t mCompanyRecId;
  int32_t mRefused;
  int32_t mHeldBack;
  // The data extensions (table, name) this push could not confirm defined:
  // the documents' values of them wait.
  std::vector<std::pair<int32_t, QX_String>> mUndefined;
};
