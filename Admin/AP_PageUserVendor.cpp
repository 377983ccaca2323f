/*
 * Ties four boxes to single bits of one permission number and marks the page as modified on a
 * command from any of them; view and edit together, for example, make 0x4 | 0x2 = 0x6.
 */
#include "AP_PageUserVendor.h"

#include "AP_ControlFieldIds.h"
#include "AP_ResourceIds.h"

using namespace AP_FieldId;

namespace {

const AP_UserSubPage::BitBox kBoxes[] = {
    {IDC_USERVEND_VIEW, UserConfig::kVendorPermission, 0x4},
    {IDC_USERVEND_EDIT, UserConfig::kVendorPermission, 0x2},
    {IDC_USERVEND_CREATE, UserConfig::kVendorPermission, 0x1},
    {IDC_USERVEND_BALANCE, UserConfig::kVendorPermission, 0x100},
};

}  // namespace

AP_PageUserVendor::AP_PageUserVendor(QX_Wnd* parent, AP_PageUser* owner)
    : AP_UserSubPage(parent, IDD_PAGE_USER_VENDOR, owner) {}

bool AP_PageUserVendor::OnInit() {
  BindBits(kBoxes, sizeof kBoxes / sizeof kBoxes[0]);
  Refresh();
  return AP_UserSubPage::OnInit();
}

bool AP_PageUserVendor::OnCommand(uint16_t id) {
  // Ids that belong to none of the bound boxes go on to the base.
  if (!BitBoxCtrl(id)) return AP_UserSubPage::OnCommand(id);
  MarkModified();
  return true;
}
