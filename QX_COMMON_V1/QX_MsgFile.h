// The developers' dump of the message table: "QX_Msg.txt" in the program
// folder, one line per message (see docs/msg-dump.md).
#pragma once

void QXU_MsgWriteFile();
