#include "QX_App.h"

#include "QX_InputSource.h"

QX_App* QX_App::mInstance = nullptr;

QX_App::QX_App() : mInputSource(new QX_InputSource) { mInstance = this; }

QX_App::~QX_App() {
  delete mInputSource;
  if (mInstance == this) mInstance = nullptr;
}

void QX_App::OnDbOpenFirst(QX_Status&, int, int) {}
void QX_App::OnDbCloseLast(QX_Status&) {}
