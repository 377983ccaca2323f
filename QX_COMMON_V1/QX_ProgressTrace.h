// Progress hooks of long jobs; the place where a progress display can be
// attached. None of them does anything or fails.
#pragma once
class QX_Status;

class QX_ProgressTrace {
 public:
  void Begin(QX_Status& status);
  void SetMessage(QX_Status& status, const char* text);
  void SetProgress(QX_Status& status, int position, int total);
  void End(QX_Status& status);
};
