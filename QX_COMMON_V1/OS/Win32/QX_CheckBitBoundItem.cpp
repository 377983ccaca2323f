/*
 * Binds to whatever window object it is given, without demanding a check box type.
 */
#include "QX_CheckBitBoundItem.h"

void QX_CheckBitBoundItem::Attach(QX_Wnd* ctrl) { AttachControl(ctrl, "QX_CheckBitBoundItem", true); }
