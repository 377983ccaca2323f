// Companies and device users written into a program folder's administration
// database the way the Company page's Add and the User page's save store
// them: for the demo that scripts/run starts and for the start-up benchmark.
// The caller has built the schemas (AP_SchemaInit).
#pragma once
#include "QX_Path.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>
#include <initializer_list>

// The company attached to a QuickBooks company file, its record filled as
// the Company page's Add fills it (its database in the program folder,
// named after the QuickBooks file), with the given name and schedule.
// Answers its record id.
int32_t DemoAddCompany(QX_Status& status, const QX_Path& programFolder, const QX_String& name,
                       const QX_Path& quickBooksFile, int32_t syncMethod, int32_t frequency, int32_t interval);
// The demo's printer, "Melvar Demo Printer": a PostScript printer whose
// port is the file "Printout.ps" in the program folder, which each print job
// writes anew, made the default printer so that the program's print dialog
// offers it. Installed again at each call, so that the port follows the
// folder.
extern const char* const kDemoPrinterName;
void DemoInstallPrinter(QX_Status& status, const QX_Path& programFolder);
// A device user (pdaType 1 Palm, 2 PocketPC) assigned to the company; its
// database lies beside the company's. Answers its record id.
int32_t DemoAddUser(QX_Status& status, const QX_Path& programFolder, const QX_String& name, int32_t pdaType,
                    int32_t companyRecId);
// The ActiveSync stand-in's partnerships beside it in the program folder
// ("CeUtilProfiles.txt"), one a name, when the file is missing.
void DemoWriteActiveSyncProfiles(QX_Status& status, const QX_Path& programFolder,
                                 std::initializer_list<const char*> names);
// Lets the user's device receive all of the company's invoices, estimates,
// credit memos and purchase orders of its history periods, not only those
// numbered with the user's prefix (the User page's "all documents").
void DemoAllowAllDocuments(QX_Status& status, const QX_Path& programFolder, int32_t userRecId);
// Fills the company's database from its QuickBooks company file, which must
// be the one open in QuickBooks (the pull).
void DemoPullCompany(QX_Status& status, const QX_Path& programFolder, int32_t companyRecId);
// The upload the user's device would send after one new invoice: a device
// database made from the user's database, the invoice (for the device's
// first customer and item) added on the device, and the upload written as
// the device writes it, to uploadPath. The device database is made in the
// upload's folder and removed again.
void DemoWriteUpload(QX_Status& status, const QX_Path& programFolder, const QX_String& userName,
                     const QX_Path& uploadPath);
// Fills the user's database from the company's (the company-to-user merge).
// The merge reads the administration database beside the running program,
// so programFolder must be the running program's folder.
void DemoMergeUser(QX_Status& status, const QX_Path& programFolder, int32_t userRecId);
// Moves the hourly updates of the folder's companies to secondsPastHour past
// each hour; the program schedules them when it starts.
void DemoSetHourlyUpdate(QX_Status& status, const QX_Path& programFolder, int32_t secondsPastHour);
// Files a conflict as a device upload does when the user's first customer
// was changed both on the desktop and on the device: the user database's
// record against the device's, which carries the other phone number.
void DemoFileDeviceConflict(QX_Status& status, const QX_Path& programFolder, int32_t userRecId,
                            const QX_String& devicePhone);

// A stock count made on the user's device, as a sync brings it: the count
// and one line per quantity, for the user database's first inventory items
// in FullName order, stored new (device-made) in the user's database as the
// device-to-user merge stores them, then carried into the company's by the
// user-to-company merge.
void DemoAddDeviceStockCount(QX_Status& status, const QX_Path& programFolder, int32_t userRecId,
                             std::initializer_list<double> quantities);

// QuickBooks' item list as its IIF export gives it: every item of the
// company database's inventory, non-inventory and service tables, each with
// a barcode in its first custom field, for the Company page's barcode import.
void DemoWriteItemsIif(QX_Status& status, const QX_Path& companyDbPath, const QX_Path& iifPath);

// The company's default items, as the administrator picks them on the
// Company page's Items tab: for inventory, non-inventory and service items
// each, the first active item in FullName order whose accounts the devices
// take from it are all set (income, cost of goods sold and asset for
// inventory; income and expense for the others). And the inventory
// adjustment's expense account, picked in the adjustment's commit dialog:
// the company's expense account "Inventory Adjustment". The company's
// database must be filled (the pull); a kind without such an item fails.
void DemoChooseDefaultItems(QX_Status& status, const QX_Path& programFolder, int32_t companyRecId);

// The user's device print layouts, as the administrator picks them on the
// User page's Settings tab: the built-in layout of each document type
// ("CreditMemo", "Estimate", "Invoice", "PurchaseOrder"), installed first
// as the program's start-up installs them.
void DemoChooseLayouts(QX_Status& status, const QX_Path& programFolder, int32_t userRecId);
