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
inline constexpr int32_t kName = 1509;
inline constexpr int32_t kTermsType = 1508;
}  // namespace CombinedTerms
namespace CompanyData {
inline constexpr int32_t kRecId = 1701;
inline constexpr int32_t kSyncFlags = 1704;
inline constexpr int32_t kCompanyName = 1709;
inline constexpr int32_t kLegalCompanyName = 1710;
inline constexpr int32_t kAddr1 = 1711;
inline constexpr int32_t kCity = 1714;
inline constexpr int32_t kState = 1715;
inline constexpr int32_t kPostal = 1716;
inline constexpr int32_t kCountry = 1717;
inline constexpr int32_t kLegalAddressAddr1 = 1718;
inline constexpr int32_t kCustAddressAddr1 = 1725;
inline constexpr int32_t kPhone = 1732;
inline constexpr int32_t kFax = 1733;
inline constexpr int32_t kEmail = 1734;
inline constexpr int32_t kCompanyWebSite = 1735;
}  // namespace CompanyData
namespace Customer {
inline constexpr int32_t kParentRecId = 1912;
inline constexpr int32_t kSalutation = 1916;
inline constexpr int32_t kFirstName = 1917;
inline constexpr int32_t kMiddleName = 1918;
inline constexpr int32_t kLastName = 1919;
inline constexpr int32_t kBillAddr1 = 1920;
inline constexpr int32_t kPhone = 1934;
inline constexpr int32_t kAltPhone = 1937;
inline constexpr int32_t kFax = 1938;
inline constexpr int32_t kEmail = 1939;
inline constexpr int32_t kContact = 1940;
inline constexpr int32_t kAltContact = 1941;
inline constexpr int32_t kCustomerTypeListId = 1943;
inline constexpr int32_t kSalesRepListId = 1947;
inline constexpr int32_t kBalance = 1948;
inline constexpr int32_t kTotalBalance = 1951;
inline constexpr int32_t kResaleNumber = 1956;
inline constexpr int32_t kAccountNumber = 1957;
inline constexpr int32_t kCreditLimit = 1958;
inline constexpr int32_t kJobStatus = 1959;
inline constexpr int32_t kJobStartDate = 1960;
inline constexpr int32_t kJobProjectedEndDate = 1961;
inline constexpr int32_t kJobEndDate = 1962;
inline constexpr int32_t kJobDesc = 1963;
inline constexpr int32_t kNotes = 1966;
inline constexpr int32_t kRecId = 1901;
inline constexpr int32_t kParentListId = 1913;
inline constexpr int32_t kSyncFlags = 1904;
}  // namespace Customer
namespace CustomerType {
inline constexpr int32_t kListId = 2305;
inline constexpr int32_t kName = 2309;
}  // namespace CustomerType
namespace SalesRep {
inline constexpr int32_t kListId = 6105;
inline constexpr int32_t kInitial = 6109;
inline constexpr int32_t kFullName = 6110;
}  // namespace SalesRep
namespace SalesTaxCode {
inline constexpr int32_t kRecId = 6301;
inline constexpr int32_t kName = 6309;
inline constexpr int32_t kIsTaxable = 6311;
inline constexpr int32_t kDesc = 6312;
}  // namespace SalesTaxCode
namespace Vendor {
inline constexpr int32_t kName = 6909;
inline constexpr int32_t kBalance = 6941;
inline constexpr int32_t kRecId = 6901;
inline constexpr int32_t kSyncFlags = 6904;
}  // namespace Vendor
namespace ShipMethod {
inline constexpr int32_t kName = 6509;
}  // namespace ShipMethod
namespace CustomerMessage {
inline constexpr int32_t kRecId = 2101;
inline constexpr int32_t kName = 2109;
}  // namespace CustomerMessage
}  // namespace AP_FieldId

