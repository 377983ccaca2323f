/*
 * Attaches its control through AttachControl, under this class's own name.
 */
#include "QX_RadioBitBoundItem.h"

void QX_RadioBitBoundItem::Attach(QX_Wnd* ctrl) { AttachControl(ctrl, "QX_RadioBitBoundItem", true); }
