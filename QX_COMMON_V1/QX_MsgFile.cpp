/*
 * Dumps the message table to a text file in the program folder, one line per message with the
 * shown id, text and detail separated by commas. If the file can't be opened, nothing is written
 * or logged.
 */
#include "QX_MsgFile.h"

#include "QX_File.h"
#include "QX_Log.h"
#include "QX_ModuleInfo.h"
#include "QX_Msg.h"

namespace {

// A text on one line; a missing text is written as nothing.
QX_String OneLine(const char* text) {
  QX_String line(text ? text : "");
  line.Replace('\n', ' ');
  return line;
}

}  // namespace

void QXU_MsgWriteFile() {
  QX_Path folder;
  QXU_GetAppDirectory(folder, nullptr);
  QX_File file(folder + "QX_Msg.txt", "w+b");
  QX_Status status;
  file.Open(status);
  if (!status.Ok()) return;
  const QX_ArrayT<QX_MsgDef>* table = QXU_MsgTable();
  // A null table, before any registration, gives an empty file; a failed write ends the loop.
  for (int32_t i = 0; table && i < table->Count() && status.Ok(); ++i) {
    const QX_MsgDef& def = table->GetAt(i);
    QX_String line = QXU_MsgShownId(def.name) + ",\"" + OneLine(def.text) + "\",\"" + OneLine(def.detail) + "\"";
    file.WriteLine(status, line.c_str(), line.Length());
  }
  file.Close();
  QXU_DebugOutput("QX_Msg.txt written");
}
