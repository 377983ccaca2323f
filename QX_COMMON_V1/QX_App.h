// The application singleton. The database files tell it when the first one
// of the process opens and when the last one closes.
#pragma once
class QX_Status;

class QX_App {
 public:
  QX_App();
  virtual ~QX_App();

  virtual void OnDbOpenFirst(QX_Status& status, int a, int b);
  virtual void OnDbCloseLast(QX_Status& status);

  // The process's one application object; null until it is constructed.
  static QX_App* mInstance;
};
