/*
 * Keeps the table of registered messages and builds a failure's description from it.
 * QXU_MsgFormatArgs looks the name up, writes the shown id as a heading and copies the text,
 * handing each placeholder to QXU_MsgArgText for its value. The table is unlocked, so
 * registrations must be over before other threads read it.
 */
#include "QX_Msg.h"

#include "QX_Mem.h"

#include <cstring>

namespace {

// Created by the first registration and never freed: registrations run in
// static initialisers, in no defined order, and failures may be described
// until the process ends.
QX_ArrayT<QX_MsgDef>* sTable = nullptr;

QX_String NotFound(const char* name) { return QXU_Format("Text detail for message:\n  %s\nwas not found.", name); }

}  // namespace

void QXU_MsgRegister(int32_t language, const char* name, const char* text, const char* detail, int32_t reserved1,
                     int32_t reserved2) {
  if (!sTable) sTable = QX_NEW QX_ArrayT<QX_MsgDef>();
  if (!sTable) return;
  QX_MsgDef def = {language, name, text, detail, reserved1, reserved2};
  // Only the pointers are stored, and a name registered twice is kept twice.
  sTable->Add(def);
}

const QX_ArrayT<QX_MsgDef>* QXU_MsgTable() { return sTable; }

QX_String QXU_MsgShownId(const char* name) {
  if (name && strncmp(name, "ERR_", 4) == 0) return QX_String("MSG_") + (name + 4);
  return QX_String(name);
}

void QXU_MsgArgText(QX_String& out, const QX_MsgArgs& args, const char* name, const char* format) {
  if (!args.Text(out, name, format)) out = "(unknown)";
}

void QXU_MsgFormatArgs(QX_String& out, const char* name, const QX_MsgArgs& args) {
  if (!sTable) {
    out = NotFound(name);
    return;
  }
  out = "MsgId: " + QXU_MsgShownId(name);
  const QX_MsgDef* def = nullptr;
  // The search is linear and stops at the first match, so the earliest registration of a name
  // wins.
  for (int32_t i = 0; i < sTable->Count() && !def; ++i)
    if (name && strcmp(sTable->GetAt(i).name, name) == 0) def = &sTable->GetAt(i);
  if (!def) {
    out = NotFound(name);
    return;
  }
  out += "\n\n";
  if (!def->text) return;
  // For "Expected '{expect=%s}'" Copy emits up to the brace, Name collects "expect", Format
  // collects "%s", and the closing brace appends the value and returns to Copy. A placeholder left
  // open at the end of the text adds nothing.
  enum { Copy, Name, Format } state = Copy;
  QX_String argName, format, value;
  for (const char* p = def->text; *p; ++p) {
    switch (state) {
      case Copy:
        if (*p == '{')
          state = Name;
        else
          out += *p;
        break;
      case Name:
        if (*p == '=')
          state = Format;
        else
          argName += *p;
        break;
      case Format:
        if (*p == '}') {
          QXU_MsgArgText(value, args, argName.c_str(), format.c_str());
          out += value;
          argName.Empty();
          format.Empty();
          state = Copy;
        } else {
          format += *p;
        }
        break;
    }
  }
}
