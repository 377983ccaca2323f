/*
 * Turns the built schemas back into text, one section per table, by merging the three field lists
 * into a single list of rows. DumpSchemas looks each table up in the three schemas, and Section
 * turns the results into sequences for Merge, which lines up equal entries without breaking any
 * schema's order. FieldRow and KeyRelations then print the merged entries and compare what the
 * schemas say about each. Throughout, index 0 is the device, 1 the user and 2 the company schema,
 * and a null pointer marks a schema that lacks the table or row. Disagreements do not stop the
 * dump but are written into it with the word MISMATCH.
 */
#include "SchemaDump.h"

#include "QX_FieldTypes.h"
#include "QX_FieldValueFloat.h"
#include "QX_Schema.h"
#include "QX_SchemaField.h"
#include "QX_SchemaKey.h"
#include "QX_SchemaTable.h"
#include "QX_String.h"

#include <algorithm>

namespace {

const char* const kSchemaWords[] = {"device", "user", "company"};
const char* const kSchemaLetters[] = {"P", "U", "S"};

// One entry of a schema's sequence: an id and how often it stood before, so
// that a field listed twice keeps both places.
template <typename T>
struct Entry {
  int32_t id;
  int occurrence;
  const T* item;
  // Leaves out the item, because each schema has its own object for the same row. The two entries
  // of field 173 in Control are (173, 0) and (173, 1), so the first matches only the first of
  // another schema.
  bool operator==(const Entry& other) const { return id == other.id && occurrence == other.occurrence; }
};

template <typename T>
using Sequence = std::vector<Entry<T>>;

template <typename T>
void Append(Sequence<T>& seq, int32_t id, const T* item) {
  int occurrence = 0;
  for (const Entry<T>& e : seq) occurrence += e.id == id;
  seq.push_back({id, occurrence, item});
}

// Merges the schemas' sequences into one, keeping each schema's order; each
// merged entry says which schemas hold it. Where no schema orders two rows
// (one only the company's, the other only the device's and user's), the
// lower id goes first. False when the schemas' orders disagree.
template <typename T>
bool Merge(std::vector<Sequence<T>> seqs, std::vector<std::pair<Entry<T>, std::vector<const T*>>>& merged) {
  // Each round takes one entry off the front of every sequence that starts with it. With 1101,
  // 1104 in the device schema and 1101, 1102, 1103, 1104 in the user schema, 1101 goes first for
  // both; 1104 then waits while the user schema still has 1102 and 1103 before it, and at last
  // goes out for both. The sequences are used up on the way, which is why they are passed by
  // value.
  for (;;) {
    const Entry<T>* next = nullptr;
    bool any = false;
    for (const Sequence<T>& seq : seqs) {
      if (seq.empty()) continue;
      any = true;
      const Entry<T>& head = seq.front();
      bool waits = false;
      for (const Sequence<T>& other : seqs) {
        // The search starts behind the other sequence's head, since an equal head is no reason to
        // wait: both are taken in the same round. The test for empty must come first, as begin() +
        // 1 needs an element.
        if (!other.empty() && std::find(other.begin() + 1, other.end(), head) != other.end()) waits = true;
      }
      if (!waits && (!next || head.id < next->id)) next = &head;
    }
    if (!any) return true;
    // Entries are left but each head waits for another, as with 1, 2 in one schema and 2, 1 in the
    // other. No order satisfies both, and without this exit the loop would never end.
    if (!next) return false;
    // A copy, because next points into a sequence whose front is erased below.
    const Entry<T> head = *next;
    std::vector<const T*> holders(seqs.size(), nullptr);
    for (size_t o = 0; o < seqs.size(); ++o) {
      if (!seqs[o].empty() && seqs[o].front() == head) {
        holders[o] = seqs[o].front().item;
        seqs[o].erase(seqs[o].begin());
      }
    }
    merged.push_back({head, holders});
  }
}

std::string TypeText(const QX_SchemaField* field) {
  switch (field->Type()) {
    case QXFT_STRING: return "string";
    case QXFT_INT32: return "int32";
    case QXFT_DATE: return "date";
    case QXFT_DATETIME: return "datetime";
    case QXFT_BOOL: return "bool";
    case QXFT_BLOB: return "blob";
    case QXFT_FLOAT:
      // Both decimal kinds have the same field type, so only the factory tells them apart.
      if (field->CreateFn() == QX_FieldValueFloat::CreateDigits) return "decimal D0";
      if (field->CreateFn() == QX_FieldValueFloat::CreateDigitsMin2) return "decimal D2";
      return "decimal with an unknown factory";
  }
  return "type " + std::to_string(field->Type());
}

// The result is copied into a std::string before the temporary that owns the characters is gone.
// String arguments are passed as c_str().
template <typename... A>
std::string Format(const char* format, A... args) {
  return QXU_Format(format, args...).c_str();
}

std::string InColumn(const std::vector<const QX_SchemaField*>& holders) {
  std::string in;
  for (size_t s = 0; s < holders.size(); ++s) {
    if (!holders[s]) continue;
    if (!in.empty()) in += " ";
    in += kSchemaLetters[s];
  }
  return in;
}

// Prints the first holder's values, which is sound only because the loop below has compared the
// others with them. Merge gives each row at least one holder, so first is not null here.
std::string FieldRow(const std::vector<const QX_SchemaField*>& holders) {
  const QX_SchemaField* first = nullptr;
  for (const QX_SchemaField* f : holders) {
    if (f && !first) first = f;
  }
  for (const QX_SchemaField* f : holders) {
    if (f && (f->Name() != first->Name() || f->Type() != first->Type() || f->Range() != first->Range() ||
              f->Flags() != first->Flags() || f->CreateFn() != first->CreateFn()))
      return Format("MISMATCH field %d differs between schemas\n", first->Id());
  }
  return Format("| %d | `%s` | %s | %d | 0x%02x | %s |\n", first->Id(), first->Name().c_str(),
                TypeText(first).c_str(), first->Range(), first->Flags(), InColumn(holders).c_str());
}

std::string KeyRelations(const std::vector<const QX_SchemaTable*>& tables) {
  // Only the user and company schemas hold key relations.
  std::vector<Sequence<QX_SchemaKey>> seqs;
  // Starting at 1 leaves out the device schema, so in the merged holders index 0 is the user and 1
  // the company schema.
  for (size_t s = 1; s < tables.size(); ++s) {
    Sequence<QX_SchemaKey> seq;
    if (tables[s]) {
      for (QX_SchemaKeyIter it = tables[s]->KeyIter(); !it.Eof(); it.Next())
        Append(seq, it.Current()->mKeyField->Id(), it.Current());
    }
    // The key list holds the newest relation first; the definitions list
    // them in the order they were added.
    std::reverse(seq.begin(), seq.end());
    seqs.push_back(seq);
  }
  std::vector<std::pair<Entry<QX_SchemaKey>, std::vector<const QX_SchemaKey*>>> merged;
  if (!Merge(seqs, merged)) return "MISMATCH key relation order differs between schemas\n";
  if (merged.empty()) return "";
  std::string line = "Key relations: ";
  for (size_t i = 0; i < merged.size(); ++i) {
    const QX_SchemaKey* usr = merged[i].second[0];
    const QX_SchemaKey* svr = merged[i].second[1];
    // The company relation is preferred because it carries the host key; the user relation stands
    // in when there is no other.
    const QX_SchemaKey* key = svr ? svr : usr;
    if (i) line += "; ";
    line += Format("%d `%s` ", key->mKeyField->Id(), key->mKeyField->Name().c_str());
    line += key->mParentKey ? Format("-> %d", key->mParentKey->mKeyField->Id()) : std::string("root");
    if (key->mHostKeyField) line += Format(", host %d", key->mHostKeyField->Id());
    if (!usr) line += ", company schema only";
    if (!svr) line += ", user schema only";
    if (usr && usr->mHostKeyField) line += " MISMATCH user relation has a host key";
    // Parents are compared by field id, with 0 for a root. The mismatch notes are appended inside
    // the line, so a search has to look for the word anywhere in the dump.
    if (usr && svr &&
        (usr->mParentKey ? usr->mParentKey->mKeyField->Id() : 0) !=
            (svr->mParentKey ? svr->mParentKey->mKeyField->Id() : 0))
      line += " MISMATCH parents differ";
  }
  return line + ".\n";
}

std::string Section(int32_t table_id, const std::vector<const QX_SchemaTable*>& tables) {
  const QX_SchemaTable* any = nullptr;
  std::string schemas, counts;
  std::vector<Sequence<QX_SchemaField>> seqs;
  for (size_t s = 0; s < tables.size(); ++s) {
    Sequence<QX_SchemaField> seq;
    if (tables[s]) {
      if (!any) any = tables[s];
      for (QX_SchemaFieldIter it = tables[s]->FieldIter(); !it.Eof(); it.Next())
        Append(seq, it.Current()->Id(), it.Current());
      schemas += std::string(schemas.empty() ? "" : ", ") + kSchemaWords[s];
      counts += Format("%s%s %d", counts.empty() ? "" : ", ", kSchemaWords[s], int(seq.size()));
    }
    // Also added when the table is absent, as an empty sequence, so that positions in the holders
    // keep matching the schemas.
    seqs.push_back(seq);
  }
  if (!any) return Format("MISMATCH table %d is in no schema\n", table_id);
  std::string out = Format("### `%s` (%d)\n\n", any->Name().c_str(), table_id);
  out += "Schemas: " + schemas + ". Fields: " + counts + ".\n\n";
  out += "| Id | Name | Type | Range | Flags | In |\n|---|---|---|---|---|---|\n";
  std::vector<std::pair<Entry<QX_SchemaField>, std::vector<const QX_SchemaField*>>> merged;
  if (!Merge(seqs, merged)) return out + "MISMATCH field order differs between schemas\n";
  for (const auto& m : merged) out += FieldRow(m.second);
  const std::string keys = KeyRelations(tables);
  if (!keys.empty()) out += "\n" + keys;
  return out;
}

}  // namespace

std::string DumpSchemas(const std::vector<int32_t>& table_ids, const QX_Schema& pda, const QX_Schema& usr,
                        const QX_Schema& svr) {
  std::string out;
  for (int32_t id : table_ids) {
    if (!out.empty()) out += "\n";
    // This order must match kSchemaWords and kSchemaLetters, and KeyRelations relies on the device
    // schema being first.
    out += Section(id, {pda.FindTable(id), usr.FindTable(id), svr.FindTable(id)});
  }
  return out;
}
