// Runs the calling thread's messages the way the program's loop does, so
// that a test sees what a user's action leads to.
#pragma once
#include <functional>

// Dispatches messages until the queue is empty.
void PumpUntilIdle();

// Dispatches messages until done() answers true or timeoutMs have passed;
// answers done()'s last answer.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
