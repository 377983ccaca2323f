/*
 * Keeps a list of the stored print layouts of one type and finds, reads and deletes them by name
 * or position. Load fills the list with ids, types and names; the layout itself is read from its
 * row when a caller asks an entry for it. CreateDefaults first renames outdated Source values in
 * the stored layouts, then stores the built-in layouts that are absent. Both steps work on
 * providers of their own, so a list loaded earlier shows their additions only after another Load.
 */
#include "AP_PrintLayoutProvider.h"

#include "AP_BuiltInLayouts.h"
#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_Assert.h"
#include "QX_Buffer.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"

#include <cstring>

using namespace AP_FieldId;

namespace {

// Each type here needs a document table in AP_PrintLayoutEntry::TableId and a name in TableName;
// otherwise upgrading its first readable entry fails.
const char* const kLayoutTypes[] = {"CreditMemoPrintLayout", "InvoicePrintLayout", "PurchaseOrderPrintLayout",
                                    "EstimatePrintLayout"};

// A built-in text parsed and written back indented, the form in which it is
// shown and stored.
QX_String Indented(const QX_String& xml) {
  QXXML::Document doc;
  // The parser reports through the thread's status, so it is cleared before use and again at the
  // end; an error it held before the call is lost.
  QX_Status& status = QXU_ThreadStatus();
  status.Reset();
  doc.Parse(xml.c_str(), xml.Length());
  // The text is part of the program, so a parse failure is a programming error and not a condition
  // to report.
  QX_ASSERT(status.Ok() && doc.Root());
  QX_Buffer text;
  doc.WriteText(text, true);
  status.Reset();
  return QX_String(reinterpret_cast<const char*>(text.Data()), text.Length());
}

// The first part of a Source value: table 8100 gives "Invoice", as in "Invoice.Terms.Name".
const char* TableName(int32_t tableId) {
  switch (tableId) {
    case 8100: return "Invoice";
    case 7300: return "CreditMemo";
    case 7700: return "Estimate";
    case 8500: return "PurchaseOrder";
    default: return nullptr;
  }
}

// Sets every Source attribute equal to from (letter case aside) to to, in
// the node and its descendants; answers how many changed.
int32_t RewriteSources(QXXML::Node* node, const QX_String& from, const QX_String& to) {
  int32_t changed = 0;
  for (int32_t i = 0; i < node->AttributeCount(); ++i) {
    const QXXML::NodeAttr& attr = node->AttributeAt(i);
    // The whole value must match, so "Invoice.Rep.FullName" is replaced but a longer value that
    // merely starts with it is not.
    if (attr.name.CompareNoCase("Source") == 0 && attr.value.CompareNoCase(from) == 0) {
      // Addressed by the attribute's own spelling, since the match ignores letter case.
      node->Attribute(attr.name.c_str()) = to;
      ++changed;
    }
  }
  for (QXXML::Node* child = node->FirstChild(); child; child = child->NextSibling())
    changed += RewriteSources(child, from, to);
  return changed;
}

}  // namespace

void AP_PrintLayoutProvider::Load(QX_Status& status) {
  // Cleared first so that loading again does not list entries twice. After a failure the list is
  // empty or holds just the rows read so far.
  mEntries.RemoveAll();
  const QX_Path adminPath = PTH_MelvarAdminDbPath();
  QX_SchemaTable* table = RS_SchemaTableForId(status, SvrSchema, AP_TableId::kPrintInfo);
  if (!status.Ok()) return;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTableFilterWhereExact(rs, status, adminPath, table, PrintInfo::kType, mTypeName, -1);
  if (!status.Ok()) return;
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
    Add(QX_NEW AP_PrintLayoutEntry(rs->GetFieldById(PrintInfo::kRecId)->GetInt32(),
                                   rs->GetFieldById(PrintInfo::kType)->GetString(),
                                   rs->GetFieldById(PrintInfo::kName)->GetString()));
  }
}

// The first of several equal names wins. The pointer belongs to the list; do not keep it across
// Load or DeleteLayout, which take entries out.
AP_PrintLayoutEntry* AP_PrintLayoutProvider::FindByName(const char* name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (GetAt(i)->GetName() == name) return GetAt(i);
  return nullptr;
}

void AP_PrintLayoutProvider::DeleteLayout(QX_Status& status, const char* name) {
  AP_PrintLayoutEntry* entry = FindByName(name);
  if (!entry) return status.SetDesc("Layout not found !");
  // Counts the loaded list, not the table, so Load has to come first.
  if (Count() < 2) return status.SetDesc("Cannot delete! Must have at least 1 layout.");
  if (entry->GetRecId() != 0) {
    QX_Ref<QX_Recordset> rs;
    RS_AdmRsForTableId(rs, status, AP_TableId::kPrintInfo, -1);
    if (!status.Ok()) return;
    const bool found = rs->FindRecId(status, entry->GetRecId());
    if (status.Ok() && found) rs->Delete(status);
    // The entry stays listed when its row could not be deleted. A row that is already gone is no
    // failure, and the entry is then removed as well.
    if (!status.Ok()) return;
  }
  mEntries.Remove(entry, true);
}

