// Ids of the QuickBooks list fields that application code reads or writes
// by id, one namespace per table. Each id is named here and nowhere
// else. The rows at the end say which schema field each name means, and
// FieldIdTest holds the schemas to them: a name added here gets its row.
#pragma once
#include "AP_FieldIdRow.h"
#include "AP_FieldNames.h"
#include "AP_TableIds.h"

#include <cstdint>

namespace AP_FieldId {
namespace Account {
inline constexpr int32_t kRecId = 1101;
inline constexpr int32_t kListId = 1105;
inline constexpr int32_t kName = 1109;
inline constexpr int32_t kAccountType = 1115;
}  // namespace Account
namespace CombinedTerms {
inline constexpr int32_t kParentRecId = 1507;
}  // namespace CombinedTerms
namespace CompanyData {
inline constexpr int32_t kRecId = 1701;
inline constexpr int32_t kCompanyName = 1709;
inline constexpr int32_t kAddr1 = 1711;
inline constexpr int32_t kCity = 1714;
inline constexpr int32_t kState = 1715;
inline constexpr int32_t kPostal = 1716;
inline constexpr int32_t kCountry = 1717;
}  // namespace CompanyData
namespace Customer {
inline constexpr int32_t kParentRecId = 1912;
inline constexpr int32_t kBillAddr1 = 1920;
inline constexpr int32_t kPhone = 1934;
inline constexpr int32_t kCustomerTypeListId = 1943;
inline constexpr int32_t kSalesRepListId = 1947;
inline constexpr int32_t kRecId = 1901;
}  // namespace Customer
namespace CustomerType {
inline constexpr int32_t kListId = 2305;
inline constexpr int32_t kName = 2309;
}  // namespace CustomerType
namespace SalesRep {
inline constexpr int32_t kListId = 6105;
inline constexpr int32_t kFullName = 6110;
}  // namespace SalesRep
namespace SalesTaxCode {
inline constexpr int32_t kIsTaxable = 6311;
}  // namespace SalesTaxCode
namespace Vendor {
inline constexpr int32_t kName = 6909;
}  // namespace Vendor
}  // namespace AP_FieldId

inline constexpr AP_FieldIdRow kListFieldIdRows[] = {
    {AP_TableId::kAccount, AP_FieldId::Account::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kAccount, AP_FieldId::Account::kListId, &FLD_ListID, AP_STRING},
    {AP_TableId::kAccount, AP_FieldId::Account::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kAccount, AP_FieldId::Account::kAccountType, &FLD_AccountType, AP_INT32},
    {AP_TableId::kCombinedTerms, AP_FieldId::CombinedTerms::kParentRecId, &FLD_ParentRef_RecId, AP_INT32},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kCompanyName, &FLD_CompanyName, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kAddr1, &FLD_Address_Addr1, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kCity, &FLD_Address_City, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kState, &FLD_Address_State, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kPostal, &FLD_Address_Postal, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kCountry, &FLD_Address_Country, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kParentRecId, &FLD_ParentRef_RecId, AP_INT32},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kBillAddr1, &FLD_BillAddress_Addr1, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kPhone, &FLD_Phone, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kCustomerTypeListId, &FLD_CustomerTypeRef_ListId, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kSalesRepListId, &FLD_SalesRepRef_ListId, AP_STRING},
    {AP_TableId::kCustomerType, AP_FieldId::CustomerType::kListId, &FLD_ListID, AP_STRING},
    {AP_TableId::kCustomerType, AP_FieldId::CustomerType::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kSalesRep, AP_FieldId::SalesRep::kListId, &FLD_ListID, AP_STRING},
    {AP_TableId::kSalesRep, AP_FieldId::SalesRep::kFullName, &FLD_FullName, AP_STRING},
    {AP_TableId::kSalesTaxCode, AP_FieldId::SalesTaxCode::kIsTaxable, &FLD_IsTaxable, AP_BOOL},
    {AP_TableId::kVendor, AP_FieldId::Vendor::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kRecId, &FLD_RecId, AP_INT32},
};
