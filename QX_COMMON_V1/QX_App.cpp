#include "QX_App.h"

QX_App* QX_App::mInstance = nullptr;

QX_App::QX_App() { mInstance = this; }

QX_App::~QX_App() {
  if (mInstance == this) mInstance = nullptr;
}

void QX_App::OnDbOpenFirst(QX_Status&, int, int) {}
void QX_App::OnDbCloseLast(QX_Status&) {}
