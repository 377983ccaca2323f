// device_client: one sync of a test device whose folder is the current
// folder. Prints its status line on the console and writes what happened to
// "DeviceClient.out" there:
//   status <"ok" or the failure>
//   answer <message>|<1 or 0: new user database>|<desktop state>|<files>
//   phase <name> <seconds>
//   writes <blocks written for the first logon request until it was sent>
//   state <the device's transfer state>
// Exit code 0 on success, 4 when the drop switch hung up, 5 when the server
// was still busy after the retries ("status busy"), 2 otherwise.
//   device_client --port P --name NAME [--type T] [--version V]
//                 [--invoices N --lines L] [--drop-after-blocks N]
//                 [--corrupt-write N] [--silent SECONDS] [--twice]
//                 [--busy-retries N] [--refresh] [--no-upload] [--wait SECONDS]
#include "AP_Schema.h"
#include "DS_DeviceClient.h"
#include "QX_Assert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A box would hang the test that started this program.
bool ReportAssert(const char* expression, const char* file, int line) {
  fprintf(stderr, "assertion %s at %s:%d\n", expression, file, line);
  exit(3);
}

bool Parse(int argc, char** argv, DS_DeviceClient::Options& options) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!strcmp(arg, "--twice")) {
      options.twice = true;
      continue;
    }
    if (!strcmp(arg, "--refresh")) {
      options.refresh = true;
      continue;
    }
    if (!strcmp(arg, "--no-upload")) {
      options.noUpload = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (!strcmp(arg, "--port")) options.port = atoi(value);
    else if (!strcmp(arg, "--host")) options.host = value;
    else if (!strcmp(arg, "--name")) options.name = value;
    else if (!strcmp(arg, "--type")) options.type = value;
    else if (!strcmp(arg, "--version")) options.version = value;
    else if (!strcmp(arg, "--invoices")) options.newInvoices = atoi(value);
    else if (!strcmp(arg, "--lines")) options.linesPerInvoice = atoi(value);
    else if (!strcmp(arg, "--drop-after-blocks")) options.dropAfterBlocks = atoi(value);
    else if (!strcmp(arg, "--corrupt-write")) options.corruptWrite = atoi(value);
    else if (!strcmp(arg, "--silent")) options.silentSeconds = atoi(value);
    else if (!strcmp(arg, "--busy-retries")) options.busyRetries = atoi(value);
    else if (!strcmp(arg, "--wait")) options.answerWaitSeconds = atoi(value);
    else return false;
  }
  return options.port > 0 && (!options.name.IsEmpty() || options.silentSeconds > 0);
}

}  // namespace

int main(int argc, char** argv) {
  QX_SetAssertHandler(ReportAssert);
  DS_DeviceClient::Options options;
  if (!Parse(argc, argv, options)) {
    fprintf(stderr, "usage: device_client --port P --name NAME [switches]\n");
    return 1;
  }
  AP_SchemaInit();
  DS_DeviceClient client(options);
  QX_Status status;
  client.Run(status);
  const std::string statusLine = std::string("status ") + (status.Ok() ? "ok" : status.Description().c_str());
  printf("%s\n", statusLine.c_str());
  std::ofstream out("DeviceClient.out", std::ios::trunc);
  out << statusLine << "\n";
  for (const DS_DeviceClient::Answer& answer : client.Answers()) {
    out << "answer " << answer.message.c_str() << "|" << (answer.usrDbNew ? 1 : 0) << "|"
        << answer.serverState.ToString().c_str() << "|";
    for (size_t i = 0; i < answer.files.size(); ++i) out << (i ? "," : "") << answer.files[i].c_str();
    out << "\n";
  }
  for (const auto& phase : client.Phases()) out << "phase " << phase.first << " " << phase.second << "\n";
  out << "writes " << client.RequestWrites() << "\n";
  out << "state " << client.State().ToString().c_str() << "\n";
  if (status.Ok()) return 0;
  if (status.Description() == DS_DeviceClient::DroppedStatus()) return 4;
  return status.Description() == DS_DeviceClient::BusyStatus() ? 5 : 2;
}
