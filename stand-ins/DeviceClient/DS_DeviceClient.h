// A handheld for tests and benchmarks, built on the program's own device
// side: it keeps its device database ("Melvar.krv") and its transfer state
// in the current folder, makes its upload, logs on to the sync server over
// the program's block protocol, applies the download it gets back and keeps
// its transfer state between runs. One process is one device.
//
// Its transfer-state rules: each new upload gets a new transfer time; it
// reports "previous sync incomplete" until a download or upgrade has been
// received and applied, then "completed ok" with the response's company id;
// after an answer with no file and no message it sends the same upload again
// as completed ok; company id 0 asks the desktop for all of its data.
//
// Fault switches make it misbehave the way devices and networks do: drop the
// connection after some blocks of the answer, corrupt bytes it sends, stay
// silent, log on twice at once.
#pragma once
#include "QX_Path.h"
#include "QX_Status.h"
#include "QX_String.h"
#include "TfrStateClient.h"
#include "TfrStateServer.h"

#include <cstdint>
#include <string>
#include <vector>

class DS_DeviceClient {
 public:
  struct Options {
    QX_String host = "127.0.0.1";
    int32_t port = 0;
    QX_String name;
    QX_String type = "PocketPC";
    QX_String version = "5.0.017.0";
    // Invoices made on the device before the upload, of so many lines each.
    int32_t newInvoices = 0;
    int32_t linesPerInvoice = 0;
    // Drop the connection once this many blocks of the answer arrived (0:
    // as soon as the answer starts); -1: never.
    int32_t dropAfterBlocks = -1;
    // Flip one byte of the n-th block written (counted from 1); 0: never.
    int32_t corruptWrite = 0;
    // Connect, say nothing for this many seconds, hang up.
    int32_t silentSeconds = 0;
    // Two connections of this device log on at the same moment.
    bool twice = false;
    // "Server is busy" answers waited out, 500 ms apart.
    int32_t busyRetries = 10;
    // Forget the company: ask the desktop for every record again.
    bool refresh = false;
    // Log on with no upload, as a device with nothing new to send.
    bool noUpload = false;
    // How long an answer may take: the desktop merges before it answers.
    int32_t answerWaitSeconds = 900;
  };

  // One answer as the device saw it.
  struct Answer {
    QX_String message;
    bool usrDbNew = false;
    TfrStateServer serverState;
    std::vector<QX_String> files;  // transfer names
  };

  explicit DS_DeviceClient(const Options& options) : mOptions(options) {}

  // One sync; the status tells how it ended: DroppedStatus() for the drop
  // switch, BusyStatus() when the server answered busy to the last try.
  void Run(QX_Status& status);

  const std::vector<Answer>& Answers() const { return mAnswers; }
  // The state as the device keeps it in its folder for the next sync.
  const TfrStateClient& State() const { return mState; }
  // Blocks written for the first logon request until it was sent whole.
  int32_t RequestWrites() const { return mRequestWrites; }
  // Seconds per phase: "upload", "logon" (request sent to answer read),
  // "apply".
  const std::vector<std::pair<std::string, double>>& Phases() const { return mPhases; }

  static const char* DroppedStatus() { return "dropped"; }
  static const char* BusyStatus() { return "busy"; }
  static const char* StateFile() { return "DeviceState.txt"; }
  static const char* UploadFile() { return "PdaToUsr.tfr"; }
  static const char* DownloadFile() { return "UsrToPda.tfr"; }
  static const char* UpgradeFile() { return "MelvarUpgrade.exe"; }

 private:
  void LoadState(QX_Status& status);
  void SaveState(QX_Status& status);
  void AddInvoices(QX_Status& status);
  void PrepareUpload(QX_Status& status);
  // Logs on until an answer other than busy comes (or the retries run out).
  void LogOn(QX_Status& status, Answer& answer);
  void LogOnTwice(QX_Status& status, Answer& answer);
  // The state a logon sends: the device's, saying how the last sync ended.
  TfrStateClient LogonState() const;
  void TakeAnswer(QX_Status& status, const Answer& answer);
  void Silent(QX_Status& status);
  unsigned long WaitMs() const { return static_cast<unsigned long>(mOptions.answerWaitSeconds) * 1000ul; }

  Options mOptions;
  // As kept in the device's folder.
  TfrStateClient mState;
  bool mLastSyncCompleted = true;
  int32_t mNextRecId = 900000000;
  std::vector<Answer> mAnswers;
  int32_t mRequestWrites = 0;
  std::vector<std::pair<std::string, double>> mPhases;
};