inline constexpr AP_FieldIdRow kListFieldIdRows[] = {
    {AP_TableId::kAccount, AP_FieldId::Account::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kAccount, AP_FieldId::Account::kListId, &FLD_ListID, AP_STRING},
    {AP_TableId::kAccount, AP_FieldId::Account::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kAccount, AP_FieldId::Account::kAccountType, &FLD_AccountType, AP_INT32},
    {AP_TableId::kCombinedTerms, AP_FieldId::CombinedTerms::kParentRecId, &FLD_ParentRef_RecId, AP_INT32},
    {AP_TableId::kCombinedTerms, AP_FieldId::CombinedTerms::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kCompanyName, &FLD_CompanyName, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kLegalCompanyName, &FLD_LegalCompanyName, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kAddr1, &FLD_Address_Addr1, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kCity, &FLD_Address_City, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kState, &FLD_Address_State, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kPostal, &FLD_Address_Postal, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kCountry, &FLD_Address_Country, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kLegalAddressAddr1, &FLD_LegalAddress_Addr1, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kCustAddressAddr1, &FLD_CustAddress_Addr1, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kPhone, &FLD_Phone, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kFax, &FLD_Fax, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kEmail, &FLD_Email, AP_STRING},
    {AP_TableId::kCompanyData, AP_FieldId::CompanyData::kCompanyWebSite, &FLD_CompanyWebSite, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kParentRecId, &FLD_ParentRef_RecId, AP_INT32},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kSalutation, &FLD_Salutation, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kFirstName, &FLD_FirstName, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kMiddleName, &FLD_MiddleName, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kLastName, &FLD_LastName, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kBillAddr1, &FLD_BillAddress_Addr1, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kPhone, &FLD_Phone, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kAltPhone, &FLD_AltPhone, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kFax, &FLD_Fax, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kEmail, &FLD_Email, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kContact, &FLD_Contact, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kAltContact, &FLD_AltContact, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kCustomerTypeListId, &FLD_CustomerTypeRef_ListId, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kSalesRepListId, &FLD_SalesRepRef_ListId, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kBalance, &FLD_Balance, AP_DECIMAL_D2},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kTotalBalance, &FLD_TotalBalance, AP_DECIMAL_D2},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kResaleNumber, &FLD_ResaleNumber, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kAccountNumber, &FLD_AccountNumber, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kCreditLimit, &FLD_CreditLimit, AP_DECIMAL_D2},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kJobStatus, &FLD_JobStatus, AP_INT32},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kJobStartDate, &FLD_JobStartDate, AP_DATE},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kJobProjectedEndDate, &FLD_JobProjectedEndDate, AP_DATE},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kJobEndDate, &FLD_JobEndDate, AP_DATE},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kJobDesc, &FLD_JobDesc, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kNotes, &FLD_Notes, AP_STRING},
    {AP_TableId::kCustomerType, AP_FieldId::CustomerType::kListId, &FLD_ListID, AP_STRING},
    {AP_TableId::kCustomerType, AP_FieldId::CustomerType::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kSalesRep, AP_FieldId::SalesRep::kListId, &FLD_ListID, AP_STRING},
    {AP_TableId::kSalesRep, AP_FieldId::SalesRep::kInitial, &FLD_Initial, AP_STRING},
    {AP_TableId::kSalesRep, AP_FieldId::SalesRep::kFullName, &FLD_FullName, AP_STRING},
    {AP_TableId::kSalesTaxCode, AP_FieldId::SalesTaxCode::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kSalesTaxCode, AP_FieldId::SalesTaxCode::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kSalesTaxCode, AP_FieldId::SalesTaxCode::kIsTaxable, &FLD_IsTaxable, AP_BOOL},
    {AP_TableId::kSalesTaxCode, AP_FieldId::SalesTaxCode::kDesc, &FLD_Desc, AP_STRING},
    {AP_TableId::kShipMethod, AP_FieldId::ShipMethod::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kVendor, AP_FieldId::Vendor::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kVendor, AP_FieldId::Vendor::kBalance, &FLD_Balance, AP_DECIMAL_D2},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kParentListId, &FLD_ParentRef_ListId, AP_STRING},
    {AP_TableId::kCombinedTerms, AP_FieldId::CombinedTerms::kTermsType, &FLD_TermsType, AP_INT32},
    {AP_TableId::kCustomerMessage, AP_FieldId::CustomerMessage::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kCustomerMessage, AP_FieldId::CustomerMessage::kName, &FLD_Name, AP_STRING},
    {AP_TableId::kCustomer, AP_FieldId::Customer::kSyncFlags, &FLD_SyncFlags, AP_INT32},
    {AP_TableId::kVendor, AP_FieldId::Vendor::kRecId, &FLD_RecId, AP_INT32},
    {AP_TableId::kVendor, AP_FieldId::Vendor::kSyncFlags, &FLD_SyncFlags, AP_INT32},
};
