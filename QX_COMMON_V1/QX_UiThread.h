// The user-interface thread: the one thread that owns the program's windows,
// where a modal box stalls nothing but the user. On any other thread (a
// device connection, a worker) a box would hold up work that others wait
// for, so code that may run there asks first. Unless the program names
// another, it is the thread that started the program.
#pragma once

// Makes the calling thread the user-interface thread.
void QXU_SetUiThread();
bool QXU_IsUiThread();
