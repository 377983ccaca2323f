#include "AP_UserDefaults.h"

#include "AP_ControlFieldIds.h"
#include "QX_Assert.h"
#include "QX_FieldValue.h"
#include "QX_Record.h"

#include <initializer_list>

using namespace AP_FieldId;

namespace {

void SetText(QX_Record& user, int32_t field, const QX_String& text) {
  if (QX_FieldValue* value = user.FieldById(field, true)) value->SetString(text);
}

void SetInt(QX_Record& user, int32_t field, int32_t number) {
  if (QX_FieldValue* value = user.FieldById(field, true)) value->SetInt32(number);
}

// The first character, and the one after the first blank when there is one,
// in upper case: "john smith" gives "JS".
QX_String Initials(const QX_String& name) {
  QX_String initials = name.Left(1);
  int blank = 0;
  if (name.Find(' ', &blank) && blank + 1 < name.Length()) initials += name.Mid(blank + 1, 1);
  initials.MakeUpper();
  return initials;
}

}  // namespace

QX_String PdaTypeName(int32_t type) {
  if (type == 1) return "Palm";
  if (type == 2) return "CE";
  QX_ASSERT(false);
  return "Unknown";
}

int32_t PdaTypeFromName(const QX_String& name) {
  if (name == "CE") return 2;
  if (name == "Palm") return 1;
  QX_ASSERT("uknown PDA Type" == NULL);
  return 0;
}

void SetNewUserDefaults(QX_Record& user, const QX_String& userName, int32_t pdaType) {
  SetText(user, 305, userName);
  SetText(user, 316, userName);
  SetInt(user, 317, pdaType);
  SetText(user, 313, "");
  SetText(user, 306, "");
  SetText(user, 309, "");
  SetInt(user, 307, 0);
  SetInt(user, 308, 0);
  SetText(user, 346, "<all>");
  SetText(user, 347, "<all>");
  const QX_String initials = Initials(userName);
  for (int32_t field : {384, 375, 353, 450}) SetText(user, field, initials);
  for (int32_t field : {381, 372, 349, 447}) SetInt(user, field, 100);
  for (int32_t field : {380, 371, 348, 446}) SetInt(user, field, 4);
  SetInt(user, 465, 0);
}

void SetUserPermissionDefaults(QX_Record& user) {
  const struct {
    int32_t permission;
    std::initializer_list<int32_t> fields;
  } permissions[] = {
      {23, {341, 342, 344, 345, 370, 374, 415, 416, 417, 449, 455, 456, 457, 458, 459, 460, 463, 464, 402, 352}},
      {279, {343, 461}},
      {535, {383}},
      {85, {400, 404, 410, 406}},
      {21, {408, 409, 411, 403, 407}},
  };
  for (const auto& p : permissions)
    for (int32_t field : p.fields) SetInt(user, field, p.permission);
  // A new user's device takes the administrator's document numbering and
  // layouts at its first transfer.
  for (int32_t field : UserConfig::kDocumentChangedFlags)
    if (QX_FieldValue* value = user.FieldById(field, true)) value->SetBool(true);
  for (int32_t field : {445, 441, 443, 418, 421, 420})
    if (QX_FieldValue* value = user.FieldById(field, true)) value->SetBool(true);
  SetInt(user, 419, 2);
}
