/*
 * Listens on the port named in the registry and gives each accepted device its own AP_TxnServer.
 * ServerStart publishes the server in sSocketServer, where the static calls find it, and
 * ServerStop takes it down again. The list of connections is used under the lock of mServers;
 * finished and stale ones are pruned when a device connects and when a stop begins. The event
 * history has a separate lock and does not depend on a running server.
 */
#include "AP_SocketServer.h"

#include "AP_ControlFieldIds.h"
#include "AP_DbUtility.h"
#include "AP_Path.h"
#include "AP_RegistryKey.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "AP_TxnServer.h"
#include "QX_DateTime.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Log.h"
#include "QX_Mem.h"
#include "QX_MessageBox.h"
#include "QX_ModuleInfo.h"
#include "QX_PortTCPIP_WIN32.h"
#include "QX_Recordset.h"
#include "QX_Registry.h"
#include "QX_Status.h"
#include "QX_StringArray.h"
#include "QX_StringUtility.h"
#include "QX_TxnFileSet.h"

#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

using namespace AP_FieldId;

std::atomic<AP_SocketServer*> AP_SocketServer::sSocketServer{nullptr};
QX_AtomicSeam<AP_SocketServer::EventClockFn> AP_SocketServer::sEventClock{QXU_TimeNow};
QX_Seam<int32_t> AP_SocketServer::sDefaultPort{8327};

namespace {

// The length of one wait for a single connection in ServerStop, but the total for all leaving
// connections in a prune.
const uint32_t kStopWaitMs = 1000;
const DWORD kLogonGraceMs = 5000;

// The history and its lock, made on first use and kept to the end.
QX_Mutex<QX_StringArray>& History() {
  static QX_Mutex<QX_StringArray> history;
  return history;
}

bool ProcessIsRunning(unsigned long pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return false;
  // A process handle becomes signalled when the process ends, so a zero wait that times out means
  // it is still running. An id that Windows has since given to another process also counts as
  // running, and its file then stays until a later start.
  bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

// "FilePktBuf_<process>_<serial>_<NN>.tmp", the names the block layer gives
// the chunk files of a connection; the process id when name is one.
bool ChunkFileProcess(const QX_String& name, unsigned long& pid) {
  unsigned long serial = 0;
  unsigned int chunk = 0;
  char tail = 0;
  // The last letter is read as a conversion because sscanf does not report whether literal text
  // after the final conversion matched. A count of 4 with 'p' proves that ".tm" was there too.
  if (sscanf(name.c_str(), "FilePktBuf_%lu_%lu_%2u.tm%c", &pid, &serial, &chunk, &tail) != 4 || tail != 'p')
    return false;
  // Formatting the numbers back refuses what sscanf lets through, such as trailing text or missing
  // zeros. "FilePktBuf_1234_7_03.tmp" gives 1234, 7 and 3 and matches; "FilePktBuf_1234_7_3.tmp"
  // parses the same but formats as "_03" and is refused.
  return name == QXU_Format("FilePktBuf_%lu_%lu_%02u.tmp", pid, serial, chunk);
}

typedef bool (*FileProcess)(const QX_String& name, unsigned long& pid);

// Files of the pattern in the folder whose writing process has ended.
void RemoveOrphans(const QX_Path& folder, const char* pattern, FileProcess process_of) {
  // The pattern only narrows the search; process_of decides whether a name really has the expected
  // form and which process wrote it.
  QX_StringArray names;
  QXU_FindFiles(names, folder, pattern);
  for (int32_t i = 0; i < names.Count(); ++i) {
    unsigned long pid = 0;
    if (!process_of(names.GetAt(i), pid) || ProcessIsRunning(pid)) continue;
    // A new status for each file, so that one failed delete does not spoil the following ones.
    QX_Status status;
    QXU_FileDelete(status, folder + names.GetAt(i));
    QXU_Log("Removed '%s', left by a transfer that was cut off.", (folder + names.GetAt(i)).c_str());
  }
}

// The folders that hold user databases, where devices' files are received;
// none while there is no administration database.
std::set<std::string> UserDbFolders() {
  // A set, because several users' databases may share a folder, which then needs only one search.
  std::set<std::string> folders;
  const QX_Path admin = PTH_MelvarAdminDbPath();
  QX_SchemaTable* users = SvrSchema.FindTable(AP_TableId::kUserConfig);
  if (!users || !QXU_FileExists(admin)) return folders;
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, admin, users, -1);
  if (status.Ok() && rs->Count(status) > 0) {
    for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
      const QX_Path path(rs->GetFieldById(UserConfig::kUserFilePath)->GetString());
      if (!path.IsEmpty()) folders.insert(path.GetDriveDir().c_str());
    }
  }
  // A failed read is only logged: the folders collected up to then are still returned, and the
  // server can start without the others.
  if (!status.Ok()) QXU_Log("The user databases' folders could not be read: %s", status.Description().c_str());
  return folders;
}

}  // namespace

