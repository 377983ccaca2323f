// The owner ids of the two data extensions the system keeps on QuickBooks
// transactions. QuickBooks files keep the definitions and values under these
// ids, so they never change.
#pragma once

const char* const AP_DATAEXT_OWNER_USERNAME = "{7C3E5A12-94B6-4F0D-8A21-5E6B3C9D0F47}";
const char* const AP_DATAEXT_OWNER_SIGNATURE = "{2B8F61D4-3A7C-4E95-B0D2-71C4E8A95F13}";
