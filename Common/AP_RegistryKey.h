// The program's registry key: its settings and the database lock's holder.
#pragma once

const char* const AP_REGISTRY_KEY = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zell Technologies\\MelvarMobileSales";
