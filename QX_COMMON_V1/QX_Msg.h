// The message table: failures reported with a fixed, documented wording are
// registered once, at program start, under an ERR_ name with a text whose
// placeholders name their arguments: "Expected '{expect=%s}'". A failing
// operation builds its description with QXU_MsgFormat.
#pragma once
#include "QX_ArrayT.h"
#include "QX_MsgArgs.h"
#include "QX_String.h"

#include <cstddef>
#include <cstdint>

// One registration; the texts are constants that outlive the table.
struct QX_MsgDef {
  int32_t language;
  const char* name;
  const char* text;
  const char* detail;
  int32_t reserved1;
  int32_t reserved2;
};

// Appends a message; called from static initialisers, before any thread starts.
void QXU_MsgRegister(int32_t language, const char* name, const char* text, const char* detail, int32_t reserved1,
                     int32_t reserved2);
// The table in registration order; null until the first registration.
const QX_ArrayT<QX_MsgDef>* QXU_MsgTable();
// The name as shown to people: a leading "ERR_" reads "MSG_".
QX_String QXU_MsgShownId(const char* name);

// "MsgId: <shown id>", two line feeds and the message text with each
// placeholder replaced by its argument.
void QXU_MsgFormatArgs(QX_String& out, const char* name, const QX_MsgArgs& args);
// The value of the argument called name printed with format, or "(unknown)".
void QXU_MsgArgText(QX_String& out, const QX_MsgArgs& args, const char* name, const char* format);

// QXU_MsgFormat (out, name, argument name, value, ..., nullptr): each value a
// 32-bit number or a text; the list ends with a null argument name.
inline void QX_MsgCollect(QX_MsgArgs&, std::nullptr_t) {}
template <class V, class... Rest>
void QX_MsgCollect(QX_MsgArgs& args, const char* argName, V value, Rest... rest) {
  args.Add(argName, value);
  QX_MsgCollect(args, rest...);
}
template <class... Rest>
void QXU_MsgFormat(QX_String& out, const char* name, Rest... rest) {
  QX_MsgArgs args;
  QX_MsgCollect(args, rest...);
  QXU_MsgFormatArgs(out, name, args);
}
