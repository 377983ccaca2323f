// The empty token that a plain QX_Mutex guards.
#pragma once
#include "QX_Object.h"

class QX_Nothing : public QX_Object {
  QX_DECLARE_TYPE(QX_Nothing, QX_Object)
};
