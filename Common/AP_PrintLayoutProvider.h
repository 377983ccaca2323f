// The stored print layouts of one layout type ("InvoicePrintLayout",
// "EstimatePrintLayout", "CreditMemoPrintLayout" or
// "PurchaseOrderPrintLayout"): lists them, loads, saves and deletes them, and
// knows the built-in layouts, which start-up installs where missing after
// bringing older stored layouts up to date.
#pragma once
#include "AP_PrintLayoutEntry.h"
#include "QX_PtrArrayT.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>

class AP_PrintLayoutProvider {
 public:
  explicit AP_PrintLayoutProvider(const QX_String& typeName) : mTypeName(typeName), mEntries(true) {}
  AP_PrintLayoutProvider(const AP_PrintLayoutProvider&) = delete;
  AP_PrintLayoutProvider& operator=(const AP_PrintLayoutProvider&) = delete;

  // Replaces the entries by the stored rows of the type.
  void Load(QX_Status& status);
  // Takes ownership.
  void Add(AP_PrintLayoutEntry* entry) { mEntries.Add(entry); }
  AP_PrintLayoutEntry* GetAt(int32_t index) const { return mEntries.GetAt(index); }
  int32_t Count() const { return mEntries.Count(); }
  // The first entry of exactly that name (case counts), else null.
  AP_PrintLayoutEntry* FindByName(const char* name) const;
  // Deletes the entry and its row; the last layout of a type stays.
  void DeleteLayout(QX_Status& status, const char* name);

  void GetDocByName(QX_Status& status, const char* name, QXXML::Document& doc) const;
  void GetDocByIndex(QX_Status& status, int32_t index, QXXML::Document& doc) const;
  QX_String GetXmlByName(QX_Status& status, const char* name) const;

  // The built-in layout of the type as indented XML text.
  QX_String GetDefaultXml() const { return DefaultXmlForType(mTypeName.c_str()); }
  static QX_String DefaultXmlForType(const char* typeName);

  // Start-up: brings the stored layouts up to date, then stores each
  // built-in layout that its type lacks.
  static void CreateDefaults(QX_Status& status);
  static void UpgradeLayouts(QX_Status& status);
  // Rewrites the data references that older versions wrote; a row that
  // cannot be read is logged and left as stored.
  static void UpgradeLayoutsOfType(QX_Status& status, const char* typeName);

 private:
  QX_String mTypeName;
  QX_PtrArrayT<AP_PrintLayoutEntry> mEntries;
};
