/*
 * Sets up and takes down a spooler printer whose PostScript goes to a file. Installing clears what
 * an earlier run left under the name, writes a PPD built from the page sizes, registers a driver
 * on that PPD, adds the printer on the file port and makes it the default. The driver needs the
 * PPD and the printer needs the driver, so the order is fixed. A failed step returns through
 * status and leaves the earlier ones in place. Driver name and PPD path derive from the printer
 * name, which is all that removal needs.
 */
#include "PR_FilePrinter.h"

#include "QX_String.h"

#include <windows.h>
#include <winspool.h>

#include <fstream>

namespace {

std::string DriverName(const std::string& printer) { return printer + " Driver"; }

// Where the driver's description of the printer lies: beside the drivers.
std::string DescriptionPath(const std::string& printer) {
  char dir[MAX_PATH];
  DWORD needed = 0;
  // An empty path stands for a failed call; both callers test for it before they touch a file.
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir, &needed)) return "";
  return std::string(dir) + "\\" + printer + ".ppd";
}

// The printer description the PostScript driver reads: one page size (named
// Letter when it is Letter, so that applications see the usual paper), the
// resolution, and the two built-in faces that print runs ask for.
std::string Description(const PR_Page& page) {
  // Sizes are in points, 72 to the inch, so 612 by 792 is 8.5 by 11 inches. Another page is named
  // by its size: 288 by 432 becomes W288H432.
  const bool letter = page.widthPt == 612 && page.heightPt == 792;
  const std::string size = letter ? "Letter" : "W" + std::to_string(page.widthPt) + "H" + std::to_string(page.heightPt);
  const std::string dims = std::to_string(page.widthPt) + " " + std::to_string(page.heightPt);
  // Lower left and upper right corner of the printable area: 612 by 792 with a margin of 18 gives
  // 18 18 594 774.
  const std::string area = std::to_string(page.marginPt) + " " + std::to_string(page.marginPt) + " " +
                           std::to_string(page.widthPt - page.marginPt) + " " +
                           std::to_string(page.heightPt - page.marginPt);
  const std::string setPage = "\"<</PageSize[" + dims + "]/ImagingBBox null>>setpagedevice\"";
  return "*PPD-Adobe: \"4.3\"\n"
         "*FormatVersion: \"4.3\"\n"
         "*FileVersion: \"1.0\"\n"
         "*LanguageVersion: English\n"
         "*LanguageEncoding: ISOLatin1\n"
         "*PCFileName: \"MELVARPS.PPD\"\n"
         "*Manufacturer: \"Melvar\"\n"
         "*Product: \"(Melvar PostScript Printer)\"\n"
         "*ModelName: \"Melvar PostScript Printer\"\n"
         "*ShortNickName: \"Melvar PostScript Printer\"\n"
         "*NickName: \"Melvar PostScript Printer\"\n"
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

// Reads GetLastError itself, so call it straight after the failed call, before another Windows
// call replaces the error.
void Fail(QX_Status& status, const char* step) {
  status.SetDesc(QXU_Format("Installing the printer: %s failed with error %lu", step,
                            static_cast<unsigned long>(GetLastError())));
}

}  // namespace

void PR_InstallFilePrinter(QX_Status& status, const std::string& name, const PR_Page& page,
                           const std::string& portFile) {
  PR_RemoveFilePrinter(name);
  const std::string description = DescriptionPath(name);
  if (description.empty()) return Fail(status, "GetPrinterDriverDirectory");
  {
    // The block closes the stream before the driver is registered with the PPD.
    std::ofstream out(description, std::ios::binary);
    out << Description(page);
    if (!out) {
      status.SetDesc(QXU_Format("Installing the printer: could not write %s", description.c_str()));
      return;
    }
  }
  // The spooler structures take non-const char pointers; these copies lend them writable text and
  // must outlive the calls below.
  std::string driverName = DriverName(name), printerName = name, port = portFile;
  DRIVER_INFO_3A driver = {};
  driver.cVersion = 3;
  driver.pName = &driverName[0];
  driver.pDriverPath = const_cast<char*>("wineps.drv");
  driver.pDataFile = const_cast<char*>(description.c_str());
  driver.pConfigFile = const_cast<char*>("wineps.drv");
  driver.pDefaultDataType = const_cast<char*>("RAW");
  if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY))
    return Fail(status, "AddPrinterDriver");
  PRINTER_INFO_2A info = {};
  info.pPrinterName = &printerName[0];
  info.pPortName = &port[0];
  info.pDriverName = &driverName[0];
  info.pPrintProcessor = const_cast<char*>("WinPrint");
  info.pDatatype = const_cast<char*>("RAW");
  HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (!printer) return Fail(status, "AddPrinter");
  ClosePrinter(printer);
  // Programs that look printers up in the devices section of win.ini find driver and port here; a
  // portFile of out.ps gives WINEPS.DRV,out.ps.
  WriteProfileStringA("devices", name.c_str(), ("WINEPS.DRV," + portFile).c_str());
  if (!SetDefaultPrinterA(name.c_str())) return Fail(status, "SetDefaultPrinter");
}

// Results are ignored, so absent parts are passed over and a half-finished installation can be
// cleared too. The printer goes before its driver, since the spooler refuses to delete a driver
// still in use.
void PR_RemoveFilePrinter(const std::string& name) {
  std::string printerName = name, driverName = DriverName(name);
  HANDLE printer = nullptr;
  if (OpenPrinterA(&printerName[0], &printer, nullptr)) {
    DeletePrinter(printer);
    ClosePrinter(printer);
  }
  DeletePrinterDriverA(nullptr, nullptr, &driverName[0]);
  WriteProfileStringA("devices", name.c_str(), nullptr);
  const std::string description = DescriptionPath(name);
  if (!description.empty()) DeleteFileA(description.c_str());
}