void AP_PrintLayoutProvider::GetDocByName(QX_Status& status, const char* name, QXXML::Document& doc) const {
  const AP_PrintLayoutEntry* entry = FindByName(name);
  if (!entry) return status.SetDesc(QXU_Format("Print layout not found for name = '%s'.", name));
  // Reading can also write: LoadDoc stores the row again when it replaces curved quotes.
  entry->LoadDoc(status, doc);
}

void AP_PrintLayoutProvider::GetDocByIndex(QX_Status& status, int32_t index, QXXML::Document& doc) const {
  if (index < 0 || index >= Count()) return status.SetDesc("Requested bad index");
  GetAt(index)->LoadDoc(status, doc);
}

QX_String AP_PrintLayoutProvider::GetXmlByName(QX_Status& status, const char* name) const {
  const AP_PrintLayoutEntry* entry = FindByName(name);
  if (!entry) {
    status.SetDesc(QXU_Format("Print layout not found for name = '%s'.", name));
    return QX_String();
  }
  return entry->GetXml(status);
}

QX_String AP_PrintLayoutProvider::DefaultXmlForType(const char* typeName) {
  const size_t length = strlen(typeName);
  const char kSuffix[] = "PrintLayout";
  // The suffix array counts its NUL, so 12 - 1 = 11 characters are compared. "InvoicePrintLayout"
  // has 18, which leaves the first 7, "Invoice", as the built-in's name. A bare "PrintLayout" is
  // refused because no name would remain.
  const bool layoutType = length > sizeof kSuffix - 1 && strcmp(typeName + length - (sizeof kSuffix - 1), kSuffix) == 0;
  const QX_String xml = layoutType ? AP_BuiltInLayoutXml(QX_String(typeName, int(length - (sizeof kSuffix - 1))).c_str())
                                   : QX_String();
  QX_ASSERT(!xml.IsEmpty());
  return xml.IsEmpty() ? xml : Indented(xml);
}

void AP_PrintLayoutProvider::CreateDefaults(QX_Status& status) {
  UpgradeLayouts(status);
  for (const AP_BuiltInLayout& builtIn : kBuiltInLayouts) {
    if (!status.Ok()) return;
    AP_PrintLayoutProvider provider(builtIn.type);
    provider.Load(status);
    // A layout already stored under the built-in's name is left alone, which keeps its edits. A
    // built-in that was deleted is added again by the next call.
    if (!status.Ok() || provider.FindByName(builtIn.name)) continue;
    // Record id 0 makes SetXml add a new row.
    AP_PrintLayoutEntry entry(0, builtIn.type, builtIn.name);
    const QX_String xml = Indented(AP_BuiltInLayoutXml(builtIn.name));
    entry.SetXml(status, xml.c_str(), xml.Length());
  }
}

void AP_PrintLayoutProvider::UpgradeLayouts(QX_Status& status) {
  for (const char* type : kLayoutTypes) {
    if (status.Ok()) UpgradeLayoutsOfType(status, type);
  }
}

void AP_PrintLayoutProvider::UpgradeLayoutsOfType(QX_Status& status, const char* typeName) {
  AP_PrintLayoutProvider provider(typeName);
  provider.Load(status);
  for (int32_t i = 0; status.Ok() && i < provider.Count(); ++i) {
    AP_PrintLayoutEntry* entry = provider.GetAt(i);
    QXXML::Document doc;
    QX_Status readStatus;
    // Reads with a status of its own, so a bad row is skipped, while a failed save below goes into
    // the caller's status and ends the loop.
    entry->LoadDoc(readStatus, doc);
    if (!readStatus.Ok()) {
      // One damaged row must not keep the program from starting.
      QXU_Log("Print layout '%s' (RecId %ld) could not be read: %s", entry->GetName().c_str(),
              static_cast<long>(entry->GetRecId()), readStatus.Description().c_str());
      continue;
    }
    const char* table = TableName(entry->TableId());
    if (!table) return status.SetDesc("Bad XML layout. Contact Melvar Support");
    if (!doc.Root()) continue;
    // Earlier versions named the sales rep and the terms differently.
    const int32_t changed =
        RewriteSources(doc.Root(), QXU_Format("%s.Rep.FullName", table), QXU_Format("%s.SalesRep.FullName", table)) +
        RewriteSources(doc.Root(), QXU_Format("%s.Term.Name", table), QXU_Format("%s.Terms.Name", table));
    // Saved only when something was renamed. "Invoice.Term.Name" becomes "Invoice.Terms.Name",
    // which no longer matches an old name, so a second run finds nothing to rename.
    if (changed > 0) entry->SaveDoc(status, doc);
  }
}
