// One entry of the application's message catalogue. Each entry is a static
// object that registers its message id and text with the message table while
// the program initialises; callers then name the entry by its id text alone
// (QXU_MsgFormat (out, "ERR_DB_LOCK", "user", holder, nullptr)).
#pragma once

class AP_ErrorDef {
 public:
  AP_ErrorDef(const char* id, const char* text);
};