AP_SocketServer::~AP_SocketServer() {
  // The listener has to end while mServers still exists, since OnConnectionRequested uses it.
  QX_Status status;
  Stop(status);
}

// Leaves sSocketServer null on failure, with the reason in status. An empty registry entry and a
// port of 0 or less are both refused before anything is created.
void AP_SocketServer::ServerStart(QX_Status& status) {
  if (!status.Ok()) return;
  QX_String text = QX_Registry(AP_REGISTRY_KEY).GetString(status, "Server_HostPort", "");
  if (!status.Ok()) return;
  if (text.IsEmpty()) {
    status.SetDesc("ServerStart() failed because registry entry 'Server_HostPort' contained no value.");
    return;
  }
  const int32_t port = QX_Registry::Number("Server_HostPort", text, sDefaultPort.Get());
  if (port <= 0) {
    status.SetDesc(QXU_Format("ServerStart() failed because registry entry 'Server_HostPort' contained invalid value '%s'.",
                              text.c_str()));
    return;
  }
  RemoveOrphanedFiles();
  AP_SocketServer* server = QX_NEW AP_SocketServer();
  // Set before Listen, because OnConnectionRequested turns a connection away while this pointer is
  // null.
  sSocketServer = server;
  // Holding the lock across Listen makes a connection that arrives on another thread wait until
  // listening has been set up.
  server->mServers.Lock();
  server->Listen(status, port);
  server->mServers.Unlock();
  if (status.Ok()) return;
  sSocketServer = nullptr;
  delete server;
}

// Clears away what ended processes left, judged by the process id in each file name. Files of a
// process that still runs, this one included, are kept.
void AP_SocketServer::RemoveOrphanedFiles() {
  QX_Path folder;
  QXU_GetAppDirectory(folder, nullptr);
  RemoveOrphans(folder, "FilePktBuf_*.tmp", ChunkFileProcess);
  // Files of unknown devices are received in the program folder, a user's
  // beside the user database.
  std::set<std::string> folders = UserDbFolders();
  folders.insert(folder.c_str());
  for (const std::string& received : folders)
    RemoveOrphans(QX_Path(received.c_str()), QX_TxnFileSet::TempFilePattern(), QX_TxnFileSet::TempFileProcess);
}

// Returns false only when the administrator chose to let attached users finish, and the server
// then keeps running. With warn false nobody is asked; without a server it returns true at once.
bool AP_SocketServer::ServerStop(QX_Status& status, bool warn) {
  AP_SocketServer* server = sSocketServer;
  if (!server) return true;
  QX_PtrArrayT<AP_TxnServer>* list = server->mServers.Lock();
  // Pruning first keeps connections that have already finished from causing the warning.
  server->PruneTxnServers();
  bool attached = list->Count() > 0;
  server->mServers.Unlock();
  if (attached && warn && server->AskToLetUsersFinish()) return false;

  // No connection arrives once the listener has stopped; only then are the
  // connections taken out of the list.
  server->Stop(status);
  // The connections move to a local list so that the waiting below, which has no upper limit,
  // happens without the lock.
  QX_PtrArrayT<AP_TxnServer> stopping;
  list = server->mServers.Lock();
  for (int32_t i = 0; i < list->Count(); ++i) stopping.Add(list->GetAt(i));
  list->RemoveAll();
  server->mServers.Unlock();
  // A connection thread may be writing a database: it is waited for, never
  // ended by force, and its server is deleted only once it has ended.
  for (int32_t i = 0; i < stopping.Count(); ++i) {
    AP_TxnServer* txn_server = stopping.GetAt(i);
    // Each round waits up to a second and then logs a line, so a long database write shows up as
    // repeated messages.
    while (!txn_server->Stop(kStopWaitMs))
      QXU_Log("Waiting for the connection of user '%s' to end.", txn_server->UserName().c_str());
    delete txn_server;
  }
  // Cleared before the delete, so that later static calls find no server instead of a deleted one.
  sSocketServer = nullptr;
  delete server;
  AddEvent("Server stopped.");
  return true;
}

