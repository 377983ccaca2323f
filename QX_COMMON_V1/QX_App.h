// The application singleton. The database files tell it when the first one
// of the process opens and when the last one closes; windows take text from
// its input source.
#pragma once
class QX_Status;
class QX_InputSource;

class QX_App {
 public:
  QX_App();
  virtual ~QX_App();

  virtual void OnDbOpenFirst(QX_Status& status, int a, int b);
  virtual void OnDbCloseLast(QX_Status& status);

  QX_InputSource* GetInputSource() const { return mInputSource; }

  // The process's one application object; null until it is constructed.
  static QX_App* mInstance;

 private:
  QX_App(const QX_App&) = delete;
  QX_App& operator=(const QX_App&) = delete;

  QX_InputSource* mInputSource;  // owned
};
