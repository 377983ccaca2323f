// The user-interface thread: the one thread that owns the program's windows,
// where a modal box stalls nothing but the user. On any other thread (a
// device connection, a worker) a box would hold up work that others wait
// for, so code that may run there asks first. Unless the program names
// another, it is the thread that started the program.
#pragma once
#include <cstdint>

// Makes the calling thread the user-interface thread.
void QXU_SetUiThread();
bool QXU_IsUiThread();

// The user action the user-interface thread is handling: one message the
// thread took from its queue (a paint, a click, a key, a timer), in the
// program's loop or in one Windows runs, and everything that runs because
// of it; or, outside such a message, one call of the window layer's
// procedures from outside them (a message another thread sent). The loops
// and the window layer begin and end them. What is bounded per action
// rather than per call (the waits for files other threads hold) compares
// the number: 0 while none is under way; each action gets a new one. The
// end of an action lets go the places it kept in the files' queues.
void QXU_UiActionBegin();
void QXU_UiActionEnd();
uint32_t QXU_UiAction();
