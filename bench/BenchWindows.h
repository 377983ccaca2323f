// The start of a benchmark that opens windows: a failed assertion is
// printed instead of waiting on a box that nobody answers, and the list and
// standard controls and this program's instance are ready for the window
// classes.
#pragma once

void StartBenchWindows();