// The caller must hold the lock of mServers, as the list is read directly. One device logged on as
// "U1" and one not yet logged on give "U1", a line break and "Unknown user.", with someone_unknown
// set.
QX_String AP_SocketServer::AttachedUsers(bool& someone_unknown) {
  QX_PtrArrayT<AP_TxnServer>* list = mServers.Value();
  QX_String users;
  someone_unknown = false;
  for (int32_t i = 0; i < list->Count(); ++i) {
    QX_String name = list->GetAt(i)->UserName();
    if (name.IsEmpty()) {
      someone_unknown = true;
      name = "Unknown user.";
    }
    if (!users.IsEmpty()) users += "\r\n";
    users += name;
  }
  return users;
}

// True when the administrator chooses to let the attached users finish.
bool AP_SocketServer::AskToLetUsersFinish() {
  bool someone_unknown = false;
  // The lock is held only while the text is built. Neither the pause nor the message box holds it,
  // so connections can come and go meanwhile.
  mServers.Lock();
  QX_String users = AttachedUsers(someone_unknown);
  mServers.Unlock();
  if (someone_unknown) {
    // A device that has just connected gets a moment to log on.
    Sleep(kLogonGraceMs);
    mServers.Lock();
    users = AttachedUsers(someone_unknown);
    mServers.Unlock();
  }
  QX_String text = QXU_Format(
      "MelvarServer has the following remote users\nattached at present:\n\n%s\n\nIt is recomended that you wait "
      "till these\nusers have finished the synchronization\nprocess... else data corruption may result.\n\nYes - to "
      "allow users to complete sync.\nNo  - to shut down anyway.",
      users.c_str());
  if (QXU_MessageBox(nullptr, text.c_str(), "Melvar Server Msg", QXMB_YESNO, QXMB_ICON_QUESTION) == QXMB_RESULT_YES)
    return true;
  AddEvent("*** Forced Server shutdown while active users.***");
  AddEvent("*** Possible data corruption.***");
  QXU_Log("*** User forced (after warning msg) a shutdown of Server with the following users attached***\r\n%s",
          users.c_str());
  return false;
}

bool AP_SocketServer::IsRunning() {
  AP_SocketServer* server = sSocketServer;
  return server && !server->IsStopped();
}

// Includes connections that have finished but have not been pruned yet.
int32_t AP_SocketServer::TxnServerCount() {
  AP_SocketServer* server = sSocketServer;
  if (!server) return 0;
  int32_t count = server->mServers.Lock()->Count();
  server->mServers.Unlock();
  return count;
}

// Lets outside code keep the list of connections steady; every Lock needs its Unlock. Without a
// server both do nothing.
void AP_SocketServer::Lock() {
  AP_SocketServer* server = sSocketServer;
  if (server) server->mServers.Lock();
}

void AP_SocketServer::Unlock() {
  AP_SocketServer* server = sSocketServer;
  if (server) server->mServers.Unlock();
}

// The socket stays the caller's on the early returns for a stopped or full server. Once the port
// has it, the reference is set to INVALID_SOCKET to tell the caller that it has been taken.
void AP_SocketServer::OnConnectionRequested(SOCKET& socket, const char* peer_address, int32_t) {
  AddEvent("------ Connection Requested ------");
  QXU_Log("Connection requested.");
  QX_PtrArrayT<AP_TxnServer>* list = mServers.Lock();
  // Looked at only after the lock is obtained, since the server may have been withdrawn during the
  // wait for it.
  if (!sSocketServer) {
    mServers.Unlock();
    return;
  }
  // Done before counting, so that finished connections do not use up places a new device could
  // have.
  PruneTxnServers();
  if (list->Count() >= kMaxConnections) {
    mServers.Unlock();
    AddEvent(QXU_Format("*** Connection from %s refused: %ld devices are connected already. ***", peer_address,
                        static_cast<long>(kMaxConnections)));
    return;
  }
  QX_PortTCPIP_WIN32* port = QX_NEW QX_PortTCPIP_WIN32(socket);
  socket = INVALID_SOCKET;
  port->SetName(peer_address);
  // Open and Init share this status, but it is the result of Start that decides whether the
  // connection is kept.
  QX_Status local;
  port->Open(local);
  AP_TxnServer* server = QX_NEW AP_TxnServer();
  server->SetPeerAddress(peer_address);
  server->Init(local, port);
  if (!server->Start()) {
    // Listed, it would count as a device connected until it went stale, and
    // every device would be answered busy until then.
    mServers.Unlock();
    delete server;
    AddEvent(QXU_Format("*** Connection from %s closed: it could not be served. ***", peer_address));
    return;
  }
  // Listed only after a successful start and still under the lock, so others never see a server
  // that is half set up.
  list->Add(server);
  QXU_Log("TxnServer Allocated to index %ld", static_cast<long>(list->Count() - 1));
  mServers.Unlock();
}

