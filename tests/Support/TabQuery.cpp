#include "TabQuery.h"

#include <commctrl.h>

#include <cstring>

namespace {

// size bytes inside the tab control's process, freed at the end.
class ForeignBuffer {
 public:
  ForeignBuffer(HWND window, size_t size) : mProcess(nullptr), mAddress(nullptr) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    mProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (mProcess) mAddress = VirtualAllocEx(mProcess, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  }
  ~ForeignBuffer() {
    if (mAddress) VirtualFreeEx(mProcess, mAddress, 0, MEM_RELEASE);
    if (mProcess) CloseHandle(mProcess);
  }
  ForeignBuffer(const ForeignBuffer&) = delete;
  ForeignBuffer& operator=(const ForeignBuffer&) = delete;

  char* Address() const { return static_cast<char*>(mAddress); }
  bool Write(size_t offset, const void* data, size_t size) {
    return mAddress && WriteProcessMemory(mProcess, Address() + offset, data, size, nullptr);
  }
  bool Read(size_t offset, void* data, size_t size) {
    return mAddress && ReadProcessMemory(mProcess, Address() + offset, data, size, nullptr);
  }

 private:
  HANDLE mProcess;
  void* mAddress;
};

}  // namespace

std::vector<std::string> TabTitles(HWND tabControl) {
  std::vector<std::string> titles;
  const int count = static_cast<int>(SendMessageA(tabControl, TCM_GETITEMCOUNT, 0, 0));
  const size_t textSize = 128;
  ForeignBuffer buffer(tabControl, sizeof(TCITEMA) + textSize);
  for (int i = 0; i < count; ++i) {
    TCITEMA item;
    memset(&item, 0, sizeof item);
    item.mask = TCIF_TEXT;
    item.pszText = buffer.Address() + sizeof(TCITEMA);
    item.cchTextMax = static_cast<int>(textSize);
    char text[textSize] = "";
    if (!buffer.Write(0, &item, sizeof item) ||
        !SendMessageA(tabControl, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(buffer.Address())) ||
        !buffer.Read(sizeof(TCITEMA), text, textSize))
      break;
    text[textSize - 1] = '\0';
    titles.push_back(text);
  }
  return titles;
}

bool TabItemRect(HWND tabControl, int index, RECT& rect) {
  ForeignBuffer buffer(tabControl, sizeof(RECT));
  return SendMessageA(tabControl, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(buffer.Address())) &&
         buffer.Read(0, &rect, sizeof rect);
}
