/*
 * Fills the message catalogue while the program starts. Each constant here is a static object
 * whose constructor passes its id and text to the message registry and keeps nothing itself. The
 * constants are local to this file, so other code reaches a message by its id string. Most texts
 * are fixed; the others hold placeholders such as {file=%s}, a name followed by a printf
 * conversion.
 */
#include "AP_ErrorDef.h"

#include "QX_Msg.h"

// The catalogue is made only of static registrations that no code refers to;
// the library's link options name this symbol so that every program takes it.
extern "C" const int AP_ErrorCatalogueLinked = 1;

// Runs during static initialization, before main. C++ sets no order between source files there, so
// a static object elsewhere cannot count on finding these messages. The ids and texts passed below
// are string literals, which stay valid for the whole run.
AP_ErrorDef::AP_ErrorDef(const char* id, const char* text) { QXU_MsgRegister(1033, id, text, nullptr, 0, -1); }

namespace {

// Only the string in the first argument is registered; the constant's own name just repeats it.
// Renaming the constant changes nothing for lookups, while changing the string does.
const AP_ErrorDef kERR_MULTIPLE_INSTANCES("ERR_MULTIPLE_INSTANCES", "Another Instance Running");
// The compiler joins the neighbouring literals into one text, so every line break shown to the
// user needs its own \n. A comma between two of the pieces would make them separate arguments and
// no longer match the constructor.
const AP_ErrorDef kERR_QB_FILE_INIT("ERR_QB_FILE_INIT",
    "Company file '{file=%s}' has not been accessed by MelvarAdmin beforeand therefore requires an 'introduction' to QuickBooks.\n"
    "\n"
    "The following (setup) steps are described in your Melvar manual:\n"
    "  1: Have the QB administrator start QB and open the company file.\n"
    "  2: From MelvarAdmin, select the 'Company' tab and click on the Add button.\n"
    "  3: From the FileOpen dialog box browse to the company file.\n"
    "  4: Press 'Open' from the FileOpen dialog box.\n"
    "  5: A screen will be displayed by QB seeking confirmation that an external application be allowed to access its info.\n"
    "  6: Select the 'Yes Always' option from the QB screen.\n"
    "  7: The company info will be read into MelvarAdmin.\n"
    "  8: If successful the company name and address will be displayed in the MelvarAdmin application.\n"
    "  9: Go back to QB (the company file should still be open) and select Edit, Preferences, then click on the 'Integrated Applications' icon.\n"
    " 10: Select the 'Company Preferences' tab, select 'MelvarAdmin' from the list (within QB) and then click the Properties... button.\n"
    " 11: Ensure that the 'Allow this application to logon automatically' check box is checked.\n"
    "\n"
    " The good news is that you only need to do this once per company.");
// Steps 2 to 4 repeat steps 9 to 11 of ERR_QB_FILE_INIT for a company file that lacks only the
// automatic logon. A change in the wording of the QuickBooks menus has to be made in both texts.
const AP_ErrorDef kERR_QB_LOGIN_PERMISSION("ERR_QB_LOGIN_PERMISSION",
    "MelvarAdmin has not been given permission to automatically logon to the QuickBooks file:\n"
    "      {file=%s}\n"
    "\n"
    "There are two alternatives:\n"
    "  1: Have the QuickBooks file open in QuickBooks whenever you use Melvar\n"
    "        to access the QuickBooks company file.\n"
    "  2: Setup QuickBooks to allow MelvarAdmin to logon automatically whenever it\n"
    "        requires access to the QuickBooks company file.\n"
    "\n"
    "The following (auto logon) steps are described in your Melvar manual:\n"
    "  1: Have the QB administrator start QB and open the company file.\n"
    "  2: Select Edit, Preferences, then click on the 'Integrated Applications' icon.\n"
    "  3: Select the 'Company Preferences' tab, select 'MelvarAdmin' from the list\n"
    "        (within QB) and then click the Properties... button.\n"
    "  4: Ensure that the 'Allow this application to logon automatically' check box is checked.\n"
    "\n"
    " The good news is that you only need to do this once per company.");
// Has no placeholder: the cause is an open dialog box in QuickBooks, whichever company file is
// wanted.
const AP_ErrorDef kERR_QB_LOCKED("ERR_QB_LOCKED",
    "MelvarAdmin is not able to access QuickBooks at this time as\n"
    "there is a modal window (a Dialog box) opened within QuickBooks.\n"
    "\n"
    "Close the dialog box within QuickBooks and restart the process\n"
    "that caused this error.");
// The file named is the one Melvar wants to open, not the one that QuickBooks has open.
const AP_ErrorDef kERR_QB_DIFFERENT_FILE("ERR_QB_DIFFERENT_FILE",
    "The QuickBooks company file:\n"
    "    '{file=%s}'\n"
    "is unable to be opened, at this time, by the Melvar applications.\n"
    "\n"
    "The reason that the QuickBooks file cannot be opened is\n"
    "that the QuickBooks application has a different\n"
    "company file open.\n"
    "\n"
    "It is NOT a requirement of using Melvar that QuickBooks\n"
    "be running.\n"
    "\n"
    "It is OK to use Melvar while QuickBooks and Melvar are\n"
    "accessing the same company file.\n"
    "\n"
    "Close the QuickBooks company file from within QuickBooks\n"
    "and restart the action that caused this message.");
// This and ERR_NO_SETTINGS_PALM tell of the same state, no data on the device yet, with different
// remedies: reconnecting the device here, running HotSync there. The code that reports it must
// pick the id that fits the platform.
const AP_ErrorDef kERR_NO_SETTINGS_CE("ERR_NO_SETTINGS_CE",
    "No data found!\n"
    "\n"
    "You are trying to use Melvar without first having synchronized with your desktop database.\n"
    "Disconnect then reconnect your PDA in order to synchronize your data then rerun Melvar.");
const AP_ErrorDef kERR_NO_SETTINGS_PALM("ERR_NO_SETTINGS_PALM",
    "You need to run HotSync again.\n"
    "\n"
    "The next sync will get your user settings and QuickBooks data.");
const AP_ErrorDef kERR_ROM_OUT_OF_DATE("ERR_ROM_OUT_OF_DATE", "System Version %s or greater is required to run this application.");
const AP_ErrorDef kERR_NO_PRINTER("ERR_NO_PRINTER", "No Printer");
// The first of three messages for successive steps in finding MelvarAdmin.krv: the registry entry
// is missing, the entry holds no path (ERR_INVALID_REGISTRY), or the path leads to no file
// (ERR_MISSING_ADMIN_DB). Each names the registry entry, and only the last also has a path to
// show.
const AP_ErrorDef kERR_MISSING_REGISTRY("ERR_MISSING_REGISTRY",
    "Unable to launch file 'MelvarAdmin.krv' (Company and User setup)\n"
    "because a file path is missing from the registry.\n"
    "\n"
    "Path to 'MelvarAdmin.krv' was expected in registry entry:\n"
    "{reg=%s}");
const AP_ErrorDef kERR_INVALID_REGISTRY("ERR_INVALID_REGISTRY",
    "Unable to launch file 'MelvarAdmin.krv' (Company and User setup).\n"
    "\n"
    "The path to 'MelvarAdmin.krv' is obtained from registry entry:\n"
    "   {reg=%s}\n"
    "\n"
    "The registry entry did not contain a file path.");
// Needs two values, reg and path; the path is shown as the registry gave it so the user can
// compare it with where the file really is.
const AP_ErrorDef kERR_MISSING_ADMIN_DB("ERR_MISSING_ADMIN_DB",
    "Unable to launch file 'MelvarAdmin.krv' (Company and User setup)\n"
    "because the file is not in the expected location.\n"
    "\n"
    "The path to 'MelvarAdmin.krv' is obtained from registry entry:\n"
    "   {reg=%s}\n"
    "\n"
    "The path returned from the registry entry was:\n"
    "   {path=%s}\n"
    "\n"
    "A new file can be created by starting MelvarAdmin from StartMenu.\n"
    "You will then need to re-add companies and users etc.");
// For a name the administration database does not know; ERR_USER_NOT_ASSOCIATED covers the next
// step, a known user without a company.
const AP_ErrorDef kERR_UNKNOWN_USER("ERR_UNKNOWN_USER",
    "User '{user=%s}' is not known to 'Melvar Admin'\n"
    "Users are added to 'Melvar' via the administration utility.\n"
    "\n"
    "You can launch the 'Melvar Admin' utility from your Start Menu.");
const AP_ErrorDef kERR_USER_NOT_ASSOCIATED("ERR_USER_NOT_ASSOCIATED",
    "User '{user=%s}' is not associated with a company.\n"
    "\n"
    "User setup is done within the 'MelvarAdmin' utility in\n"
    "the User, Settings section.");
// The user placeholder is the one who holds the database, not the one who is waiting for it.
const AP_ErrorDef kERR_DB_LOCK("ERR_DB_LOCK",
    "Unable to gain database access!\n"
    "\n"
    "It appears that {user=%s} is currently using the database.\n"
    "Please wait for this process to finish then retry.");
const AP_ErrorDef kERR_OLE_INIT("ERR_OLE_INIT", "Unable to initialize COM");
const AP_ErrorDef kERR_USER_PATH_MISSING("ERR_USER_PATH_MISSING", "Select a 'non-empty' user pathname.");
const AP_ErrorDef kERR_SERVER_PATH_MISSING("ERR_SERVER_PATH_MISSING", "Select a 'non-empty' server pathname.");
const AP_ErrorDef kERR_QB_START("ERR_QB_START", "Unable to start QuickBooks, please try again");
// Asks the user to wait and apply the changes later; it does not say that anything was lost.
const AP_ErrorDef kERR_SYNC_IN_PROGRESS("ERR_SYNC_IN_PROGRESS",
    "A Sync or Batch update is currently being performed.\n"
    "Please wait until this completes before applying the changes.");
// The conversion fixes the type of the value: err is a plain int here, while rec and slot in the
// device messages below are long. Where the two sizes differ, a value of the wrong type would be
// printed wrongly.
const AP_ErrorDef kERR_LOAD_PALM_DLL("ERR_LOAD_PALM_DLL", "Unable to load Palm helper dll {dll=%s}. Status {err=%d}");
const AP_ErrorDef kERR_PDA_DEL_REC("ERR_PDA_DEL_REC", "AP_AccessPda::RecordDelete({rec=%ld})");
const AP_ErrorDef kERR_PDA_INS_REC("ERR_PDA_INS_REC", "Error in PdaRecordInsert()");
// The angle brackets are ordinary characters around the table name; only the braces mark a
// placeholder.
const AP_ErrorDef kERR_PDA_UPD_REC("ERR_PDA_UPD_REC", "<{table=%s}> Error in AP_AccessPda::RecordUpdate({slot=%ld})");
const AP_ErrorDef kERR_PDA_UPD_IDX("ERR_PDA_UPD_IDX", "Error in PdaTableUpdateIndexes.");
// For a failed COM call that left no error description, so the function name and the result code
// are all there is to show. The code is padded to eight hex digits: 5 appears as 0x00000005.
const AP_ErrorDef kERR_OLE_FAILED("ERR_OLE_FAILED", "{func=%s} failed with hr=0x{hr=%08x} and ::GetErrorInfo() failed.");
// Two placeholders of the same type differ only by name: expect is the tag that was wanted, got
// the one that was read.
const AP_ErrorDef kERR_XML_BAD_TAG("ERR_XML_BAD_TAG", "Expected tag_name '{expect=%s}'; got '{got=%s}'");
// Names both field and table, since the same field name can occur in more than one table.
const AP_ErrorDef kERR_XML_FIELD_EMPTY("ERR_XML_FIELD_EMPTY", "Field <{field=%s}> in table <{table=%s}> contains empty value. Stopping build of XML request.");
const AP_ErrorDef kERR_OUT_OF_MEMORY("ERR_OUT_OF_MEMORY", "There is not enough memory to complete the request.");
const AP_ErrorDef kERR_QB_UNEXPECTED("ERR_QB_UNEXPECTED", "Unexpected error occurred in QuickBooks. Please check qbsdk.log for details");
const AP_ErrorDef kERR_QB_INTERNAL("ERR_QB_INTERNAL", "QuickBooks encounters an internal error while accessing the company data");
const AP_ErrorDef kERR_UPGRADE_USER_ABORT("ERR_UPGRADE_USER_ABORT", "Upgrade stopped by user.");
const AP_ErrorDef kERR_FILE_DEL("ERR_FILE_DEL", "Unable to Remove({file=%s})");
// States that the versions differ without giving either number, so the reporting code has no
// values to supply.
const AP_ErrorDef kERR_VER_DIFF("ERR_VER_DIFF",
    "The version of Melvar ActiveSync on your PDA differs from the version installed on the desktop.\n"
    "It is recommended that you remove all PDAs from their cradles and\n"
    "select 'Upgrade/Install application to PDA' from the MelvarAdmin->Users page.");
// The record id is formatted with %d, unlike the %ld of ERR_PDA_DEL_REC, so it takes an int and
// not a long.
const AP_ErrorDef kERR_QB_COMPANY_REC("ERR_QB_COMPANY_REC",
    "The company database holds no company data record with RecId {recId=%d}.");

}  // namespace