void AP_SocketServer::OnListenFailed(const QX_Status& status) {
  AddEvent(QXU_Format("*** The server stopped listening: %s ***", status.Description().c_str()));
}

// Finished and stale connections are all asked first and then given one
// wait together, so that a prune holds the lock for at most that wait.
void AP_SocketServer::PruneTxnServers() {
  // The caller must hold the lock; it is not taken here.
  QX_PtrArrayT<AP_TxnServer>* list = mServers.Value();
  QX_PtrArrayT<AP_TxnServer> leaving;
  for (int32_t i = list->Count() - 1; i >= 0; --i) {
    AP_TxnServer* server = list->GetAt(i);
    const bool stale = server->IsStale(), finished = server->IsFinished();
    // StopAsked brings back a connection that an earlier prune asked to stop but that had not
    // ended in time.
    if (!stale && !finished && !server->StopAsked()) continue;
    if (stale && !finished)
      QXU_Log("TxnServer at index %ld is stale (created %s) so I will remove it", static_cast<long>(i),
              server->CreationText().c_str());
    else
      QXU_Log("TxnServer at index %ld is inactive so I will remove it", static_cast<long>(i));
    server->AskToStop();
    // Collected apart from the list, because removing entries is left to the second loop and the
    // indexes here stay valid.
    leaving.Add(server);
  }
  uint64_t deadline = QXU_TickCount() + kStopWaitMs;
  for (int32_t i = 0; i < leaving.Count(); ++i) {
    AP_TxnServer* server = leaving.GetAt(i);
    // Each connection gets what is left of the shared second: if the first takes 300 ms, the next
    // may take up to 700. After the deadline the wait is 0, which still collects those that have
    // already ended.
    uint64_t now = QXU_TickCount();
    // One still running stays listed, and counts, until a later prune.
    if (!server->Stop(now < deadline ? static_cast<uint32_t>(deadline - now) : 0)) continue;
    list->Remove(server);
    delete server;
  }
}

void AP_SocketServer::AddEvent(const QX_String& text) {
  QX_Mutex<QX_StringArray>& history = History();
  // Trimming comes before adding and stops at kMaxEvents, so the history can hold one line more
  // than that. The oldest lines go first.
  QX_StringArray* lines = history.Lock();
  while (lines->Count() > kMaxEvents) lines->RemoveAt(0);
  QXU_Log("%s", text.c_str());
  QX_String line = sEventClock().Format("%I:%M") + "  " + text;
  // The line includes hour and minute, so a text repeated straight away within the same minute is
  // kept once, while the same text a minute later is added again. The log above receives every
  // one.
  if (lines->Count() == 0 || !(lines->GetAt(lines->Count() - 1) == line)) lines->Add(line);
  history.Unlock();
}

void AP_SocketServer::AddFailure(const QX_Status& status, const char* what) {
  // Description first, then the consequence. Each call locks separately, so an event from another
  // thread may fall between the two.
  AddEvent(status.Description());
  AddEvent(what);
}

int32_t AP_SocketServer::EventCount() {
  QX_Mutex<QX_StringArray>& history = History();
  int32_t count = history.Lock()->Count();
  history.Unlock();
  return count;
}

QX_String AP_SocketServer::GetEvent(int32_t index) {
  QX_Mutex<QX_StringArray>& history = History();
  QX_StringArray* lines = history.Lock();
  // An index outside the list gives an empty text, so a caller that goes by an earlier EventCount
  // stays within bounds when the history has been trimmed or cleared since.
  QX_String line = index >= 0 && index < lines->Count() ? lines->GetAt(index) : QX_String();
  history.Unlock();
  return line;
}

void AP_SocketServer::ClearEvents() {
  QX_Mutex<QX_StringArray>& history = History();
  history.Lock()->RemoveAll();
  history.Unlock();
}
