/*
 * Allocates memory in the process that owns a window and copies bytes in and out by offset, so a
 * message sent there can carry Address().
 */
#include "ForeignBuffer.h"

ForeignBuffer::ForeignBuffer(HWND window, size_t size) : mProcess(nullptr), mAddress(nullptr) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  mProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (mProcess) mAddress = VirtualAllocEx(mProcess, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
}

ForeignBuffer::~ForeignBuffer() {
  // The memory goes first, because freeing it still needs the process handle.
  if (mAddress) VirtualFreeEx(mProcess, mAddress, 0, MEM_RELEASE);
  if (mProcess) CloseHandle(mProcess);
}

bool ForeignBuffer::Write(size_t offset, const void* data, size_t size) {
  return mAddress && WriteProcessMemory(mProcess, Address() + offset, data, size, nullptr);
}

bool ForeignBuffer::Read(size_t offset, void* data, size_t size) {
  return mAddress && ReadProcessMemory(mProcess, Address() + offset, data, size, nullptr);
}
