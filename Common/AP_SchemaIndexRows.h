// The indexes of every table, in the order each schema's table creator adds
// them, which is the order a table maintains and stores their rows: a
// reordered or dropped row makes existing database files unreadable. An
// index's id is its first key field's, except the lookups', which have ids
// of their own and follow their source index.
#pragma once
#include "AP_SchemaRows.h"

inline constexpr AP_IndexRow kIndexRows[] = {
    // Control (100)
    {100, AP_IX_INT32, 101, {101, 0, 0}, 0, 0, AP_PUS},  // RecId
    // TfrState (280)
    {280, AP_IX_INT32, 281, {281, 0, 0}, 0, 0, AP_PU},  // RecId
    // TfrData (290)
    {290, AP_IX_INT32, 291, {291, 0, 0}, 0, 0, AP_PU},  // RecId
    // UserConfig (300)
    {300, AP_IX_INT32, 301, {301, 0, 0}, 0, 0, AP_PUS},  // RecId
    {300, AP_IX_SINGLE, 305, {305, 0, 0}, 0, 0, AP_S},  // UserName
    {300, AP_IX_INT32, 302, {302, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {300, AP_IX_INT32, 303, {303, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    // PrintInfo (480)
    {480, AP_IX_INT32, 481, {481, 0, 0}, 0, 0, AP_PUS},  // RecId
    {480, AP_IX_SINGLE, 486, {486, 0, 0}, 0, 0, AP_PUS},  // Type
    {480, AP_IX_SINGLE, 485, {485, 0, 0}, 0, 0, AP_PUS},  // Name
    {480, AP_IX_INT32, 483, {483, 0, 0}, 0, 0, AP_U},  // Adm_RecId
    {480, AP_IX_INT32, 482, {482, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    // Conflict (500)
    {500, AP_IX_INT32, 501, {501, 0, 0}, 0, 0, AP_S},  // RecId
    {500, AP_IX_INT32, 506, {506, 501, 0}, 0, 0, AP_S},  // Company_RecId, RecId
    // DbCheck (600)
    {600, AP_IX_INT32, 601, {601, 0, 0}, 0, 0, AP_PU},  // RecId
    // QBCompany (700)
    {700, AP_IX_INT32, 701, {701, 0, 0}, 0, 0, AP_S},  // RecId
    // SyncWorker (900)
    {900, AP_IX_SINGLE, 903, {902, 903, 905}, 0, 0, AP_S},  // TableId, ListID, LineNo
    // Account (1100)
    {1100, AP_IX_INT32, 1101, {1101, 0, 0}, 0, 0, AP_PUS},  // RecId
    {1100, AP_IX_SINGLE, 1105, {1105, 0, 0}, 0, 0, AP_S},  // ListID
    {1100, AP_IX_INT32, 1102, {1102, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {1100, AP_IX_INT32, 1103, {1103, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {1100, AP_IX_ACTIVE, 1109, {1109, 0, 0}, 1113, 0, AP_US},  // Name
    {1100, AP_IX_ACTIVE_FULL_NAME, 1110, {1110, 0, 0}, 1113, 0, AP_PUS},  // FullName
    {1100, AP_IX_ACTIVE, 1115, {1115, 1110, 0}, 1113, 0, AP_PUS},  // AccountType, FullName
    // Class (1300)
    {1300, AP_IX_INT32, 1301, {1301, 0, 0}, 0, 0, AP_PUS},  // RecId
    {1300, AP_IX_SINGLE, 1305, {1305, 0, 0}, 0, 0, AP_S},  // ListID
    {1300, AP_IX_INT32, 1302, {1302, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {1300, AP_IX_INT32, 1303, {1303, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {1300, AP_IX_ACTIVE, 1309, {1309, 0, 0}, 1311, 0, AP_PUS},  // Name
    {1300, AP_IX_ACTIVE_FULL_NAME, 1310, {1310, 0, 0}, 1311, 0, AP_PUS},  // FullName
    // CombinedTerms (1500)
    {1500, AP_IX_INT32, 1501, {1501, 0, 0}, 0, 0, AP_PUS},  // RecId
    {1500, AP_IX_SINGLE, 1505, {1505, 0, 0}, 0, 0, AP_S},  // ListID
    {1500, AP_IX_INT32, 1502, {1502, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {1500, AP_IX_INT32, 1503, {1503, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {1500, AP_IX_INT32, 1507, {1507, 0, 0}, 0, 0, AP_PUS},  // ParentRef_RecId
    {1500, AP_IX_ACTIVE, 1509, {1509, 0, 0}, 1510, 0, AP_PUS},  // Name
    // CompanyData (1700)
    {1700, AP_IX_INT32, 1701, {1701, 0, 0}, 0, 0, AP_PUS},  // RecId
    {1700, AP_IX_SINGLE, 1705, {1705, 0, 0}, 0, 0, AP_S},  // ListID
    {1700, AP_IX_INT32, 1703, {1703, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {1700, AP_IX_INT32, 1702, {1702, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    // Customer (1900)
    {1900, AP_IX_INT32, 1901, {1901, 0, 0}, 0, 0, AP_PUS},  // RecId
    {1900, AP_IX_SINGLE, 1905, {1905, 0, 0}, 0, 0, AP_S},  // ListID
    {1900, AP_IX_INT32, 1902, {1902, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {1900, AP_IX_INT32, 1903, {1903, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {1900, AP_IX_INT32, 1912, {1912, 1901, 0}, 0, 0, AP_PUS},  // ParentRef_RecId, RecId
    {1900, AP_IX_ACTIVE, 1909, {1909, 0, 0}, 1911, 0, AP_PUS},  // Name
    {1900, AP_IX_ACTIVE_FULL_NAME, 1910, {1910, 0, 0}, 1911, 0, AP_PUS},  // FullName
    {1900, AP_IX_ACTIVE, 1915, {1915, 0, 0}, 1911, 0, AP_PUS},  // CompanyName
    {1900, AP_IX_ACTIVE, 1951, {1951, 0, 0}, 1911, 0, AP_PUS},  // TotalBalance
    {1900, AP_IX_ACTIVE_LOOKUP, 1970, {1909, 0, 0}, 1911, 1909, AP_PU},  // Name
    {1900, AP_IX_ACTIVE_LOOKUP, 1969, {1910, 0, 0}, 1911, 1910, AP_PU},  // FullName
    {1900, AP_IX_ACTIVE_LOOKUP, 1967, {1915, 0, 0}, 1911, 1915, AP_PU},  // CompanyName
    // CustomerMessage (2100)
    {2100, AP_IX_INT32, 2101, {2101, 0, 0}, 0, 0, AP_PUS},  // RecId
    {2100, AP_IX_SINGLE, 2105, {2105, 0, 0}, 0, 0, AP_S},  // ListID
    {2100, AP_IX_INT32, 2102, {2102, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {2100, AP_IX_INT32, 2103, {2103, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {2100, AP_IX_ACTIVE, 2109, {2109, 0, 0}, 2110, 0, AP_PUS},  // Name
    // CustomerType (2300)
    {2300, AP_IX_INT32, 2301, {2301, 0, 0}, 0, 0, AP_PUS},  // RecId
    {2300, AP_IX_SINGLE, 2305, {2305, 0, 0}, 0, 0, AP_S},  // ListID
    {2300, AP_IX_INT32, 2302, {2302, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {2300, AP_IX_INT32, 2303, {2303, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {2300, AP_IX_ACTIVE, 2309, {2309, 0, 0}, 2311, 0, AP_PUS},  // Name
    {2300, AP_IX_ACTIVE_FULL_NAME, 2310, {2310, 0, 0}, 2311, 0, AP_PUS},  // FullName
    // DateDrivenTerms (2500)
    {2500, AP_IX_INT32, 2501, {2501, 0, 0}, 0, 0, AP_PUS},  // RecId
    {2500, AP_IX_SINGLE, 2505, {2505, 0, 0}, 0, 0, AP_S},  // ListID
    {2500, AP_IX_INT32, 2502, {2502, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {2500, AP_IX_INT32, 2503, {2503, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {2500, AP_IX_ACTIVE, 2509, {2509, 0, 0}, 2510, 0, AP_PUS},  // Name
    // JobType (5500)
    {5500, AP_IX_INT32, 5501, {5501, 0, 0}, 0, 0, AP_PUS},  // RecId
    {5500, AP_IX_SINGLE, 5505, {5505, 0, 0}, 0, 0, AP_S},  // ListID
    {5500, AP_IX_INT32, 5502, {5502, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {5500, AP_IX_INT32, 5503, {5503, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {5500, AP_IX_ACTIVE_FULL_NAME, 5510, {5510, 0, 0}, 5511, 0, AP_PUS},  // FullName
    // PaymentMethod (5900)
    {5900, AP_IX_INT32, 5901, {5901, 0, 0}, 0, 0, AP_PUS},  // RecId
    {5900, AP_IX_SINGLE, 5905, {5905, 0, 0}, 0, 0, AP_S},  // ListID
    {5900, AP_IX_INT32, 5902, {5902, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {5900, AP_IX_INT32, 5903, {5903, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {5900, AP_IX_ACTIVE, 5909, {5909, 0, 0}, 5910, 0, AP_PUS},  // Name
    // SalesRep (6100)
    {6100, AP_IX_INT32, 6101, {6101, 0, 0}, 0, 0, AP_PUS},  // RecId
    {6100, AP_IX_SINGLE, 6105, {6105, 0, 0}, 0, 0, AP_S},  // ListID
    {6100, AP_IX_INT32, 6102, {6102, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {6100, AP_IX_INT32, 6103, {6103, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {6100, AP_IX_ACTIVE, 6109, {6109, 0, 0}, 6111, 0, AP_PUS},  // Initial
    // SalesTaxCode (6300)
    {6300, AP_IX_INT32, 6301, {6301, 0, 0}, 0, 0, AP_PUS},  // RecId
    {6300, AP_IX_SINGLE, 6305, {6305, 0, 0}, 0, 0, AP_S},  // ListID
    {6300, AP_IX_INT32, 6302, {6302, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {6300, AP_IX_INT32, 6303, {6303, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {6300, AP_IX_ACTIVE, 6309, {6309, 0, 0}, 6310, 0, AP_PUS},  // Name
    // ShipMethod (6500)
    {6500, AP_IX_INT32, 6501, {6501, 0, 0}, 0, 0, AP_PUS},  // RecId
    {6500, AP_IX_SINGLE, 6505, {6505, 0, 0}, 0, 0, AP_S},  // ListID
    {6500, AP_IX_INT32, 6502, {6502, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {6500, AP_IX_INT32, 6503, {6503, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {6500, AP_IX_ACTIVE, 6509, {6509, 0, 0}, 6510, 0, AP_PUS},  // Name
    // StandardTerms (6700)
    {6700, AP_IX_INT32, 6701, {6701, 0, 0}, 0, 0, AP_PUS},  // RecId
    {6700, AP_IX_SINGLE, 6705, {6705, 0, 0}, 0, 0, AP_S},  // ListID
    {6700, AP_IX_INT32, 6702, {6702, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {6700, AP_IX_INT32, 6703, {6703, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {6700, AP_IX_ACTIVE, 6709, {6709, 0, 0}, 6710, 0, AP_PUS},  // Name
    // Vendor (6900)
    {6900, AP_IX_INT32, 6901, {6901, 0, 0}, 0, 0, AP_PUS},  // RecId
    {6900, AP_IX_SINGLE, 6905, {6905, 0, 0}, 0, 0, AP_S},  // ListID
    {6900, AP_IX_INT32, 6902, {6902, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {6900, AP_IX_INT32, 6903, {6903, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {6900, AP_IX_ACTIVE, 6909, {6909, 0, 0}, 6910, 0, AP_PUS},  // Name
    {6900, AP_IX_ACTIVE, 6911, {6911, 0, 0}, 6910, 0, AP_PUS},  // CompanyName
    {6900, AP_IX_ACTIVE, 6915, {6915, 0, 0}, 6910, 0, AP_PUS},  // LastName
    {6900, AP_IX_ACTIVE, 6913, {6913, 0, 0}, 6910, 0, AP_PUS},  // FirstName
    {6900, AP_IX_ACTIVE, 6941, {6941, 0, 0}, 6910, 0, AP_PUS},  // Balance
    {6900, AP_IX_ACTIVE_LOOKUP, 6947, {6909, 0, 0}, 6910, 6909, AP_PU},  // Name
    {6900, AP_IX_ACTIVE_LOOKUP, 6944, {6911, 0, 0}, 6910, 6911, AP_PU},  // CompanyName
    // VendorType (7100)
    {7100, AP_IX_INT32, 7101, {7101, 0, 0}, 0, 0, AP_PUS},  // RecId
    {7100, AP_IX_SINGLE, 7105, {7105, 0, 0}, 0, 0, AP_S},  // ListID
    {7100, AP_IX_INT32, 7102, {7102, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {7100, AP_IX_INT32, 7103, {7103, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {7100, AP_IX_ACTIVE, 7109, {7109, 0, 0}, 7111, 0, AP_PUS},  // Name
    {7100, AP_IX_ACTIVE_FULL_NAME, 7110, {7110, 0, 0}, 7111, 0, AP_PUS},  // FullName
    // Item (2900)
    {2900, AP_IX_INT32, 2901, {2901, 0, 0}, 0, 0, AP_PUS},  // RecId
    {2900, AP_IX_SINGLE, 2905, {2905, 0, 0}, 0, 0, AP_S},  // ListID
    {2900, AP_IX_INT32, 2902, {2902, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {2900, AP_IX_INT32, 2903, {2903, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {2900, AP_IX_INT32, 2913, {2913, 2901, 0}, 0, 0, AP_PUS},  // ParentRef_RecId, RecId
    {2900, AP_IX_SINGLE, 2914, {2914, 0, 0}, 0, 0, AP_S},  // ParentRef_ListId
    {2900, AP_IX_ACTIVE, 2910, {2910, 0, 0}, 2912, 0, AP_PUS},  // Name
    {2900, AP_IX_ACTIVE_FULL_NAME, 2911, {2911, 0, 0}, 2912, 0, AP_PUS},  // FullName
    {2900, AP_IX_ACTIVE, 2909, {2909, 0, 0}, 2912, 0, AP_PUS},  // Barcode
    {2900, AP_IX_ACTIVE_LOOKUP, 2939, {2910, 0, 0}, 2912, 2910, AP_PU},  // Name
    {2900, AP_IX_ACTIVE_LOOKUP, 2940, {2911, 0, 0}, 2912, 2911, AP_PU},  // FullName
    {2900, AP_IX_ACTIVE_LOOKUP, 2938, {2909, 0, 0}, 2912, 2909, AP_PU},  // Barcode
    // ItemAssembly (3000)
    {3000, AP_IX_INT32, 3001, {3001, 0, 0}, 0, 0, AP_PUS},  // RecId
    {3000, AP_IX_SINGLE, 3005, {3005, 0, 0}, 0, 0, AP_S},  // ListID
    {3000, AP_IX_INT32, 3002, {3002, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {3000, AP_IX_INT32, 3003, {3003, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {3000, AP_IX_INT32, 3013, {3013, 3001, 0}, 0, 0, AP_PUS},  // ParentRef_RecId, RecId
    {3000, AP_IX_SINGLE, 3014, {3014, 0, 0}, 0, 0, AP_S},  // ParentRef_ListId
    {3000, AP_IX_ACTIVE, 3010, {3010, 0, 0}, 3012, 0, AP_PUS},  // Name
    {3000, AP_IX_ACTIVE_FULL_NAME, 3011, {3011, 0, 0}, 3012, 0, AP_PUS},  // FullName
    {3000, AP_IX_ACTIVE, 3009, {3009, 0, 0}, 3012, 0, AP_PUS},  // Barcode
    {3000, AP_IX_ACTIVE_LOOKUP, 3039, {3010, 0, 0}, 3012, 3010, AP_PU},  // Name
    {3000, AP_IX_ACTIVE_LOOKUP, 3040, {3011, 0, 0}, 3012, 3011, AP_PU},  // FullName
    {3000, AP_IX_ACTIVE_LOOKUP, 3038, {3009, 0, 0}, 3012, 3009, AP_PU},  // Barcode
    // ItemGroup (3100)
    {3100, AP_IX_INT32, 3101, {3101, 0, 0}, 0, 0, AP_PUS},  // RecId
    {3100, AP_IX_SINGLE, 3105, {3105, 0, 0}, 0, 0, AP_S},  // ListID
    {3100, AP_IX_INT32, 3102, {3102, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {3100, AP_IX_INT32, 3103, {3103, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {3100, AP_IX_ACTIVE, 3109, {3109, 0, 0}, 3113, 0, AP_PUS},  // Name
    {3100, AP_IX_ACTIVE_LOOKUP, 3112, {3109, 0, 0}, 3113, 3109, AP_PU},  // Name
    // ItemGroupLine (3300)
    {3300, AP_IX_INT32, 3301, {3301, 0, 0}, 0, 0, AP_PUS},  // RecId
    {3300, AP_IX_INT32, 3302, {3302, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {3300, AP_IX_INT32, 3303, {3303, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {3300, AP_IX_INT32, 3305, {3305, 3307, 0}, 0, 0, AP_PUS},  // HeaderRef_RecId, LineNo
    {3300, AP_IX_SINGLE, 3311, {3311, 3307, 0}, 0, 0, AP_S},  // HeaderRef_ListId, LineNo
    // ItemNonInventory (3500)
    {3500, AP_IX_INT32, 3501, {3501, 0, 0}, 0, 0, AP_PUS},  // RecId
    {3500, AP_IX_SINGLE, 3505, {3505, 0, 0}, 0, 0, AP_S},  // ListID
    {3500, AP_IX_INT32, 3502, {3502, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {3500, AP_IX_INT32, 3503, {3503, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {3500, AP_IX_INT32, 3513, {3513, 3501, 0}, 0, 0, AP_PUS},  // ParentRef_RecId, RecId
    {3500, AP_IX_SINGLE, 3514, {3514, 0, 0}, 0, 0, AP_S},  // ParentRef_ListId
    {3500, AP_IX_ACTIVE, 3510, {3510, 0, 0}, 3512, 0, AP_PUS},  // Name
    {3500, AP_IX_ACTIVE_FULL_NAME, 3511, {3511, 0, 0}, 3512, 0, AP_PUS},  // FullName
    {3500, AP_IX_ACTIVE, 3509, {3509, 0, 0}, 3512, 0, AP_PUS},  // Barcode
    {3500, AP_IX_ACTIVE_LOOKUP, 3538, {3510, 0, 0}, 3512, 3510, AP_PU},  // Name
    {3500, AP_IX_ACTIVE_LOOKUP, 3539, {3511, 0, 0}, 3512, 3511, AP_PU},  // FullName
    {3500, AP_IX_ACTIVE_LOOKUP, 3537, {3509, 0, 0}, 3512, 3509, AP_PU},  // Barcode
    // ItemOtherCharge (3700)
    {3700, AP_IX_INT32, 3701, {3701, 0, 0}, 0, 0, AP_PUS},  // RecId
    {3700, AP_IX_SINGLE, 3705, {3705, 0, 0}, 0, 0, AP_S},  // ListID
    {3700, AP_IX_INT32, 3702, {3702, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {3700, AP_IX_INT32, 3703, {3703, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {3700, AP_IX_ACTIVE, 3709, {3709, 0, 0}, 3711, 0, AP_PUS},  // Name
    {3700, AP_IX_ACTIVE_FULL_NAME, 3710, {3710, 0, 0}, 3711, 0, AP_PUS},  // FullName
    {3700, AP_IX_ACTIVE_LOOKUP, 3736, {3709, 0, 0}, 3711, 3709, AP_PU},  // Name
    {3700, AP_IX_ACTIVE_LOOKUP, 3737, {3710, 0, 0}, 3711, 3710, AP_PU},  // FullName
    // ItemPayment (3900)
    {3900, AP_IX_INT32, 3901, {3901, 0, 0}, 0, 0, AP_PUS},  // RecId
    {3900, AP_IX_SINGLE, 3905, {3905, 0, 0}, 0, 0, AP_S},  // ListID
    {3900, AP_IX_INT32, 3902, {3902, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {3900, AP_IX_INT32, 3903, {3903, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {3900, AP_IX_ACTIVE, 3909, {3909, 0, 0}, 3910, 0, AP_PUS},  // Name
    // ItemSalesTax (4100)
    {4100, AP_IX_INT32, 4101, {4101, 0, 0}, 0, 0, AP_PUS},  // RecId
    {4100, AP_IX_SINGLE, 4105, {4105, 0, 0}, 0, 0, AP_S},  // ListID
    {4100, AP_IX_INT32, 4102, {4102, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {4100, AP_IX_INT32, 4103, {4103, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {4100, AP_IX_ACTIVE, 4109, {4109, 0, 0}, 4110, 0, AP_PUS},  // Name
    // ItemSalesTaxGroup (4300)
    {4300, AP_IX_INT32, 4301, {4301, 0, 0}, 0, 0, AP_PUS},  // RecId
    {4300, AP_IX_SINGLE, 4305, {4305, 0, 0}, 0, 0, AP_S},  // ListID
    {4300, AP_IX_INT32, 4302, {4302, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {4300, AP_IX_INT32, 4303, {4303, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {4300, AP_IX_ACTIVE, 4309, {4309, 0, 0}, 4310, 0, AP_PUS},  // Name
    // ItemSalesTaxGrpLnItm (4500)
    {4500, AP_IX_INT32, 4501, {4501, 0, 0}, 0, 0, AP_PUS},  // RecId
    {4500, AP_IX_INT32, 4502, {4502, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {4500, AP_IX_INT32, 4503, {4503, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {4500, AP_IX_INT32, 4505, {4505, 4508, 0}, 0, 0, AP_PUS},  // HeaderRef_RecId, LineNo
    {4500, AP_IX_SINGLE, 4506, {4506, 4508, 0}, 0, 0, AP_S},  // HeaderRef_ListId, LineNo
    // ItemSalesTaxComb (4700)
    {4700, AP_IX_INT32, 4701, {4701, 0, 0}, 0, 0, AP_PUS},  // RecId
    {4700, AP_IX_SINGLE, 4705, {4705, 0, 0}, 0, 0, AP_S},  // ListID
    {4700, AP_IX_INT32, 4702, {4702, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {4700, AP_IX_INT32, 4703, {4703, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {4700, AP_IX_INT32, 4707, {4707, 0, 0}, 0, 0, AP_PUS},  // ParentRef_RecId
    {4700, AP_IX_ACTIVE, 4709, {4709, 0, 0}, 4711, 0, AP_PUS},  // Name
    // ItemService (4900)
    {4900, AP_IX_INT32, 4901, {4901, 0, 0}, 0, 0, AP_PUS},  // RecId
    {4900, AP_IX_SINGLE, 4905, {4905, 0, 0}, 0, 0, AP_S},  // ListID
    {4900, AP_IX_INT32, 4902, {4902, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {4900, AP_IX_INT32, 4903, {4903, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {4900, AP_IX_INT32, 4913, {4913, 4901, 0}, 0, 0, AP_PUS},  // ParentRef_RecId, RecId
    {4900, AP_IX_SINGLE, 4914, {4914, 0, 0}, 0, 0, AP_S},  // ParentRef_ListId
    {4900, AP_IX_ACTIVE, 4910, {4910, 0, 0}, 4912, 0, AP_PUS},  // Name
    {4900, AP_IX_ACTIVE_FULL_NAME, 4911, {4911, 0, 0}, 4912, 0, AP_PUS},  // FullName
    {4900, AP_IX_ACTIVE, 4909, {4909, 0, 0}, 4912, 0, AP_PUS},  // Barcode
    {4900, AP_IX_ACTIVE_LOOKUP, 4938, {4910, 0, 0}, 4912, 4910, AP_PU},  // Name
    {4900, AP_IX_ACTIVE_LOOKUP, 4939, {4911, 0, 0}, 4912, 4911, AP_PU},  // FullName
    {4900, AP_IX_ACTIVE_LOOKUP, 4937, {4909, 0, 0}, 4912, 4909, AP_PU},  // Barcode
    // ItemDiscount (5100)
    {5100, AP_IX_INT32, 5101, {5101, 0, 0}, 0, 0, AP_PUS},  // RecId
    {5100, AP_IX_SINGLE, 5105, {5105, 0, 0}, 0, 0, AP_S},  // ListID
    {5100, AP_IX_INT32, 5102, {5102, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {5100, AP_IX_INT32, 5103, {5103, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {5100, AP_IX_ACTIVE, 5109, {5109, 0, 0}, 5111, 0, AP_PUS},  // Name
    {5100, AP_IX_ACTIVE_FULL_NAME, 5110, {5110, 0, 0}, 5111, 0, AP_PUS},  // FullName
    // ItemSubtotal (5300)
    {5300, AP_IX_INT32, 5301, {5301, 0, 0}, 0, 0, AP_PUS},  // RecId
    {5300, AP_IX_SINGLE, 5305, {5305, 0, 0}, 0, 0, AP_S},  // ListID
    {5300, AP_IX_INT32, 5302, {5302, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {5300, AP_IX_INT32, 5303, {5303, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {5300, AP_IX_ACTIVE, 5309, {5309, 0, 0}, 5310, 0, AP_PUS},  // Name
    // InvAdjustment (7150)
    {7150, AP_IX_INT32, 7151, {7151, 0, 0}, 0, 0, AP_PUS},  // RecId
    {7150, AP_IX_INT32, 7163, {7163, 0, 0}, 0, 0, AP_PUS},  // User_RecId
    {7150, AP_IX_INT32, 7153, {7153, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    // InvAdjustmentLine (7200)
    {7200, AP_IX_INT32, 7201, {7201, 0, 0}, 0, 0, AP_PUS},  // RecId
    {7200, AP_IX_INT32, 7202, {7202, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {7200, AP_IX_INT32, 7203, {7203, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {7200, AP_IX_SINGLE, 7215, {7215, 0, 0}, 0, 0, AP_PU},  // Name
    {7200, AP_IX_SINGLE, 7216, {7216, 0, 0}, 0, 0, AP_PU},  // Desc
    {7200, AP_IX_SINGLE, 7214, {7214, 0, 0}, 0, 0, AP_PU},  // Barcode
    {7200, AP_IX_SINGLE, 7208, {7208, 0, 0}, 0, 0, AP_PUS},  // HeaderRef_RecId
    {7200, AP_IX_INT32, 7211, {7211, 0, 0}, 0, 0, AP_PUS},  // ItemRef_RecId
    {7200, AP_IX_SINGLE, 7212, {7212, 0, 0}, 0, 0, AP_S},  // ItemRef_ListId
    // CreditMemo (7300)
    {7300, AP_IX_INT32, 7301, {7301, 0, 0}, 0, 0, AP_PUS},  // RecId
    {7300, AP_IX_SINGLE, 7305, {7305, 0, 0}, 0, 0, AP_S},  // TxnID
    {7300, AP_IX_INT32, 7302, {7302, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {7300, AP_IX_INT32, 7303, {7303, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {7300, AP_IX_SINGLE, 7320, {7320, 7319, 0}, 0, 0, AP_PUS},  // RefNumber, TxnDate
    {7300, AP_IX_INT32, 7311, {7311, 0, 0}, 0, 0, AP_PUS},  // CustomerRef_RecId
    {7300, AP_IX_SINGLE, 7313, {7313, 7319, 0}, 0, 0, AP_PUS},  // CustomerName, TxnDate
    {7300, AP_IX_SINGLE, 7314, {7314, 7319, 0}, 0, 0, AP_PUS},  // JobName, TxnDate
    {7300, AP_IX_SINGLE, 7352, {7352, 0, 0}, 0, 0, AP_PUS},  // TotalAmount
    {7300, AP_IX_LOOKUP, 7361, {7320, 0, 0}, 0, 7320, AP_PU},  // RefNumber
    {7300, AP_IX_LOOKUP, 7362, {7313, 0, 0}, 0, 7313, AP_PU},  // CustomerName
    {7300, AP_IX_LOOKUP, 7363, {7314, 0, 0}, 0, 7314, AP_PU},  // JobName
    {7300, AP_IX_INT32, 7319, {7319, 7320, 0}, 0, 0, AP_PUS},  // TxnDate, RefNumber
    // CreditMemoLineItem (7500)
    {7500, AP_IX_INT32, 7501, {7501, 0, 0}, 0, 0, AP_PUS},  // RecId
    {7500, AP_IX_INT32, 7502, {7502, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {7500, AP_IX_INT32, 7503, {7503, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {7500, AP_IX_INT32, 7509, {7509, 7507, 0}, 0, 0, AP_PUS},  // HeaderRef_RecId, LineNo
    {7500, AP_IX_SINGLE, 7510, {7510, 7507, 0}, 0, 0, AP_S},  // HeaderRef_ListId, LineNo
    {7500, AP_IX_INT32, 7511, {7511, 0, 0}, 0, 0, AP_S},  // ItemRef_RecId
    {7500, AP_IX_SINGLE, 7512, {7512, 0, 0}, 0, 0, AP_S},  // ItemRef_ListId
    // Estimate (7700)
    {7700, AP_IX_INT32, 7701, {7701, 0, 0}, 0, 0, AP_PUS},  // RecId
    {7700, AP_IX_SINGLE, 7705, {7705, 0, 0}, 0, 0, AP_S},  // TxnID
    {7700, AP_IX_INT32, 7702, {7702, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {7700, AP_IX_INT32, 7703, {7703, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {7700, AP_IX_INT32, 7710, {7710, 0, 0}, 0, 0, AP_PUS},  // CustomerRef_RecId
    {7700, AP_IX_SINGLE, 7712, {7712, 7716, 0}, 0, 0, AP_PUS},  // CustomerName, TxnDate
    {7700, AP_IX_SINGLE, 7713, {7713, 7716, 0}, 0, 0, AP_PUS},  // JobName, TxnDate
    {7700, AP_IX_SINGLE, 7717, {7717, 7716, 0}, 0, 0, AP_PUS},  // RefNumber, TxnDate
    {7700, AP_IX_SINGLE, 7738, {7738, 0, 0}, 0, 0, AP_PUS},  // TotalAmount
    {7700, AP_IX_LOOKUP, 7748, {7712, 0, 0}, 0, 7712, AP_PU},  // CustomerName
    {7700, AP_IX_LOOKUP, 7749, {7713, 0, 0}, 0, 7713, AP_PU},  // JobName
    {7700, AP_IX_LOOKUP, 7747, {7717, 0, 0}, 0, 7717, AP_PU},  // RefNumber
    {7700, AP_IX_INT32, 7716, {7716, 7717, 0}, 0, 0, AP_PUS},  // TxnDate, RefNumber
    // EstimateLineItem (7900)
    {7900, AP_IX_INT32, 7901, {7901, 0, 0}, 0, 0, AP_PUS},  // RecId
    {7900, AP_IX_INT32, 7902, {7902, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {7900, AP_IX_INT32, 7903, {7903, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {7900, AP_IX_INT32, 7909, {7909, 7907, 0}, 0, 0, AP_PUS},  // HeaderRef_RecId, LineNo
    {7900, AP_IX_SINGLE, 7910, {7910, 7907, 0}, 0, 0, AP_S},  // HeaderRef_ListId, LineNo
    {7900, AP_IX_INT32, 7911, {7911, 0, 0}, 0, 0, AP_S},  // ItemRef_RecId
    {7900, AP_IX_SINGLE, 7912, {7912, 0, 0}, 0, 0, AP_S},  // ItemRef_ListId
    // Invoice (8100)
    {8100, AP_IX_INT32, 8101, {8101, 0, 0}, 0, 0, AP_PUS},  // RecId
    {8100, AP_IX_SINGLE, 8105, {8105, 0, 0}, 0, 0, AP_S},  // TxnID
    {8100, AP_IX_INT32, 8102, {8102, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {8100, AP_IX_INT32, 8103, {8103, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {8100, AP_IX_SINGLE, 8119, {8119, 8118, 0}, 0, 0, AP_PUS},  // RefNumber, TxnDate
    {8100, AP_IX_INT32, 8110, {8110, 0, 0}, 0, 0, AP_PUS},  // CustomerRef_RecId
    {8100, AP_IX_SINGLE, 8112, {8112, 8118, 0}, 0, 0, AP_PUS},  // CustomerName, TxnDate
    {8100, AP_IX_SINGLE, 8113, {8113, 8118, 0}, 0, 0, AP_PUS},  // JobName, TxnDate
    {8100, AP_IX_SINGLE, 8146, {8146, 0, 0}, 0, 0, AP_PUS},  // Subtotal
    {8100, AP_IX_LOOKUP, 8164, {8119, 0, 0}, 0, 8119, AP_PU},  // RefNumber
    {8100, AP_IX_LOOKUP, 8165, {8112, 0, 0}, 0, 8112, AP_PU},  // CustomerName
    {8100, AP_IX_LOOKUP, 8166, {8113, 0, 0}, 0, 8113, AP_PU},  // JobName
    {8100, AP_IX_INT32, 8118, {8118, 8119, 0}, 0, 0, AP_PUS},  // TxnDate, RefNumber
    // InvoiceLineItem (8300)
    {8300, AP_IX_INT32, 8301, {8301, 0, 0}, 0, 0, AP_PUS},  // RecId
    {8300, AP_IX_INT32, 8302, {8302, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {8300, AP_IX_INT32, 8303, {8303, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {8300, AP_IX_INT32, 8309, {8309, 8307, 0}, 0, 0, AP_PUS},  // HeaderRef_RecId, LineNo
    {8300, AP_IX_SINGLE, 8310, {8310, 8307, 0}, 0, 0, AP_S},  // HeaderRef_ListId, LineNo
    {8300, AP_IX_INT32, 8311, {8311, 0, 0}, 0, 0, AP_S},  // ItemRef_RecId
    {8300, AP_IX_SINGLE, 8312, {8312, 0, 0}, 0, 0, AP_S},  // ItemRef_ListId
    // PurchaseOrder (8500)
    {8500, AP_IX_INT32, 8501, {8501, 0, 0}, 0, 0, AP_PUS},  // RecId
    {8500, AP_IX_SINGLE, 8505, {8505, 0, 0}, 0, 0, AP_S},  // TxnID
    {8500, AP_IX_INT32, 8502, {8502, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {8500, AP_IX_INT32, 8503, {8503, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {8500, AP_IX_SINGLE, 8510, {8510, 8517, 0}, 0, 0, AP_PUS},  // VendorName, TxnDate
    {8500, AP_IX_SINGLE, 8540, {8540, 0, 0}, 0, 0, AP_PUS},  // TotalAmount
    {8500, AP_IX_SINGLE, 8518, {8518, 8517, 0}, 0, 0, AP_PUS},  // RefNumber, TxnDate
    {8500, AP_IX_INT32, 8511, {8511, 0, 0}, 0, 0, AP_PUS},  // VendorRef_RecId
    {8500, AP_IX_LOOKUP, 8547, {8510, 0, 0}, 0, 8510, AP_PU},  // VendorName
    {8500, AP_IX_LOOKUP, 8546, {8518, 0, 0}, 0, 8518, AP_PU},  // RefNumber
    {8500, AP_IX_INT32, 8517, {8517, 8518, 0}, 0, 0, AP_PUS},  // TxnDate, RefNumber
    // PurchOrderLineItem (8700)
    {8700, AP_IX_INT32, 8701, {8701, 0, 0}, 0, 0, AP_PUS},  // RecId
    {8700, AP_IX_INT32, 8702, {8702, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {8700, AP_IX_INT32, 8703, {8703, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {8700, AP_IX_INT32, 8709, {8709, 8707, 0}, 0, 0, AP_PUS},  // HeaderRef_RecId, LineNo
    {8700, AP_IX_SINGLE, 8710, {8710, 8707, 0}, 0, 0, AP_S},  // HeaderRef_ListId, LineNo
    {8700, AP_IX_INT32, 8711, {8711, 0, 0}, 0, 0, AP_S},  // ItemRef_RecId
    {8700, AP_IX_SINGLE, 8712, {8712, 0, 0}, 0, 0, AP_S},  // ItemRef_ListId
    // ReceivePayment (8900)
    {8900, AP_IX_INT32, 8901, {8901, 0, 0}, 0, 0, AP_PUS},  // RecId
    {8900, AP_IX_SINGLE, 8905, {8905, 0, 0}, 0, 0, AP_S},  // TxnID
    {8900, AP_IX_INT32, 8902, {8902, 0, 0}, 0, 0, AP_U},  // Pda_SlotId
    {8900, AP_IX_INT32, 8903, {8903, 0, 0}, 0, 0, AP_U},  // Svr_RecId
    {8900, AP_IX_SINGLE, 8913, {8913, 8912, 0}, 0, 0, AP_PUS},  // RefNumber, TxnDate
    {8900, AP_IX_INT32, 8909, {8909, 0, 0}, 0, 0, AP_PUS},  // CustomerRef_RecId
    {8900, AP_IX_SINGLE, 8911, {8911, 0, 0}, 0, 0, AP_PUS},  // CustomerName
    {8900, AP_IX_INT32, 8912, {8912, 8913, 0}, 0, 0, AP_PUS},  // TxnDate, RefNumber
};
