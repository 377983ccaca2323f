#include "TestPrinter.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <fstream>
#include <iterator>

namespace {
std::string WindowsPath(std::string path) {
  for (char& ch : path)
    if (ch == '/') ch = '\\';
  return path;
}

// The printer description the PostScript driver reads: one page size (named
// Letter when it is Letter, so that applications see the usual paper), the
// resolution, and the two built-in faces that print runs ask for.
std::string Description(const TestPage& page) {
  const bool letter = page.widthPt == 612 && page.heightPt == 792;
  const std::string size = letter ? "Letter" : "W" + std::to_string(page.widthPt) + "H" + std::to_string(page.heightPt);
  const std::string dims = std::to_string(page.widthPt) + " " + std::to_string(page.heightPt);
  const std::string area = std::to_string(page.marginPt) + " " + std::to_string(page.marginPt) + " " +
                           std::to_string(page.widthPt - page.marginPt) + " " +
                           std::to_string(page.heightPt - page.marginPt);
  const std::string setPage = "\"<</PageSize[" + dims + "]/ImagingBBox null>>setpagedevice\"";
  return "*PPD-Adobe: \"4.3\"\n"
         "*FormatVersion: \"4.3\"\n"
         "*FileVersion: \"1.0\"\n"
         "*LanguageVersion: English\n"
         "*LanguageEncoding: ISOLatin1\n"
         "*PCFileName: \"MELVTEST.PPD\"\n"
         "*Manufacturer: \"Melvar\"\n"
         "*Product: \"(Melvar Test Printer)\"\n"
         "*ModelName: \"Melvar Test Printer\"\n"
         "*ShortNickName: \"Melvar Test Printer\"\n"
         "*NickName: \"Melvar Test Printer\"\n"
         "*PSVersion: \"(3010.000) 0\"\n"
         "*LanguageLevel: \"3\"\n"
         "*ColorDevice: False\n"
         "*DefaultColorSpace: Gray\n"
         "*FileSystem: False\n"
         "*Throughput: \"1\"\n"
         "*LandscapeOrientation: Plus90\n"
         "*TTRasterizer: Type42\n"
         "*DefaultResolution: " + std::to_string(page.dpi) + "dpi\n"
         "*OpenUI *PageSize/Media Size: PickOne\n"
         "*OrderDependency: 10 AnySetup *PageSize\n"
         "*DefaultPageSize: " + size + "\n"
         "*PageSize " + size + "/" + size + ": " + setPage + "\n"
         "*CloseUI: *PageSize\n"
         "*OpenUI *PageRegion: PickOne\n"
         "*OrderDependency: 10 AnySetup *PageRegion\n"
         "*DefaultPageRegion: " + size + "\n"
         "*PageRegion " + size + "/" + size + ": " + setPage + "\n"
         "*CloseUI: *PageRegion\n"
         "*DefaultImageableArea: " + size + "\n"
         "*ImageableArea " + size + "/" + size + ": \"" + area + "\"\n"
         "*DefaultPaperDimension: " + size + "\n"
         "*PaperDimension " + size + "/" + size + ": \"" + dims + "\"\n"
         "*DefaultFont: Courier\n"
         "*Font Courier: Standard \"(002.004S)\" Standard ROM\n"
         "*Font Times-Roman: Standard \"(001.007S)\" Standard ROM\n";
}
}  // namespace

std::string TestName() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "NoTest";
  for (char& ch : name)
    if (ch == '/') ch = '_';
  return name;
}

TestPrinter::TestPrinter(const std::string& name, const TestPage& page)
    : mName(name), mDriver("Melvar Test " + name), mInstalled(false) {
  CreateDirectoryA(MELVAR_PRINTOUT_DIR, nullptr);
  mPort = WindowsPath(std::string(MELVAR_PRINTOUT_DIR) + "/" + name + ".ps");
  DeleteFileA(mPort.c_str());
  Install(page);
}

void TestPrinter::Fail(const char* step) {
  mProblem = std::string(step) + " failed with error " + std::to_string(GetLastError());
}

void TestPrinter::Install(const TestPage& page) {
  char dir[MAX_PATH];
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir, &needed))
    return Fail("GetPrinterDriverDirectory");
  mDescription = std::string(dir) + "\\" + mName + ".ppd";
  {
    std::ofstream out(mDescription, std::ios::binary);
    out << Description(page);
    if (!out) return Fail("writing the printer description");
  }
  DRIVER_INFO_3A driver = {};
  driver.cVersion = 3;
  driver.pName = &mDriver[0];
  driver.pDriverPath = const_cast<char*>("wineps.drv");
  driver.pDataFile = &mDescription[0];
  driver.pConfigFile = const_cast<char*>("wineps.drv");
  driver.pDefaultDataType = const_cast<char*>("RAW");
  if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY))
    return Fail("AddPrinterDriver");
  PRINTER_INFO_2A info = {};
  info.pPrinterName = &mName[0];
  info.pPortName = &mPort[0];
  info.pDriverName = &mDriver[0];
  info.pPrintProcessor = const_cast<char*>("WinPrint");
  info.pDatatype = const_cast<char*>("RAW");
  HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (!printer) return Fail("AddPrinter");
  ClosePrinter(printer);
  WriteProfileStringA("devices", mName.c_str(), ("WINEPS.DRV," + mPort).c_str());
  if (!SetDefaultPrinterA(mName.c_str())) return Fail("SetDefaultPrinter");
  mInstalled = true;
}

TestPrinter::~TestPrinter() {
  HANDLE printer = nullptr;
  if (OpenPrinterA(&mName[0], &printer, nullptr)) {
    DeletePrinter(printer);
    ClosePrinter(printer);
  }
  DeletePrinterDriverA(nullptr, nullptr, &mDriver[0]);
  WriteProfileStringA("devices", mName.c_str(), nullptr);
  if (!mDescription.empty()) DeleteFileA(mDescription.c_str());
}

std::string TestPrinter::Output() const {
  std::ifstream in(mPort, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
