// Benchmarks of code that finds its administration database beside the
// running program copy themselves into a fresh temporary folder and run
// there, so no database lands in the build folder.
#pragma once

// Copies exe into a new folder named after name under the temporary folder,
// runs the copy there with arguments (its standard output and error are
// this process's), removes the folder and answers the copy's exit code.
int RunCopyInTempFolder(const char* exe, const char* name, const char* arguments);
