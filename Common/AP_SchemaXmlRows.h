// The company schema's qbXML mapping: message rows naming each QuickBooks
// table's request and response messages with the element inside them, and
// tag rows placing each field's value in a message with the flags that
// decide which requests carry it. The request builder and the response
// loader work from these rows alone.
//
// A tag row with an empty tag and no aggregate means the value is the
// element named after the field itself. The third name of a message row is
// always null, so a row's name count is 1 (no element) or 2.
//
// Tag-row flags (the request's kind comes from the record's SyncFlags, which
// must equal 0x10 add, 0x20 modify or 0x40 delete):
//   0x01 in add requests         0x20 in add requests when not empty
//   0x02 in modify requests      0x40 in modify requests when not empty
//   0x04 in delete requests      0x10 in no request, read from responses only
#pragma once
#include "QX_XmlSchemaField.h"
#include "QX_XmlSchemaTable.h"

// In table order; a table's message rows stay in this order, and the line
// tables' extra query rows name the plain and group line elements of a
// response. Each array ends with a row of table id 0.
inline constexpr XmlTableDef kSvrXmlTableDefs[] = {
    // Account (1100)
    {1100, QX_XML_ADD_RQ, "AccountAddRq", "AccountAdd", nullptr},
    {1100, QX_XML_QUERY_RQ, "AccountQueryRq", nullptr, nullptr},
    {1100, QX_XML_MOD_RQ, "AccountModRq", "AccountMod", nullptr},
    {1100, QX_XML_DEL_RQ, "AccountDelRq", "AccountDel", nullptr},
    {1100, QX_XML_ADD_RS, "AccountAddRs", "AccountRet", nullptr},
    {1100, QX_XML_QUERY_RS, "AccountQueryRs", "AccountRet", nullptr},
    {1100, QX_XML_MOD_RS, "AccountModRs", "", nullptr},
    {1100, QX_XML_DEL_RS, "AccountDelRs", "", nullptr},
    // Class (1300)
    {1300, QX_XML_ADD_RQ, "ClassAddRq", "ClassAdd", nullptr},
    {1300, QX_XML_QUERY_RQ, "ClassQueryRq", nullptr, nullptr},
    {1300, QX_XML_MOD_RQ, "ClassModRq", "ClassMod", nullptr},
    {1300, QX_XML_DEL_RQ, "ClassDelRq", "ClassDel", nullptr},
    {1300, QX_XML_ADD_RS, "ClassAddRs", "ClassRet", nullptr},
    {1300, QX_XML_QUERY_RS, "ClassQueryRs", "ClassRet", nullptr},
    {1300, QX_XML_MOD_RS, "ClassModRs", "", nullptr},
    {1300, QX_XML_DEL_RS, "ClassDelRs", "", nullptr},
    // CompanyData (1700)
    {1700, QX_XML_QUERY_RQ, "CompanyQueryRq", nullptr, nullptr},
    {1700, QX_XML_QUERY_RS, "CompanyQueryRs", "CompanyRet", nullptr},
    // Customer (1900)
    {1900, QX_XML_ADD_RQ, "CustomerAddRq", "CustomerAdd", nullptr},
    {1900, QX_XML_QUERY_RQ, "CustomerQueryRq", nullptr, nullptr},
    {1900, QX_XML_MOD_RQ, "CustomerModRq", "CustomerMod", nullptr},
    {1900, QX_XML_DEL_RQ, "CustomerDelRq", "CustomerDel", nullptr},
    {1900, QX_XML_ADD_RS, "CustomerAddRs", "CustomerRet", nullptr},
    {1900, QX_XML_QUERY_RS, "CustomerQueryRs", "CustomerRet", nullptr},
    {1900, QX_XML_MOD_RS, "CustomerModRs", "", nullptr},
    {1900, QX_XML_DEL_RS, "CustomerDelRs", "", nullptr},
    // CustomerMessage (2100)
    {2100, QX_XML_ADD_RQ, "CustomerMsgAddRq", "CustomerMsgAdd", nullptr},
    {2100, QX_XML_QUERY_RQ, "CustomerMsgQueryRq", nullptr, nullptr},
    {2100, QX_XML_MOD_RQ, "CustomerMsgModRq", "CustomerMsgMod", nullptr},
    {2100, QX_XML_DEL_RQ, "CustomerMsgDelRq", "CustomerMsgDel", nullptr},
    {2100, QX_XML_ADD_RS, "CustomerMsgAddRs", "CustomerMsgRet", nullptr},
    {2100, QX_XML_QUERY_RS, "CustomerMsgQueryRs", "CustomerMsgRet", nullptr},
    {2100, QX_XML_MOD_RS, "CustomerMsgModRs", "", nullptr},
    {2100, QX_XML_DEL_RS, "CustomerMsgDelRs", "", nullptr},
    // CustomerType (2300)
    {2300, QX_XML_ADD_RQ, "CustomerTypeAddRq", "CustomerTypeAdd", nullptr},
    {2300, QX_XML_QUERY_RQ, "CustomerTypeQueryRq", nullptr, nullptr},
    {2300, QX_XML_MOD_RQ, "CustomerTypeModRq", "CustomerTypeMod", nullptr},
    {2300, QX_XML_DEL_RQ, "CustomerTypeDelRq", "CustomerTypeDel", nullptr},
    {2300, QX_XML_ADD_RS, "CustomerTypeAddRs", "CustomerTypeRet", nullptr},
    {2300, QX_XML_QUERY_RS, "CustomerTypeQueryRs", "CustomerTypeRet", nullptr},
    {2300, QX_XML_MOD_RS, "CustomerTypeModRs", "", nullptr},
    {2300, QX_XML_DEL_RS, "CustomerTypeDelRs", "", nullptr},
    // DateDrivenTerms (2500)
    {2500, QX_XML_ADD_RQ, "DateDrivenTermsAddRq", "DateDrivenTermsAdd", nullptr},
    {2500, QX_XML_QUERY_RQ, "DateDrivenTermsQueryRq", nullptr, nullptr},
    {2500, QX_XML_MOD_RQ, "DateDrivenTermsModRq", "DateDrivenTermsMod", nullptr},
    {2500, QX_XML_DEL_RQ, "DateDrivenTermsDelRq", "DateDrivenTermsDel", nullptr},
    {2500, QX_XML_ADD_RS, "DateDrivenTermsAddRs", "DateDrivenTermsRet", nullptr},
    {2500, QX_XML_QUERY_RS, "DateDrivenTermsQueryRs", "DateDrivenTermsRet", nullptr},
    {2500, QX_XML_MOD_RS, "DateDrivenTermsModRs", "", nullptr},
    {2500, QX_XML_DEL_RS, "DateDrivenTermsDelRs", "", nullptr},
    // JobType (5500)
    {5500, QX_XML_ADD_RQ, "JobTypeAddRq", "JobTypeAdd", nullptr},
    {5500, QX_XML_QUERY_RQ, "JobTypeQueryRq", nullptr, nullptr},
    {5500, QX_XML_MOD_RQ, "JobTypeModRq", "JobTypeMod", nullptr},
    {5500, QX_XML_DEL_RQ, "JobTypeDelRq", "JobTypeDel", nullptr},
    {5500, QX_XML_ADD_RS, "JobTypeAddRs", "JobTypeRet", nullptr},
    {5500, QX_XML_QUERY_RS, "JobTypeQueryRs", "JobTypeRet", nullptr},
    {5500, QX_XML_MOD_RS, "JobTypeModRs", "", nullptr},
    {5500, QX_XML_DEL_RS, "JobTypeDelRs", "", nullptr},
    // PaymentMethod (5900)
    {5900, QX_XML_ADD_RQ, "PaymentMethodAddRq", "PaymentMethodAdd", nullptr},
    {5900, QX_XML_QUERY_RQ, "PaymentMethodQueryRq", nullptr, nullptr},
    {5900, QX_XML_MOD_RQ, "PaymentMethodModRq", "PaymentMethodMod", nullptr},
    {5900, QX_XML_DEL_RQ, "PaymentMethodDelRq", "PaymentMethodDel", nullptr},
    {5900, QX_XML_ADD_RS, "PaymentMethodAddRs", "PaymentMethodRet", nullptr},
    {5900, QX_XML_QUERY_RS, "PaymentMethodQueryRs", "PaymentMethodRet", nullptr},
    {5900, QX_XML_MOD_RS, "PaymentMethodModRs", "", nullptr},
    {5900, QX_XML_DEL_RS, "PaymentMethodDelRs", "", nullptr},
    // SalesRep (6100)
    {6100, QX_XML_ADD_RQ, "SalesRepAddRq", "SalesRepAdd", nullptr},
    {6100, QX_XML_QUERY_RQ, "SalesRepQueryRq", nullptr, nullptr},
    {6100, QX_XML_MOD_RQ, "SalesRepModRq", "SalesRepMod", nullptr},
    {6100, QX_XML_DEL_RQ, "SalesRepDelRq", "SalesRepDel", nullptr},
    {6100, QX_XML_ADD_RS, "SalesRepAddRs", "SalesRepRet", nullptr},
    {6100, QX_XML_QUERY_RS, "SalesRepQueryRs", "SalesRepRet", nullptr},
    {6100, QX_XML_MOD_RS, "SalesRepModRs", "", nullptr},
    {6100, QX_XML_DEL_RS, "SalesRepDelRs", "", nullptr},
    // SalesTaxCode (6300)
    {6300, QX_XML_ADD_RQ, "SalesTaxCodeAddRq", "SalesTaxCodeAdd", nullptr},
    {6300, QX_XML_QUERY_RQ, "SalesTaxCodeQueryRq", nullptr, nullptr},
    {6300, QX_XML_MOD_RQ, "SalesTaxCodeModRq", "SalesTaxCodeMod", nullptr},
    {6300, QX_XML_DEL_RQ, "SalesTaxCodeDelRq", "SalesTaxCodeDel", nullptr},
    {6300, QX_XML_ADD_RS, "SalesTaxCodeAddRs", "SalesTaxCodeRet", nullptr},
    {6300, QX_XML_QUERY_RS, "SalesTaxCodeQueryRs", "SalesTaxCodeRet", nullptr},
    {6300, QX_XML_MOD_RS, "SalesTaxCodeModRs", "", nullptr},
    {6300, QX_XML_DEL_RS, "SalesTaxCodeDelRs", "", nullptr},
    // ShipMethod (6500)
    {6500, QX_XML_ADD_RQ, "ShipMethodAddRq", "ShipMethodAdd", nullptr},
    {6500, QX_XML_QUERY_RQ, "ShipMethodQueryRq", nullptr, nullptr},
    {6500, QX_XML_MOD_RQ, "ShipMethodModRq", "ShipMethodMod", nullptr},
    {6500, QX_XML_DEL_RQ, "ShipMethodDelRq", "ShipMethodDel", nullptr},
    {6500, QX_XML_ADD_RS, "ShipMethodAddRs", "ShipMethodRet", nullptr},
    {6500, QX_XML_QUERY_RS, "ShipMethodQueryRs", "ShipMethodRet", nullptr},
    {6500, QX_XML_MOD_RS, "ShipMethodModRs", "", nullptr},
    {6500, QX_XML_DEL_RS, "ShipMethodDelRs", "", nullptr},
    // StandardTerms (6700)
    {6700, QX_XML_ADD_RQ, "StandardTermsAddRq", "StandardTermsAdd", nullptr},
    {6700, QX_XML_QUERY_RQ, "StandardTermsQueryRq", nullptr, nullptr},
    {6700, QX_XML_MOD_RQ, "StandardTermsModRq", "StandardTermsMod", nullptr},
    {6700, QX_XML_DEL_RQ, "StandardTermsDelRq", "StandardTermsDel", nullptr},
    {6700, QX_XML_ADD_RS, "StandardTermsAddRs", "StandardTermsRet", nullptr},
    {6700, QX_XML_QUERY_RS, "StandardTermsQueryRs", "StandardTermsRet", nullptr},
    {6700, QX_XML_MOD_RS, "StandardTermsModRs", "", nullptr},
    {6700, QX_XML_DEL_RS, "StandardTermsDelRs", "", nullptr},
    // Vendor (6900)
    {6900, QX_XML_ADD_RQ, "VendorAddRq", "VendorAdd", nullptr},
    {6900, QX_XML_QUERY_RQ, "VendorQueryRq", nullptr, nullptr},
    {6900, QX_XML_MOD_RQ, "VendorModRq", "VendorMod", nullptr},
    {6900, QX_XML_DEL_RQ, "VendorDelRq", "VendorDel", nullptr},
    {6900, QX_XML_ADD_RS, "VendorAddRs", "VendorRet", nullptr},
    {6900, QX_XML_QUERY_RS, "VendorQueryRs", "VendorRet", nullptr},
    {6900, QX_XML_MOD_RS, "VendorModRs", "", nullptr},
    {6900, QX_XML_DEL_RS, "VendorDelRs", "", nullptr},
    // VendorType (7100)
    {7100, QX_XML_ADD_RQ, "VendorTypeAddRq", "VendorTypeAdd", nullptr},
    {7100, QX_XML_QUERY_RQ, "VendorTypeQueryRq", nullptr, nullptr},
    {7100, QX_XML_MOD_RQ, "VendorTypeModRq", "VendorTypeMod", nullptr},
    {7100, QX_XML_DEL_RQ, "VendorTypeDelRq", "VendorTypeDel", nullptr},
    {7100, QX_XML_ADD_RS, "VendorTypeAddRs", "VendorTypeRet", nullptr},
    {7100, QX_XML_QUERY_RS, "VendorTypeQueryRs", "VendorTypeRet", nullptr},
    {7100, QX_XML_MOD_RS, "VendorTypeModRs", "", nullptr},
    {7100, QX_XML_DEL_RS, "VendorTypeDelRs", "", nullptr},
    // Item (2900)
    {2900, QX_XML_ADD_RQ, "ItemInventoryAddRq", "ItemInventoryAdd", nullptr},
    {2900, QX_XML_QUERY_RQ, "ItemInventoryQueryRq", nullptr, nullptr},
    {2900, QX_XML_MOD_RQ, "ItemInventoryModRq", "ItemInventoryMod", nullptr},
    {2900, QX_XML_DEL_RQ, "ItemInventoryDelRq", "ItemInventoryDel", nullptr},
    {2900, QX_XML_ADD_RS, "ItemInventoryAddRs", "ItemInventoryRet", nullptr},
    {2900, QX_XML_QUERY_RS, "ItemInventoryQueryRs", "ItemInventoryRet", nullptr},
    {2900, QX_XML_MOD_RS, "ItemInventoryModRs", "", nullptr},
    {2900, QX_XML_DEL_RS, "ItemInventoryDelRs", "", nullptr},
    // ItemAssembly (3000)
    {3000, QX_XML_ADD_RQ, "ItemInventoryAssemblyAddRq", "ItemInventoryAssemblyAdd", nullptr},
    {3000, QX_XML_QUERY_RQ, "ItemInventoryAssemblyQueryRq", nullptr, nullptr},
    {3000, QX_XML_MOD_RQ, "ItemInventoryAssemblyModRq", "ItemInventoryAssemblyMod", nullptr},
    {3000, QX_XML_DEL_RQ, "ItemInventoryAssemblyDelRq", "ItemInventoryAssemblyDel", nullptr},
    {3000, QX_XML_ADD_RS, "ItemInventoryAssemblyAddRs", "ItemInventoryAssemblyRet", nullptr},
    {3000, QX_XML_QUERY_RS, "ItemInventoryAssemblyQueryRs", "ItemInventoryAssemblyRet", nullptr},
    {3000, QX_XML_MOD_RS, "ItemInventoryAssemblyModRs", "", nullptr},
    {3000, QX_XML_DEL_RS, "ItemInventoryAssemblyDelRs", "", nullptr},
    // ItemGroup (3100)
    {3100, QX_XML_ADD_RQ, "ItemGroupAddRq", "ItemGroupAdd", nullptr},
    {3100, QX_XML_QUERY_RQ, "ItemGroupQueryRq", nullptr, nullptr},
    {3100, QX_XML_MOD_RQ, "ItemGroupModRq", "ItemGroupMod", nullptr},
    {3100, QX_XML_DEL_RQ, "ItemGroupDelRq", "ItemGroupDel", nullptr},
    {3100, QX_XML_ADD_RS, "ItemGroupAddRs", "ItemGroupRet", nullptr},
    {3100, QX_XML_QUERY_RS, "ItemGroupQueryRs", "ItemGroupRet", nullptr},
    {3100, QX_XML_MOD_RS, "ItemGroupModRs", "", nullptr},
    {3100, QX_XML_DEL_RS, "ItemGroupDelRs", "", nullptr},
    // ItemGroupLine (3300)
    {3300, QX_XML_QUERY_RQ, "ItemGroupLine", nullptr, nullptr},
    // ItemNonInventory (3500)
    {3500, QX_XML_ADD_RQ, "ItemNonInventoryAddRq", "ItemNonInventoryAdd", nullptr},
    {3500, QX_XML_QUERY_RQ, "ItemNonInventoryQueryRq", nullptr, nullptr},
    {3500, QX_XML_MOD_RQ, "ItemNonInventoryModRq", "ItemNonInventoryMod", nullptr},
    {3500, QX_XML_DEL_RQ, "ItemNonInventoryDelRq", "ItemNonInventoryDel", nullptr},
    {3500, QX_XML_ADD_RS, "ItemNonInventoryAddRs", "ItemNonInventoryRet", nullptr},
    {3500, QX_XML_QUERY_RS, "ItemNonInventoryQueryRs", "ItemNonInventoryRet", nullptr},
    {3500, QX_XML_MOD_RS, "ItemNonInventoryModRs", "", nullptr},
    {3500, QX_XML_DEL_RS, "ItemNonInventoryDelRs", "", nullptr},
    // ItemOtherCharge (3700)
    {3700, QX_XML_ADD_RQ, "ItemOtherChargeAddRq", "ItemOtherChargeAdd", nullptr},
    {3700, QX_XML_QUERY_RQ, "ItemOtherChargeQueryRq", nullptr, nullptr},
    {3700, QX_XML_MOD_RQ, "ItemOtherChargeModRq", "ItemOtherChargeMod", nullptr},
    {3700, QX_XML_DEL_RQ, "ItemOtherChargeDelRq", "ItemOtherChargeDel", nullptr},
    {3700, QX_XML_ADD_RS, "ItemOtherChargeAddRs", "ItemOtherChargeRet", nullptr},
    {3700, QX_XML_QUERY_RS, "ItemOtherChargeQueryRs", "ItemOtherChargeRet", nullptr},
    {3700, QX_XML_MOD_RS, "ItemOtherChargeModRs", "", nullptr},
    {3700, QX_XML_DEL_RS, "ItemOtherChargeDelRs", "", nullptr},
    // ItemPayment (3900)
    {3900, QX_XML_ADD_RQ, "ItemPaymentAddRq", "ItemPaymentAdd", nullptr},
    {3900, QX_XML_QUERY_RQ, "ItemPaymentQueryRq", nullptr, nullptr},
    {3900, QX_XML_MOD_RQ, "ItemPaymentModRq", "ItemPaymentMod", nullptr},
    {3900, QX_XML_DEL_RQ, "ItemPaymentDelRq", "ItemPaymentDel", nullptr},
    {3900, QX_XML_ADD_RS, "ItemPaymentAddRs", "ItemPaymentRet", nullptr},
    {3900, QX_XML_QUERY_RS, "ItemPaymentQueryRs", "ItemPaymentRet", nullptr},
    {3900, QX_XML_MOD_RS, "ItemPaymentModRs", "", nullptr},
    {3900, QX_XML_DEL_RS, "ItemPaymentDelRs", "", nullptr},
    // ItemSalesTax (4100)
    {4100, QX_XML_ADD_RQ, "ItemSalesTaxAddRq", "ItemSalesTaxAdd", nullptr},
    {4100, QX_XML_QUERY_RQ, "ItemSalesTaxQueryRq", nullptr, nullptr},
    {4100, QX_XML_MOD_RQ, "ItemSalesTaxModRq", "ItemSalesTaxMod", nullptr},
    {4100, QX_XML_DEL_RQ, "ItemSalesTaxDelRq", "ItemSalesTaxDel", nullptr},
    {4100, QX_XML_ADD_RS, "ItemSalesTaxAddRs", "ItemSalesTaxRet", nullptr},
    {4100, QX_XML_QUERY_RS, "ItemSalesTaxQueryRs", "ItemSalesTaxRet", nullptr},
    {4100, QX_XML_MOD_RS, "ItemSalesTaxModRs", "", nullptr},
    {4100, QX_XML_DEL_RS, "ItemSalesTaxDelRs", "", nullptr},
    // ItemSalesTaxGroup (4300)
    {4300, QX_XML_ADD_RQ, "ItemSalesTaxGroupAddRq", "ItemSalesTaxGroupAdd", nullptr},
    {4300, QX_XML_QUERY_RQ, "ItemSalesTaxGroupQueryRq", nullptr, nullptr},
    {4300, QX_XML_MOD_RQ, "ItemSalesTaxGroupModRq", "ItemSalesTaxGroupMod", nullptr},
    {4300, QX_XML_DEL_RQ, "ItemSalesTaxGroupDelRq", "ItemSalesTaxGroupDel", nullptr},
    {4300, QX_XML_ADD_RS, "ItemSalesTaxGroupAddRs", "ItemSalesTaxGroupRet", nullptr},
    {4300, QX_XML_QUERY_RS, "ItemSalesTaxGroupQueryRs", "ItemSalesTaxGroupRet", nullptr},
    {4300, QX_XML_MOD_RS, "ItemSalesTaxGroupModRs", "", nullptr},
    {4300, QX_XML_DEL_RS, "ItemSalesTaxGroupDelRs", "", nullptr},
    // ItemSalesTaxGrpLnItm (4500)
    {4500, QX_XML_QUERY_RQ, "ItemSalesTaxRef", nullptr, nullptr},
    // ItemService (4900)
    {4900, QX_XML_ADD_RQ, "ItemServiceAddRq", "ItemServiceAdd", nullptr},
    {4900, QX_XML_QUERY_RQ, "ItemServiceQueryRq", nullptr, nullptr},
    {4900, QX_XML_MOD_RQ, "ItemServiceModRq", "ItemServiceMod", nullptr},
    {4900, QX_XML_DEL_RQ, "ItemServiceDelRq", "ItemServiceDel", nullptr},
    {4900, QX_XML_ADD_RS, "ItemServiceAddRs", "ItemServiceRet", nullptr},
    {4900, QX_XML_QUERY_RS, "ItemServiceQueryRs", "ItemServiceRet", nullptr},
    {4900, QX_XML_MOD_RS, "ItemServiceModRs", "", nullptr},
    {4900, QX_XML_DEL_RS, "ItemServiceDelRs", "", nullptr},
    // ItemDiscount (5100)
    {5100, QX_XML_ADD_RQ, "ItemDiscountAddRq", "ItemDiscountAdd", nullptr},
    {5100, QX_XML_QUERY_RQ, "ItemDiscountQueryRq", nullptr, nullptr},
    {5100, QX_XML_MOD_RQ, "ItemDiscountModRq", "ItemDiscountMod", nullptr},
    {5100, QX_XML_DEL_RQ, "ItemDiscountDelRq", "ItemDiscountDel", nullptr},
    {5100, QX_XML_ADD_RS, "ItemDiscountAddRs", "ItemDiscountRet", nullptr},
    {5100, QX_XML_QUERY_RS, "ItemDiscountQueryRs", "ItemDiscountRet", nullptr},
    {5100, QX_XML_MOD_RS, "ItemDiscountModRs", "", nullptr},
    {5100, QX_XML_DEL_RS, "ItemDiscountDelRs", "", nullptr},
    // ItemSubtotal (5300)
    {5300, QX_XML_ADD_RQ, "ItemSubtotalAddRq", "ItemSubtotalAdd", nullptr},
    {5300, QX_XML_QUERY_RQ, "ItemSubtotalQueryRq", nullptr, nullptr},
    {5300, QX_XML_MOD_RQ, "ItemSubtotalModRq", "ItemSubtotalMod", nullptr},
    {5300, QX_XML_DEL_RQ, "ItemSubtotalDelRq", "ItemSubtotalDel", nullptr},
    {5300, QX_XML_ADD_RS, "ItemSubtotalAddRs", "ItemSubtotalRet", nullptr},
    {5300, QX_XML_QUERY_RS, "ItemSubtotalQueryRs", "ItemSubtotalRet", nullptr},
    {5300, QX_XML_MOD_RS, "ItemSubtotalModRs", "", nullptr},
    {5300, QX_XML_DEL_RS, "ItemSubtotalDelRs", "", nullptr},
    // InvAdjustment (7150)
    {7150, QX_XML_ADD_RQ, "InventoryAdjustmentAddRq", "InventoryAdjustmentAdd", nullptr},
    {7150, QX_XML_ADD_RS, "InventoryAdjustmentAddRs", "InventoryAdjustmentRet", nullptr},
    // InvAdjustmentLine (7200)
    {7200, QX_XML_ADD_RQ, "InventoryAdjustmentLineAddRq", "InventoryAdjustmentLineAdd", nullptr},
    {7200, QX_XML_ADD_RS, "InventoryAdjustmentLineAddRs", "InventoryAdjustmentLineRet", nullptr},
    // CreditMemo (7300)
    {7300, QX_XML_ADD_RQ, "CreditMemoAddRq", "CreditMemoAdd", nullptr},
    {7300, QX_XML_QUERY_RQ, "CreditMemoQueryRq", nullptr, nullptr},
    {7300, QX_XML_MOD_RQ, "CreditMemoModRq", "CreditMemoMod", nullptr},
    {7300, QX_XML_DEL_RQ, "CreditMemoDelRq", "CreditMemoDel", nullptr},
    {7300, QX_XML_ADD_RS, "CreditMemoAddRs", "CreditMemoRet", nullptr},
    {7300, QX_XML_QUERY_RS, "CreditMemoQueryRs", "CreditMemoRet", nullptr},
    {7300, QX_XML_MOD_RS, "CreditMemoModRs", "", nullptr},
    {7300, QX_XML_DEL_RS, "CreditMemoDelRs", "", nullptr},
    // CreditMemoLineItem (7500)
    {7500, QX_XML_ADD_RQ, "CreditMemoLineAddRq", "CreditMemoLineAdd", nullptr},
    {7500, QX_XML_QUERY_RQ, "CreditMemoLineQueryRq", nullptr, nullptr},
    {7500, QX_XML_MOD_RQ, "CreditMemoLineModRq", "CreditMemoLineMod", nullptr},
    {7500, QX_XML_DEL_RQ, "CreditMemoLineDelRq", "CreditMemoLineDel", nullptr},
    {7500, QX_XML_ADD_RS, "CreditMemoLineAddRs", "CreditMemoLineRet", nullptr},
    {7500, QX_XML_QUERY_RS, "CreditMemoLineQueryRs", "CreditMemoLineRet", nullptr},
    {7500, QX_XML_MOD_RS, "CreditMemoLineModRs", "", nullptr},
    {7500, QX_XML_DEL_RS, "CreditMemoLineDelRs", "", nullptr},
    {7500, QX_XML_QUERY_RQ, "CreditMemoLineRet", nullptr, nullptr},
    {7500, QX_XML_QUERY_RQ, "CreditMemoLineGroupRet", nullptr, nullptr},
    // Estimate (7700)
    {7700, QX_XML_ADD_RQ, "EstimateAddRq", "EstimateAdd", nullptr},
    {7700, QX_XML_QUERY_RQ, "EstimateQueryRq", nullptr, nullptr},
    {7700, QX_XML_MOD_RQ, "EstimateModRq", "EstimateMod", nullptr},
    {7700, QX_XML_DEL_RQ, "EstimateDelRq", "EstimateDel", nullptr},
    {7700, QX_XML_ADD_RS, "EstimateAddRs", "EstimateRet", nullptr},
    {7700, QX_XML_QUERY_RS, "EstimateQueryRs", "EstimateRet", nullptr},
    {7700, QX_XML_MOD_RS, "EstimateModRs", "", nullptr},
    {7700, QX_XML_DEL_RS, "EstimateDelRs", "", nullptr},
    // EstimateLineItem (7900)
    {7900, QX_XML_ADD_RQ, "EstimateLineAddRq", "EstimateLineAdd", nullptr},
    {7900, QX_XML_QUERY_RQ, "EstimateLineQueryRq", nullptr, nullptr},
    {7900, QX_XML_MOD_RQ, "EstimateLineModRq", "EstimateLineMod", nullptr},
    {7900, QX_XML_DEL_RQ, "EstimateLineDelRq", "EstimateLineDel", nullptr},
    {7900, QX_XML_ADD_RS, "EstimateLineAddRs", "EstimateLineRet", nullptr},
    {7900, QX_XML_QUERY_RS, "EstimateLineQueryRs", "EstimateLineRet", nullptr},
    {7900, QX_XML_MOD_RS, "EstimateLineModRs", "", nullptr},
    {7900, QX_XML_DEL_RS, "EstimateLineDelRs", "", nullptr},
    {7900, QX_XML_QUERY_RQ, "EstimateLineRet", nullptr, nullptr},
    {7900, QX_XML_QUERY_RQ, "EstimateLineGroupRet", nullptr, nullptr},
    // Invoice (8100)
    {8100, QX_XML_ADD_RQ, "InvoiceAddRq", "InvoiceAdd", nullptr},
    {8100, QX_XML_QUERY_RQ, "InvoiceQueryRq", nullptr, nullptr},
    {8100, QX_XML_MOD_RQ, "InvoiceModRq", "InvoiceMod", nullptr},
    {8100, QX_XML_DEL_RQ, "InvoiceDelRq", "InvoiceDel", nullptr},
    {8100, QX_XML_ADD_RS, "InvoiceAddRs", "InvoiceRet", nullptr},
    {8100, QX_XML_QUERY_RS, "InvoiceQueryRs", "InvoiceRet", nullptr},
    {8100, QX_XML_MOD_RS, "InvoiceModRs", "", nullptr},
    {8100, QX_XML_DEL_RS, "InvoiceDelRs", "", nullptr},
    // InvoiceLineItem (8300)
    {8300, QX_XML_ADD_RQ, "InvoiceLineAddRq", "InvoiceLineAdd", nullptr},
    {8300, QX_XML_QUERY_RQ, "InvoiceLineQueryRq", nullptr, nullptr},
    {8300, QX_XML_MOD_RQ, "InvoiceLineModRq", "InvoiceLineMod", nullptr},
    {8300, QX_XML_DEL_RQ, "InvoiceLineDelRq", "InvoiceLineDel", nullptr},
    {8300, QX_XML_ADD_RS, "InvoiceLineAddRs", "InvoiceLineRet", nullptr},
    {8300, QX_XML_QUERY_RS, "InvoiceLineQueryRs", "InvoiceLineRet", nullptr},
    {8300, QX_XML_MOD_RS, "InvoiceLineModRs", "", nullptr},
    {8300, QX_XML_DEL_RS, "InvoiceLineDelRs", "", nullptr},
    {8300, QX_XML_QUERY_RQ, "InvoiceLineRet", nullptr, nullptr},
    {8300, QX_XML_QUERY_RQ, "InvoiceLineGroupRet", nullptr, nullptr},
    // PurchaseOrder (8500)
    {8500, QX_XML_ADD_RQ, "PurchaseOrderAddRq", "PurchaseOrderAdd", nullptr},
    {8500, QX_XML_QUERY_RQ, "PurchaseOrderQueryRq", nullptr, nullptr},
    {8500, QX_XML_MOD_RQ, "PurchaseOrderModRq", "PurchaseOrderMod", nullptr},
    {8500, QX_XML_DEL_RQ, "PurchaseOrderDelRq", "PurchaseOrderDel", nullptr},
    {8500, QX_XML_ADD_RS, "PurchaseOrderAddRs", "PurchaseOrderRet", nullptr},
    {8500, QX_XML_QUERY_RS, "PurchaseOrderQueryRs", "PurchaseOrderRet", nullptr},
    {8500, QX_XML_MOD_RS, "PurchaseOrderModRs", "", nullptr},
    {8500, QX_XML_DEL_RS, "PurchaseOrderDelRs", "", nullptr},
    // PurchOrderLineItem (8700)
    {8700, QX_XML_ADD_RQ, "PurchaseOrderLineAddRq", "PurchaseOrderLineAdd", nullptr},
    {8700, QX_XML_QUERY_RQ, "PurchaseOrderLineQueryRq", nullptr, nullptr},
    {8700, QX_XML_MOD_RQ, "PurchaseOrderLineModRq", "PurchaseOrderLineMod", nullptr},
    {8700, QX_XML_DEL_RQ, "PurchaseOrderLineDelRq", "PurchaseOrderLineDel", nullptr},
    {8700, QX_XML_ADD_RS, "PurchaseOrderLineAddRs", "PurchaseOrderLineRet", nullptr},
    {8700, QX_XML_QUERY_RS, "PurchaseOrderLineQueryRs", "PurchaseOrderLineRet", nullptr},
    {8700, QX_XML_MOD_RS, "PurchaseOrderLineModRs", "", nullptr},
    {8700, QX_XML_DEL_RS, "PurchaseOrderLineDelRs", "", nullptr},
    {8700, QX_XML_QUERY_RQ, "PurchaseOrderLineRet", nullptr, nullptr},
    {8700, QX_XML_QUERY_RQ, "PurchaseOrderLineGroupRet", nullptr, nullptr},
    // ReceivePayment (8900)
    {8900, QX_XML_ADD_RQ, "ReceivePaymentAddRq", "ReceivePaymentAdd", nullptr},
    {8900, QX_XML_ADD_RS, "ReceivePaymentAddRs", "ReceivePaymentRet", nullptr},
    {0, 0, nullptr, nullptr, nullptr},
};

// Rows are grouped by table, and a row of table id 0 ends the array. Within a table, fields sent
// under their own name come first and rows with an explicit tag follow, so field ids are not
// ascending; rows sharing an aggregate sit together. The names run from the inside out: "ListID",
// "AccountRef", "SalesOrPurchase" places the value at SalesOrPurchase/AccountRef/ListID. A tag
// without an aggregate only renames the element, as field 3032 does with BuildPoint. Flags combine
// by OR: 0x41 is 0x01 + 0x40, always in adds but in modifies only when not empty, while 0x06 puts
// ListID in modifies and deletes.
inline constexpr XmlFieldDef kSvrXmlFieldDefs[] = {
    // Account (1100)
    {1100, 1101, 0x10, "", nullptr, nullptr},  // RecId
    {1100, 1104, 0x10, "", nullptr, nullptr},  // SyncFlags
    {1100, 1105, 0x06, "", nullptr, nullptr},  // ListID
    {1100, 1106, 0x10, "", nullptr, nullptr},  // TimeCreated
    {1100, 1107, 0x10, "", nullptr, nullptr},  // TimeModified
    {1100, 1108, 0x02, "", nullptr, nullptr},  // EditSequence
    {1100, 1109, 0x01, "", nullptr, nullptr},  // Name
    {1100, 1110, 0x10, "", nullptr, nullptr},  // FullName
    {1100, 1111, 0x10, "", nullptr, nullptr},  // ParentRef_RecId
    {1100, 1113, 0x20, "", nullptr, nullptr},  // IsActive
    {1100, 1114, 0x10, "", nullptr, nullptr},  // Sublevel
    {1100, 1115, 0x01, "", nullptr, nullptr},  // AccountType
    {1100, 1116, 0x10, "", nullptr, nullptr},  // DetailAccountType
    {1100, 1117, 0x20, "", nullptr, nullptr},  // AccountNumber
    {1100, 1118, 0x20, "", nullptr, nullptr},  // BankNumber
    {1100, 1119, 0x20, "", nullptr, nullptr},  // Desc
    {1100, 1120, 0x20, "", nullptr, nullptr},  // Balance
    {1100, 1121, 0x10, "", nullptr, nullptr},  // TotalBalance
    {1100, 1112, 0x20, "ListID", "ParentRef", nullptr},  // ParentRef_ListId
    // Class (1300)
    {1300, 1301, 0x10, "", nullptr, nullptr},  // RecId
    {1300, 1304, 0x10, "", nullptr, nullptr},  // SyncFlags
    {1300, 1305, 0x06, "", nullptr, nullptr},  // ListID
    {1300, 1306, 0x10, "", nullptr, nullptr},  // TimeCreated
    {1300, 1307, 0x10, "", nullptr, nullptr},  // TimeModified
    {1300, 1308, 0x02, "", nullptr, nullptr},  // EditSequence
    {1300, 1309, 0x01, "", nullptr, nullptr},  // Name
    {1300, 1310, 0x10, "", nullptr, nullptr},  // FullName
    {1300, 1311, 0x20, "", nullptr, nullptr},  // IsActive
    {1300, 1312, 0x10, "", nullptr, nullptr},  // ParentRef_RecId
    {1300, 1314, 0x10, "", nullptr, nullptr},  // Sublevel
    {1300, 1313, 0x20, "ListID", "ParentRef", nullptr},  // ParentRef_ListId
    // CompanyData (1700)
    {1700, 1701, 0x10, "", nullptr, nullptr},  // RecId
    {1700, 1704, 0x10, "", nullptr, nullptr},  // SyncFlags
    {1700, 1709, 0x10, "", nullptr, nullptr},  // CompanyName
    {1700, 1710, 0x10, "", nullptr, nullptr},  // LegalCompanyName
    {1700, 1732, 0x10, "", nullptr, nullptr},  // Phone
    {1700, 1733, 0x10, "", nullptr, nullptr},  // Fax
    {1700, 1734, 0x10, "", nullptr, nullptr},  // Email
    {1700, 1735, 0x10, "", nullptr, nullptr},  // CompanyWebSite
    {1700, 1711, 0x10, "Addr1", "Address", nullptr},  // Address_Addr1
    {1700, 1712, 0x10, "Addr2", "Address", nullptr},  // Address_Addr2
    {1700, 1713, 0x10, "Addr3", "Address", nullptr},  // Address_Addr3
    {1700, 1714, 0x10, "City", "Address", nullptr},  // Address_City
    {1700, 1715, 0x10, "State", "Address", nullptr},  // Address_State
    {1700, 1716, 0x10, "PostalCode", "Address", nullptr},  // Address_Postal
    {1700, 1717, 0x10, "Country", "Address", nullptr},  // Address_Country
    {1700, 1718, 0x10, "Addr1", "LegalAddress", nullptr},  // LegalAddress_Addr1
    {1700, 1719, 0x10, "Addr2", "LegalAddress", nullptr},  // LegalAddress_Addr2
    {1700, 1720, 0x10, "Addr3", "LegalAddress", nullptr},  // LegalAddress_Addr3
    {1700, 1721, 0x10, "City", "LegalAddress", nullptr},  // LegalAddress_City
    {1700, 1722, 0x10, "State", "LegalAddress", nullptr},  // LegalAddress_State
    {1700, 1723, 0x10, "PostalCode", "LegalAddress", nullptr},  // LegalAddress_Postal
    {1700, 1724, 0x10, "Country", "LegalAddress", nullptr},  // LegalAddress_Country
    {1700, 1725, 0x10, "Addr1", "CompanyAddressForCustomer", nullptr},  // CustAddress_Addr1
    {1700, 1726, 0x10, "Addr2", "CompanyAddressForCustomer", nullptr},  // CustAddress_Addr2
    {1700, 1727, 0x10, "Addr3", "CompanyAddressForCustomer", nullptr},  // CustAddress_Addr3
    {1700, 1728, 0x10, "City", "CompanyAddressForCustomer", nullptr},  // CustAddress_City
    {1700, 1729, 0x10, "State", "CompanyAddressForCustomer", nullptr},  // CustAddress_State
    {1700, 1730, 0x10, "PostalCode", "CompanyAddressForCustomer", nullptr},  // CustAddress_Postal
    {1700, 1731, 0x10, "Country", "CompanyAddressForCustomer", nullptr},  // CustAddress_Country
    // Customer (1900)
    {1900, 1901, 0x10, "", nullptr, nullptr},  // RecId
    {1900, 1904, 0x10, "", nullptr, nullptr},  // SyncFlags
    {1900, 1905, 0x06, "", nullptr, nullptr},  // ListID
    {1900, 1906, 0x10, "", nullptr, nullptr},  // TimeCreated
    {1900, 1907, 0x10, "", nullptr, nullptr},  // TimeModified
    {1900, 1908, 0x02, "", nullptr, nullptr},  // EditSequence
    {1900, 1909, 0x41, "", nullptr, nullptr},  // Name
    {1900, 1910, 0x10, "", nullptr, nullptr},  // FullName
    {1900, 1911, 0x20, "", nullptr, nullptr},  // IsActive
    {1900, 1912, 0x10, "", nullptr, nullptr},  // ParentRef_RecId
    {1900, 1914, 0x10, "", nullptr, nullptr},  // Sublevel
    {1900, 1915, 0x60, "", nullptr, nullptr},  // CompanyName
    {1900, 1916, 0x60, "", nullptr, nullptr},  // Salutation
    {1900, 1917, 0x60, "", nullptr, nullptr},  // FirstName
    {1900, 1918, 0x60, "", nullptr, nullptr},  // MiddleName
    {1900, 1919, 0x60, "", nullptr, nullptr},  // LastName
    {1900, 1934, 0x60, "", nullptr, nullptr},  // Phone
    {1900, 1937, 0x60, "", nullptr, nullptr},  // AltPhone
    {1900, 1938, 0x60, "", nullptr, nullptr},  // Fax
    {1900, 1939, 0x60, "", nullptr, nullptr},  // Email
    {1900, 1940, 0x60, "", nullptr, nullptr},  // Contact
    {1900, 1941, 0x60, "", nullptr, nullptr},  // AltContact
    {1900, 1942, 0x10, "", nullptr, nullptr},  // CustomerTypeRef_RecId
    {1900, 1944, 0x10, "", nullptr, nullptr},  // TermsRef_RecId
    {1900, 1946, 0x10, "", nullptr, nullptr},  // SalesRepRef_RecId
    {1900, 1964, 0x10, "", nullptr, nullptr},  // JobTypeRef_RecId
    {1900, 1952, 0x10, "", nullptr, nullptr},  // SalesTaxCodeRef_RecId
    {1900, 1954, 0x10, "", nullptr, nullptr},  // ItemSalesTaxRef_RecId
    {1900, 1948, 0x10, "", nullptr, nullptr},  // Balance
    {1900, 1951, 0x10, "", nullptr, nullptr},  // TotalBalance
    {1900, 1956, 0x20, "", nullptr, nullptr},  // ResaleNumber
    {1900, 1957, 0x60, "", nullptr, nullptr},  // AccountNumber
    {1900, 1958, 0x20, "", nullptr, nullptr},  // CreditLimit
    {1900, 1959, 0x20, "", nullptr, nullptr},  // JobStatus
    {1900, 1960, 0x20, "", nullptr, nullptr},  // JobStartDate
    {1900, 1961, 0x20, "", nullptr, nullptr},  // JobProjectedEndDate
    {1900, 1962, 0x20, "", nullptr, nullptr},  // JobEndDate
    {1900, 1963, 0x20, "", nullptr, nullptr},  // JobDesc
    {1900, 1966, 0x10, "", nullptr, nullptr},  // Notes
    {1900, 1913, 0x20, "ListID", "ParentRef", nullptr},  // ParentRef_ListId
    {1900, 1920, 0x60, "Addr1", "BillAddress", nullptr},  // BillAddress_Addr1
    {1900, 1921, 0x60, "Addr2", "BillAddress", nullptr},  // BillAddress_Addr2
    {1900, 1922, 0x60, "Addr3", "BillAddress", nullptr},  // BillAddress_Addr3
    {1900, 1923, 0x60, "City", "BillAddress", nullptr},  // BillAddress_City
    {1900, 1924, 0x60, "State", "BillAddress", nullptr},  // BillAddress_State
    {1900, 1925, 0x60, "PostalCode", "BillAddress", nullptr},  // BillAddress_Postal
    {1900, 1926, 0x60, "Country", "BillAddress", nullptr},  // BillAddress_Country
    {1900, 1927, 0x60, "Addr1", "ShipAddress", nullptr},  // ShipAddress_Addr1
    {1900, 1928, 0x60, "Addr2", "ShipAddress", nullptr},  // ShipAddress_Addr2
    {1900, 1929, 0x60, "Addr3", "ShipAddress", nullptr},  // ShipAddress_Addr3
    {1900, 1930, 0x60, "City", "ShipAddress", nullptr},  // ShipAddress_City
    {1900, 1931, 0x60, "State", "ShipAddress", nullptr},  // ShipAddress_State
    {1900, 1932, 0x60, "PostalCode", "ShipAddress", nullptr},  // ShipAddress_Postal
    {1900, 1933, 0x60, "Country", "ShipAddress", nullptr},  // ShipAddress_Country
    {1900, 1943, 0x20, "ListID", "CustomerTypeRef", nullptr},  // CustomerTypeRef_ListId
    {1900, 1945, 0x20, "ListID", "TermsRef", nullptr},  // TermsRef_ListId
    {1900, 1947, 0x20, "ListID", "SalesRepRef", nullptr},  // SalesRepRef_ListId
    {1900, 1965, 0x20, "ListID", "JobTypeRef", nullptr},  // JobTypeRef_ListId
    {1900, 1953, 0x20, "ListID", "SalesTaxCodeRef", nullptr},  // SalesTaxCodeRef_ListId
    {1900, 1955, 0x20, "ListID", "ItemSalesTaxRef", nullptr},  // ItemSalesTaxRef_ListId
    // CustomerMessage (2100)
    {2100, 2101, 0x10, "", nullptr, nullptr},  // RecId
    {2100, 2104, 0x10, "", nullptr, nullptr},  // SyncFlags
    {2100, 2105, 0x06, "", nullptr, nullptr},  // ListID
    {2100, 2106, 0x10, "", nullptr, nullptr},  // TimeCreated
    {2100, 2107, 0x10, "", nullptr, nullptr},  // TimeModified
    {2100, 2108, 0x02, "", nullptr, nullptr},  // EditSequence
    {2100, 2109, 0x01, "", nullptr, nullptr},  // Name
    {2100, 2110, 0x20, "", nullptr, nullptr},  // IsActive
    // CustomerType (2300)
    {2300, 2301, 0x10, "", nullptr, nullptr},  // RecId
    {2300, 2304, 0x10, "", nullptr, nullptr},  // SyncFlags
    {2300, 2305, 0x06, "", nullptr, nullptr},  // ListID
    {2300, 2306, 0x10, "", nullptr, nullptr},  // TimeCreated
    {2300, 2307, 0x10, "", nullptr, nullptr},  // TimeModified
    {2300, 2308, 0x02, "", nullptr, nullptr},  // EditSequence
    {2300, 2309, 0x01, "", nullptr, nullptr},  // Name
    {2300, 2310, 0x10, "", nullptr, nullptr},  // FullName
    {2300, 2311, 0x20, "", nullptr, nullptr},  // IsActive
    {2300, 2312, 0x10, "", nullptr, nullptr},  // ParentRef_RecId
    {2300, 2314, 0x10, "", nullptr, nullptr},  // Sublevel
    {2300, 2313, 0x20, "ListID", "ParentRef", nullptr},  // ParentRef_ListId
    // DateDrivenTerms (2500)
    {2500, 2501, 0x10, "", nullptr, nullptr},  // RecId
    {2500, 2504, 0x10, "", nullptr, nullptr},  // SyncFlags
    {2500, 2505, 0x06, "", nullptr, nullptr},  // ListID
    {2500, 2506, 0x10, "", nullptr, nullptr},  // TimeCreated
    {2500, 2507, 0x10, "", nullptr, nullptr},  // TimeModified
    {2500, 2508, 0x02, "", nullptr, nullptr},  // EditSequence
    {2500, 2509, 0x01, "", nullptr, nullptr},  // Name
    {2500, 2510, 0x20, "", nullptr, nullptr},  // IsActive
    {2500, 2511, 0x01, "", nullptr, nullptr},  // DayOfMonthDue
    {2500, 2512, 0x20, "", nullptr, nullptr},  // DueNextMonthDays
    {2500, 2513, 0x20, "", nullptr, nullptr},  // DiscountDayOfMonth
    {2500, 2514, 0x20, "", nullptr, nullptr},  // DiscountPct
    // JobType (5500)
    {5500, 5501, 0x10, "", nullptr, nullptr},  // RecId
    {5500, 5504, 0x10, "", nullptr, nullptr},  // SyncFlags
    {5500, 5505, 0x06, "", nullptr, nullptr},  // ListID
    {5500, 5506, 0x10, "", nullptr, nullptr},  // TimeCreated
    {5500, 5507, 0x10, "", nullptr, nullptr},  // TimeModified
    {5500, 5508, 0x02, "", nullptr, nullptr},  // EditSequence
    {5500, 5509, 0x01, "", nullptr, nullptr},  // Name
    {5500, 5510, 0x10, "", nullptr, nullptr},  // FullName
    {5500, 5511, 0x20, "", nullptr, nullptr},  // IsActive
    {5500, 5512, 0x10, "", nullptr, nullptr},  // ParentRef_RecId
    {5500, 5514, 0x10, "", nullptr, nullptr},  // Sublevel
    {5500, 5513, 0x20, "ListID", "ParentRef", nullptr},  // ParentRef_ListId
    // PaymentMethod (5900)
    {5900, 5901, 0x10, "", nullptr, nullptr},  // RecId
    {5900, 5904, 0x10, "", nullptr, nullptr},  // SyncFlags
    {5900, 5905, 0x06, "", nullptr, nullptr},  // ListID
    {5900, 5906, 0x10, "", nullptr, nullptr},  // TimeCreated
    {5900, 5907, 0x10, "", nullptr, nullptr},  // TimeModified
    {5900, 5908, 0x02, "", nullptr, nullptr},  // EditSequence
    {5900, 5909, 0x01, "", nullptr, nullptr},  // Name
    {5900, 5910, 0x20, "", nullptr, nullptr},  // IsActive
    // SalesRep (6100)
    {6100, 6101, 0x10, "", nullptr, nullptr},  // RecId
    {6100, 6104, 0x10, "", nullptr, nullptr},  // SyncFlags
    {6100, 6105, 0x06, "", nullptr, nullptr},  // ListID
    {6100, 6106, 0x10, "", nullptr, nullptr},  // TimeCreated
    {6100, 6107, 0x10, "", nullptr, nullptr},  // TimeModified
    {6100, 6108, 0x02, "", nullptr, nullptr},  // EditSequence
    {6100, 6109, 0x01, "", nullptr, nullptr},  // Initial
    {6100, 6111, 0x20, "", nullptr, nullptr},  // IsActive
    {6100, 6112, 0x10, "", nullptr, nullptr},  // SalesRepEntityRef_RecId
    {6100, 6113, 0x01, "ListID", "SalesRepEntityRef", nullptr},  // SalesRepEntityRef_ListId
    {6100, 6110, 0x01, "FullName", "SalesRepEntityRef", nullptr},  // FullName
    // SalesTaxCode (6300)
    {6300, 6301, 0x10, "", nullptr, nullptr},  // RecId
    {6300, 6304, 0x10, "", nullptr, nullptr},  // SyncFlags
    {6300, 6305, 0x06, "", nullptr, nullptr},  // ListID
    {6300, 6306, 0x10, "", nullptr, nullptr},  // TimeCreated
    {6300, 6307, 0x10, "", nullptr, nullptr},  // TimeModified
    {6300, 6308, 0x02, "", nullptr, nullptr},  // EditSequence
    {6300, 6309, 0x01, "", nullptr, nullptr},  // Name
    {6300, 6310, 0x20, "", nullptr, nullptr},  // IsActive
    {6300, 6311, 0x01, "", nullptr, nullptr},  // IsTaxable
    {6300, 6312, 0x20, "", nullptr, nullptr},  // Desc
    // ShipMethod (6500)
    {6500, 6501, 0x10, "", nullptr, nullptr},  // RecId
    {6500, 6504, 0x10, "", nullptr, nullptr},  // SyncFlags
    {6500, 6505, 0x06, "", nullptr, nullptr},  // ListID
    {6500, 6506, 0x10, "", nullptr, nullptr},  // TimeCreated
    {6500, 6507, 0x10, "", nullptr, nullptr},  // TimeModified
    {6500, 6508, 0x02, "", nullptr, nullptr},  // EditSequence
    {6500, 6509, 0x01, "", nullptr, nullptr},  // Name
    {6500, 6510, 0x20, "", nullptr, nullptr},  // IsActive
    // StandardTerms (6700)
    {6700, 6701, 0x10, "", nullptr, nullptr},  // RecId
    {6700, 6704, 0x10, "", nullptr, nullptr},  // SyncFlags
    {6700, 6705, 0x06, "", nullptr, nullptr},  // ListID
    {6700, 6706, 0x10, "", nullptr, nullptr},  // TimeCreated
    {6700, 6707, 0x10, "", nullptr, nullptr},  // TimeModified
    {6700, 6708, 0x02, "", nullptr, nullptr},  // EditSequence
    {6700, 6709, 0x01, "", nullptr, nullptr},  // Name
    {6700, 6710, 0x20, "", nullptr, nullptr},  // IsActive
    {6700, 6711, 0x20, "", nullptr, nullptr},  // StdDueDays
    {6700, 6712, 0x20, "", nullptr, nullptr},  // StdDiscountDays
    {6700, 6713, 0x20, "", nullptr, nullptr},  // DiscountPct
    // Vendor (6900)
    {6900, 6901, 0x10, "", nullptr, nullptr},  // RecId
    {6900, 6904, 0x10, "", nullptr, nullptr},  // SyncFlags
    {6900, 6905, 0x06, "", nullptr, nullptr},  // ListID
    {6900, 6906, 0x10, "", nullptr, nullptr},  // TimeCreated
    {6900, 6907, 0x10, "", nullptr, nullptr},  // TimeModified
    {6900, 6908, 0x02, "", nullptr, nullptr},  // EditSequence
    {6900, 6909, 0x41, "", nullptr, nullptr},  // Name
    {6900, 6910, 0x20, "", nullptr, nullptr},  // IsActive
    {6900, 6911, 0x60, "", nullptr, nullptr},  // CompanyName
    {6900, 6912, 0x60, "", nullptr, nullptr},  // Salutation
    {6900, 6913, 0x60, "", nullptr, nullptr},  // FirstName
    {6900, 6914, 0x60, "", nullptr, nullptr},  // MiddleName
    {6900, 6915, 0x60, "", nullptr, nullptr},  // LastName
    {6900, 6923, 0x60, "", nullptr, nullptr},  // Phone
    {6900, 6926, 0x60, "", nullptr, nullptr},  // AltPhone
    {6900, 6927, 0x60, "", nullptr, nullptr},  // Fax
    {6900, 6928, 0x60, "", nullptr, nullptr},  // Email
    {6900, 6929, 0x60, "", nullptr, nullptr},  // Contact
    {6900, 6930, 0x60, "", nullptr, nullptr},  // AltContact
    {6900, 6931, 0x60, "", nullptr, nullptr},  // NameOnCheck
    {6900, 6932, 0x10, "", nullptr, nullptr},  // Notes
    {6900, 6933, 0x60, "", nullptr, nullptr},  // AccountNumber
    {6900, 6934, 0x10, "", nullptr, nullptr},  // VendorTypeRef_RecId
    {6900, 6936, 0x10, "", nullptr, nullptr},  // VendorTermsRef_RecId
    {6900, 6938, 0x20, "", nullptr, nullptr},  // CreditLimit
    {6900, 6939, 0x20, "", nullptr, nullptr},  // VendorTaxIdent
    {6900, 6940, 0x20, "", nullptr, nullptr},  // IsVendorEligibleFor1099
    {6900, 6941, 0x10, "", nullptr, nullptr},  // Balance
    {6900, 6916, 0x60, "Addr1", "VendorAddress", nullptr},  // Address_Addr1
    {6900, 6917, 0x60, "Addr2", "VendorAddress", nullptr},  // Address_Addr2
    {6900, 6918, 0x60, "Addr3", "VendorAddress", nullptr},  // Address_Addr3
    {6900, 6919, 0x60, "City", "VendorAddress", nullptr},  // Address_City
    {6900, 6920, 0x60, "State", "VendorAddress", nullptr},  // Address_State
    {6900, 6921, 0x60, "PostalCode", "VendorAddress", nullptr},  // Address_Postal
    {6900, 6922, 0x60, "Country", "VendorAddress", nullptr},  // Address_Country
    {6900, 6935, 0x20, "ListID", "VendorTypeRef", nullptr},  // VendorTypeRef_ListId
    {6900, 6937, 0x20, "ListID", "TermsRef", nullptr},  // VendorTermsRef_ListId
    // VendorType (7100)
    {7100, 7101, 0x10, "", nullptr, nullptr},  // RecId
    {7100, 7104, 0x10, "", nullptr, nullptr},  // SyncFlags
    {7100, 7105, 0x06, "", nullptr, nullptr},  // ListID
    {7100, 7106, 0x10, "", nullptr, nullptr},  // TimeCreated
    {7100, 7107, 0x10, "", nullptr, nullptr},  // TimeModified
    {7100, 7108, 0x02, "", nullptr, nullptr},  // EditSequence
    {7100, 7109, 0x01, "", nullptr, nullptr},  // Name
    {7100, 7110, 0x10, "", nullptr, nullptr},  // FullName
    {7100, 7111, 0x20, "", nullptr, nullptr},  // IsActive
    {7100, 7113, 0x10, "", nullptr, nullptr},  // ParentRef_RecId
    {7100, 7115, 0x10, "", nullptr, nullptr},  // Sublevel
    {7100, 7114, 0x20, "ListID", "ParentRef", nullptr},  // ParentRef_ListId
    // Item (2900)
    {2900, 2901, 0x10, "", nullptr, nullptr},  // RecId
    {2900, 2904, 0x10, "", nullptr, nullptr},  // SyncFlags
    {2900, 2905, 0x06, "", nullptr, nullptr},  // ListID
    {2900, 2906, 0x10, "", nullptr, nullptr},  // TimeCreated
    {2900, 2907, 0x10, "", nullptr, nullptr},  // TimeModified
    {2900, 2908, 0x02, "", nullptr, nullptr},  // EditSequence
    {2900, 2909, 0x10, "", nullptr, nullptr},  // Barcode
    {2900, 2910, 0x41, "", nullptr, nullptr},  // Name
    {2900, 2911, 0x10, "", nullptr, nullptr},  // FullName
    {2900, 2912, 0x20, "", nullptr, nullptr},  // IsActive
    {2900, 2913, 0x10, "", nullptr, nullptr},  // ParentRef_RecId
    {2900, 2915, 0x10, "", nullptr, nullptr},  // Sublevel
    {2900, 2916, 0x10, "", nullptr, nullptr},  // SalesTaxCodeRef_RecId
    {2900, 2920, 0x60, "", nullptr, nullptr},  // SalesDesc
    {2900, 2921, 0x60, "", nullptr, nullptr},  // SalesPrice
    {2900, 2922, 0x10, "", nullptr, nullptr},  // IncomeAccountRef_RecId
    {2900, 2924, 0x60, "", nullptr, nullptr},  // PurchaseDesc
    {2900, 2925, 0x60, "", nullptr, nullptr},  // PurchaseCost
    {2900, 2926, 0x10, "", nullptr, nullptr},  // COGSAccount_RecId
    {2900, 2928, 0x10, "", nullptr, nullptr},  // PrefVendorRef_RecId
    {2900, 2930, 0x10, "", nullptr, nullptr},  // AssetAccountRef_RecId
    {2900, 2932, 0x20, "", nullptr, nullptr},  // ReorderPoint
    {2900, 2933, 0x10, "", nullptr, nullptr},  // QuantityOnHand
    {2900, 2934, 0x10, "", nullptr, nullptr},  // AverageCost
    {2900, 2935, 0x10, "", nullptr, nullptr},  // QuantityOnOrder
    {2900, 2936, 0x10, "", nullptr, nullptr},  // TotalValue
    {2900, 2937, 0x10, "", nullptr, nullptr},  // InventoryDate
    {2900, 2914, 0x20, "ListID", "ParentRef", nullptr},  // ParentRef_ListId
    {2900, 2917, 0x20, "ListID", "SalesTaxCodeRef", nullptr},  // SalesTaxCodeRef_ListId
    {2900, 2923, 0x01, "ListID", "IncomeAccountRef", nullptr},  // IncomeAccountRef_ListId
    {2900, 2927, 0x01, "ListID", "COGSAccountRef", nullptr},  // COGSAccount_ListId
    {2900, 2929, 0x20, "ListID", "PrefVendorRef", nullptr},  // PrefVendorRef_ListId
    {2900, 2931, 0x01, "ListID", "AssetAccountRef", nullptr},  // AssetAccountRef_ListId
    // ItemAssembly (3000)
    {3000, 3001, 0x10, "", nullptr, nullptr},  // RecId
    {3000, 3004, 0x10, "", nullptr, nullptr},  // SyncFlags
    {3000, 3005, 0x06, "", nullptr, nullptr},  // ListID
    {3000, 3006, 0x10, "", nullptr, nullptr},  // TimeCreated
    {3000, 3007, 0x10, "", nullptr, nullptr},  // TimeModified
    {3000, 3008, 0x02, "", nullptr, nullptr},  // EditSequence
    {3000, 3009, 0x10, "", nullptr, nullptr},  // Barcode
    {3000, 3010, 0x41, "", nullptr, nullptr},  // Name
    {3000, 3011, 0x10, "", nullptr, nullptr},  // FullName
    {3000, 3012, 0x20, "", nullptr, nullptr},  // IsActive
    {3000, 3013, 0x10, "", nullptr, nullptr},  // ParentRef_RecId
    {3000, 3015, 0x10, "", nullptr, nullptr},  // Sublevel
    {3000, 3016, 0x10, "", nullptr, nullptr},  // SalesTaxCodeRef_RecId
    {3000, 3020, 0x60, "", nullptr, nullptr},  // SalesDesc
    {3000, 3021, 0x60, "", nullptr, nullptr},  // SalesPrice
    {3000, 3022, 0x10, "", nullptr, nullptr},  // IncomeAccountRef_RecId
    {3000, 3024, 0x60, "", nullptr, nullptr},  // PurchaseDesc
    {3000, 3025, 0x60, "", nullptr, nullptr},  // PurchaseCost
    {3000, 3026, 0x10, "", nullptr, nullptr},  // COGSAccount_RecId
    {3000, 3028, 0x10, "", nullptr, nullptr},  // PrefVendorRef_RecId
    {3000, 3030, 0x10, "", nullptr, nullptr},  // AssetAccountRef_RecId
    {3000, 3033, 0x10, "", nullptr, nullptr},  // QuantityOnHand
    {3000, 3034, 0x10, "", nullptr, nullptr},  // AverageCost
    {3000, 3035, 0x10, "", nullptr, nullptr},  // QuantityOnOrder
    {3000, 3036, 0x10, "", nullptr, nullptr},  // TotalValue
    {3000, 3037, 0x10, "", nullptr, nullptr},  // InventoryDate
    {3000, 3014, 0x20, "ListID", "ParentRef", nullptr},  // ParentRef_ListId
    {3000, 3017, 0x20, "ListID", "SalesTaxCodeRef", nullptr},  // SalesTaxCodeRef_ListId
    {3000, 3023, 0x01, "ListID", "IncomeAccountRef", nullptr},  // IncomeAccountRef_ListId
    {3000, 3027, 0x01, "ListID", "COGSAccountRef", nullptr},  // COGSAccount_ListId
    {3000, 3029, 0x20, "ListID", "PrefVendorRef", nullptr},  // PrefVendorRef_ListId
    {3000, 3031, 0x01, "ListID", "AssetAccountRef", nullptr},  // AssetAccountRef_ListId
    {3000, 3032, 0x20, "BuildPoint", nullptr, nullptr},  // ReorderPoint
    // ItemGroup (3100)
    {3100, 3101, 0x10, "", nullptr, nullptr},  // RecId
    {3100, 3104, 0x10, "", nullptr, nullptr},  // SyncFlags
    {3100, 3105, 0x06, "", nullptr, nullptr},  // ListID
    {3100, 3106, 0x10, "", nullptr, nullptr},  // TimeCreated
    {3100, 3107, 0x10, "", nullptr, nullptr},  // TimeModified
    {3100, 3108, 0x02, "", nullptr, nullptr},  // EditSequence
    {3100, 3109, 0x01, "", nullptr, nullptr},  // Name
    {3100, 3110, 0x20, "", nullptr, nullptr},  // Desc
    {3100, 3111, 0x20, "", nullptr, nullptr},  // IsPrintItemsInGroup
    {3100, 3113, 0x20, "", nullptr, nullptr},  // IsActive
    // ItemGroupLine (3300)
    {3300, 3301, 0x10, "", nullptr, nullptr},  // RecId
    {3300, 3304, 0x10, "", nullptr, nullptr},  // SyncFlags
    {3300, 3305, 0x10, "", nullptr, nullptr},  // HeaderRef_RecId
    {3300, 3311, 0x10, "", nullptr, nullptr},  // HeaderRef_ListId
    {3300, 3309, 0x10, "", nullptr, nullptr},  // ItemRef_RecId
    {3300, 3312, 0x01, "", nullptr, nullptr},  // Quantity
    {3300, 3310, 0x01, "ListID", "ItemRef", nullptr},  // ItemRef_ListId
    // ItemNonInventory (3500)
    {3500, 3501, 0x10, "", nullptr, nullptr},  // RecId
    {3500, 3504, 0x10, "", nullptr, nullptr},  // SyncFlags
    {3500, 3505, 0x06, "", nullptr, nullptr},  // ListID
    {3500, 3506, 0x10, "", nullptr, nullptr},  // TimeCreated
    {3500, 3507, 0x10, "", nullptr, nullptr},  // TimeModified
    {3500, 3508, 0x02, "", nullptr, nullptr},  // EditSequence
    {3500, 3509, 0x10, "", nullptr, nullptr},  // Barcode
    {3500, 3510, 0x41, "", nullptr, nullptr},  // Name
    {3500, 3511, 0x10, "", nullptr, nullptr},  // FullName
    {3500, 3512, 0x20, "", nullptr, nullptr},  // IsActive
    {3500, 3513, 0x10, "", nullptr, nullptr},  // ParentRef_RecId
    {3500, 3515, 0x10, "", nullptr, nullptr},  // Sublevel
    {3500, 3516, 0x10, "", nullptr, nullptr},  // SalesTaxCodeRef_RecId
    {3500, 3520, 0x10, "", nullptr, nullptr},  // SalesOrAndPurchase
    {3500, 3522, 0x10, "", nullptr, nullptr},  // PriceOrPercent
    {3500, 3525, 0x10, "", nullptr, nullptr},  // AccountRef_RecId
    {3500, 3529, 0x10, "", nullptr, nullptr},  // IncomeAccountRef_RecId
    {3500, 3533, 0x10, "", nullptr, nullptr},  // ExpenseAccountRef_RecId
    {3500, 3535, 0x10, "", nullptr, nullptr},  // PrefVendorRef_RecId
    {3500, 3514, 0x20, "ListID", "ParentRef", nullptr},  // ParentRef_ListId
    {3500, 3517, 0x20, "ListID", "SalesTaxCodeRef", nullptr},  // SalesTaxCodeRef_ListId
    {3500, 3521, 0x60, "Desc", "SalesOrPurchase", nullptr},  // Desc
    {3500, 3523, 0x60, "Price", "SalesOrPurchase", nullptr},  // Price
    {3500, 3524, 0x60, "PricePercent", "SalesOrPurchase", nullptr},  // PricePercent
    {3500, 3526, 0x20, "ListID", "AccountRef", "SalesOrPurchase"},  // AccountRef_ListId
    {3500, 3527, 0x60, "SalesDesc", "SalesAndPurchase", nullptr},  // SalesDesc
    {3500, 3528, 0x60, "SalesPrice", "SalesAndPurchase", nullptr},  // SalesPrice
    {3500, 3530, 0x20, "ListID", "IncomeAccountRef", "SalesAndPurchase"},  // IncomeAccountRef_ListId
    {3500, 3531, 0x60, "PurchaseDesc", "SalesAndPurchase", nullptr},  // PurchaseDesc
    {3500, 3532, 0x60, "PurchaseCost", "SalesAndPurchase", nullptr},  // PurchaseCost
    {3500, 3534, 0x20, "ListID", "ExpenseAccountRef", "SalesAndPurchase"},  // ExpenseAccountRef_ListId
    {3500, 3536, 0x20, "ListID", "PrefVendorRef", "SalesAndPurchase"},  // PrefVendorRef_ListId
    // ItemOtherCharge (3700)
    {3700, 3701, 0x10, "", nullptr, nullptr},  // RecId
    {3700, 3704, 0x10, "", nullptr, nullptr},  // SyncFlags
    {3700, 3705, 0x06, "", nullptr, nullptr},  // ListID
    {3700, 3706, 0x10, "", nullptr, nullptr},  // TimeCreated
    {3700, 3707, 0x10, "", nullptr, nullptr},  // TimeModified
    {3700, 3708, 0x02, "", nullptr, nullptr},  // EditSequence
    {3700, 3709, 0x01, "", nullptr, nullptr},  // Name
    {3700, 3710, 0x10, "", nullptr, nullptr},  // FullName
    {3700, 3711, 0x20, "", nullptr, nullptr},  // IsActive
    {3700, 3712, 0x10, "", nullptr, nullptr},  // ParentRef_RecId
    {3700, 3714, 0x10, "", nullptr, nullptr},  // Sublevel
    {3700, 3715, 0x10, "", nullptr, nullptr},  // SalesTaxCodeRef_RecId
    {3700, 3719, 0x10, "", nullptr, nullptr},  // SalesOrAndPurchase
    {3700, 3721, 0x10, "", nullptr, nullptr},  // PriceOrPercent
    {3700, 3724, 0x10, "", nullptr, nullptr},  // AccountRef_RecId
    {3700, 3728, 0x10, "", nullptr, nullptr},  // IncomeAccountRef_RecId
    {3700, 3732, 0x10, "", nullptr, nullptr},  // ExpenseAccountRef_RecId
    {3700, 3734, 0x10, "", nullptr, nullptr},  // PrefVendorRef_RecId
    {3700, 3713, 0x20, "ListID", "ParentRef", nullptr},  // ParentRef_ListId
    {3700, 3716, 0x20, "ListID", "SalesTaxCodeRef", nullptr},  // SalesTaxCodeRef_ListId
    {3700, 3720, 0x20, "Desc", "SalesOrPurchase", nullptr},  // Desc
    {3700, 3722, 0x20, "Price", "SalesOrPurchase", nullptr},  // Price
    {3700, 3723, 0x20, "PricePercent", "SalesOrPurchase", nullptr},  // PricePercent
    {3700, 3725, 0x20, "ListID", "AccountRef", "SalesOrPurchase"},  // AccountRef_ListId
    {3700, 3726, 0x20, "SalesDesc", "SalesAndPurchase", nullptr},  // SalesDesc
    {3700, 3727, 0x20, "SalesPrice", "SalesAndPurchase", nullptr},  // SalesPrice
    {3700, 3729, 0x20, "ListID", "IncomeAccountRef", "SalesAndPurchase"},  // IncomeAccountRef_ListId
    {3700, 3730, 0x20, "PurchaseDesc", "SalesAndPurchase", nullptr},  // PurchaseDesc
    {3700, 3731, 0x20, "PurchaseCost", "SalesAndPurchase", nullptr},  // PurchaseCost
    {3700, 3733, 0x20, "ListID", "ExpenseAccountRef", "SalesAndPurchase"},  // ExpenseAccountRef_ListId
    {3700, 3735, 0x20, "ListID", "PrefVendorRef", "SalesAndPurchase"},  // PrefVendorRef_ListId
    // ItemPayment (3900)
    {3900, 3901, 0x10, "", nullptr, nullptr},  // RecId
    {3900, 3904, 0x10, "", nullptr, nullptr},  // SyncFlags
    {3900, 3905, 0x06, "", nullptr, nullptr},  // ListID
    {3900, 3906, 0x10, "", nullptr, nullptr},  // TimeCreated
    {3900, 3907, 0x10, "", nullptr, nullptr},  // TimeModified
    {3900, 3908, 0x02, "", nullptr, nullptr},  // EditSequence
    {3900, 3909, 0x01, "", nullptr, nullptr},  // Name
    {3900, 3910, 0x20, "", nullptr, nullptr},  // IsActive
    {3900, 3911, 0x20, "", nullptr, nullptr},  // ItemDesc
    {3900, 3912, 0x10, "", nullptr, nullptr},  // DepositToAccountRef_RecId
    {3900, 3914, 0x10, "", nullptr, nullptr},  // PaymentMethodRef_RecId
    {3900, 3913, 0x20, "ListID", "DepositToAccountRef", nullptr},  // DepositToAccountRef_ListId
    {3900, 3915, 0x20, "ListID", "PaymentMethodRef", nullptr},  // PaymentMethodRef_ListId
    // ItemSalesTax (4100)
    {4100, 4101, 0x10, "", nullptr, nullptr},  // RecId
    {4100, 4104, 0x10, "", nullptr, nullptr},  // SyncFlags
    {4100, 4105, 0x06, "", nullptr, nullptr},  // ListID
    {4100, 4106, 0x10, "", nullptr, nullptr},  // TimeCreated
    {4100, 4107, 0x10, "", nullptr, nullptr},  // TimeModified
    {4100, 4108, 0x10, "", nullptr, nullptr},  // EditSequence
    {4100, 4109, 0x01, "", nullptr, nullptr},  // Name
    {4100, 4110, 0x20, "", nullptr, nullptr},  // IsActive
    {4100, 4111, 0x20, "", nullptr, nullptr},  // ItemDesc
    {4100, 4112, 0x20, "", nullptr, nullptr},  // TaxRate
    {4100, 4113, 0x10, "", nullptr, nullptr},  // TaxVendorRef_RecId
    {4100, 4114, 0x20, "ListID", "TaxVendorRef", nullptr},  // TaxVendorRef_ListId
    // ItemSalesTaxGroup (4300)
    {4300, 4301, 0x10, "", nullptr, nullptr},  // RecId
    {4300, 4304, 0x10, "", nullptr, nullptr},  // SyncFlags
    {4300, 4305, 0x10, "", nullptr, nullptr},  // ListID
    {4300, 4306, 0x10, "", nullptr, nullptr},  // TimeCreated
    {4300, 4307, 0x10, "", nullptr, nullptr},  // TimeModified
    {4300, 4308, 0x02, "", nullptr, nullptr},  // EditSequence
    {4300, 4309, 0x01, "", nullptr, nullptr},  // Name
    {4300, 4310, 0x20, "", nullptr, nullptr},  // IsActive
    {4300, 4311, 0x20, "", nullptr, nullptr},  // ItemDesc
    // ItemSalesTaxGrpLnItm (4500)
    {4500, 4501, 0x10, "", nullptr, nullptr},  // RecId
    {4500, 4504, 0x10, "", nullptr, nullptr},  // SyncFlags
    {4500, 4505, 0x10, "", nullptr, nullptr},  // HeaderRef_RecId
    {4500, 4506, 0x10, "", nullptr, nullptr},  // HeaderRef_ListId
    {4500, 4507, 0x10, "", nullptr, nullptr},  // EditSequence
    {4500, 4508, 0x10, "", nullptr, nullptr},  // LineNo
    {4500, 4509, 0x10, "", nullptr, nullptr},  // ItemSalesTaxRef_RecId
    {4500, 4510, 0x01, "ListID", "ItemSalesTaxRef", nullptr},  // ItemSalesTaxRef_ListId
    // ItemService (4900)
    {4900, 4901, 0x10, "", nullptr, nullptr},  // RecId
    {4900, 4904, 0x10, "", nullptr, nullptr},  // SyncFlags
    {4900, 4905, 0x06, "", nullptr, nullptr},  // ListID
    {4900, 4906, 0x10, "", nullptr, nullptr},  // TimeCreated
    {4900, 4907, 0x10, "", nullptr, nullptr},  // TimeModified
    {4900, 4908, 0x02, "", nullptr, nullptr},  // EditSequence
    {4900, 4909, 0x10, "", nullptr, nullptr},  // Barcode
    {4900, 4910, 0x41, "", nullptr, nullptr},  // Name
    {4900, 4911, 0x10, "", nullptr, nullptr},  // FullName
    {4900, 4912, 0x20, "", nullptr, nullptr},  // IsActive
    {4900, 4913, 0x10, "", nullptr, nullptr},  // ParentRef_RecId
    {4900, 4915, 0x10, "", nullptr, nullptr},  // Sublevel
    {4900, 4916, 0x10, "", nullptr, nullptr},  // SalesTaxCodeRef_RecId
    {4900, 4920, 0x10, "", nullptr, nullptr},  // SalesOrAndPurchase
    {4900, 4922, 0x10, "", nullptr, nullptr},  // PriceOrPercent
    {4900, 4925, 0x10, "", nullptr, nullptr},  // AccountRef_RecId
    {4900, 4929, 0x10, "", nullptr, nullptr},  // IncomeAccountRef_RecId
    {4900, 4933, 0x10, "", nullptr, nullptr},  // ExpenseAccountRef_RecId
    {4900, 4935, 0x10, "", nullptr, nullptr},  // PrefVendorRef_RecId
    {4900, 4914, 0x20, "ListID", "ParentRef", nullptr},  // ParentRef_ListId
    {4900, 4917, 0x20, "ListID", "SalesTaxCodeRef", nullptr},  // SalesTaxCodeRef_ListId
    {4900, 4921, 0x60, "Desc", "SalesOrPurchase", nullptr},  // Desc
    {4900, 4923, 0x60, "Price", "SalesOrPurchase", nullptr},  // Price
    {4900, 4924, 0x60, "PricePercent", "SalesOrPurchase", nullptr},  // PricePercent
    {4900, 4926, 0x20, "ListID", "AccountRef", "SalesOrPurchase"},  // AccountRef_ListId
    {4900, 4927, 0x60, "SalesDesc", "SalesAndPurchase", nullptr},  // SalesDesc
    {4900, 4928, 0x60, "SalesPrice", "SalesAndPurchase", nullptr},  // SalesPrice
    {4900, 4930, 0x20, "ListID", "IncomeAccountRef", "SalesAndPurchase"},  // IncomeAccountRef_ListId
    {4900, 4931, 0x60, "PurchaseDesc", "SalesAndPurchase", nullptr},  // PurchaseDesc
    {4900, 4932, 0x60, "PurchaseCost", "SalesAndPurchase", nullptr},  // PurchaseCost
    {4900, 4934, 0x20, "ListID", "ExpenseAccountRef", "SalesAndPurchase"},  // ExpenseAccountRef_ListId
    {4900, 4936, 0x20, "ListID", "PrefVendorRef", "SalesAndPurchase"},  // PrefVendorRef_ListId
    // ItemDiscount (5100)
    {5100, 5101, 0x10, "", nullptr, nullptr},  // RecId
    {5100, 5104, 0x10, "", nullptr, nullptr},  // SyncFlags
    {5100, 5105, 0x06, "", nullptr, nullptr},  // ListID
    {5100, 5106, 0x10, "", nullptr, nullptr},  // TimeCreated
    {5100, 5107, 0x10, "", nullptr, nullptr},  // TimeModified
    {5100, 5108, 0x02, "", nullptr, nullptr},  // EditSequence
    {5100, 5109, 0x01, "", nullptr, nullptr},  // Name
    {5100, 5110, 0x10, "", nullptr, nullptr},  // FullName
    {5100, 5111, 0x20, "", nullptr, nullptr},  // IsActive
    {5100, 5112, 0x10, "", nullptr, nullptr},  // ParentRef_RecId
    {5100, 5114, 0x10, "", nullptr, nullptr},  // Sublevel
    {5100, 5115, 0x20, "", nullptr, nullptr},  // ItemDesc
    {5100, 5116, 0x10, "", nullptr, nullptr},  // SalesTaxCodeRef_RecId
    {5100, 5119, 0x10, "", nullptr, nullptr},  // DiscountRateOrPercent
    {5100, 5118, 0x20, "", nullptr, nullptr},  // DiscountRate
    {5100, 5120, 0x20, "", nullptr, nullptr},  // DiscountRatePercent
    {5100, 5121, 0x10, "", nullptr, nullptr},  // AccountRef_RecId
    {5100, 5113, 0x20, "ListID", "ParentRef", nullptr},  // ParentRef_ListId
    {5100, 5117, 0x20, "ListID", "SalesTaxCodeRef", nullptr},  // SalesTaxCodeRef_ListId
    {5100, 5122, 0x20, "ListID", "AccountRef", nullptr},  // AccountRef_ListId
    // ItemSubtotal (5300)
    {5300, 5301, 0x10, "", nullptr, nullptr},  // RecId
    {5300, 5304, 0x10, "", nullptr, nullptr},  // SyncFlags
    {5300, 5305, 0x06, "", nullptr, nullptr},  // ListID
    {5300, 5306, 0x10, "", nullptr, nullptr},  // TimeCreated
    {5300, 5307, 0x10, "", nullptr, nullptr},  // TimeModified
    {5300, 5308, 0x02, "", nullptr, nullptr},  // EditSequence
    {5300, 5309, 0x01, "", nullptr, nullptr},  // Name
    {5300, 5310, 0x20, "", nullptr, nullptr},  // IsActive
    {5300, 5311, 0x20, "", nullptr, nullptr},  // ItemDesc
    // InvAdjustment (7150)
    {7150, 7151, 0x10, "", nullptr, nullptr},  // RecId
    {7150, 7154, 0x10, "", nullptr, nullptr},  // SyncFlags
    {7150, 7163, 0x10, "", nullptr, nullptr},  // User_RecId
    {7150, 7156, 0x10, "", nullptr, nullptr},  // TimeCreated
    {7150, 7159, 0x10, "", nullptr, nullptr},  // AccountRef_RecId
    {7150, 7157, 0x10, "", nullptr, nullptr},  // TimeModified
    {7150, 7158, 0x10, "", nullptr, nullptr},  // EditSequence
    {7150, 7162, 0x10, "", nullptr, nullptr},  // RefNumber
    {7150, 7155, 0x10, "", nullptr, nullptr},  // TxnID
    {7150, 7160, 0x01, "ListID", "AccountRef", nullptr},  // AccountRef_ListId
    {7150, 7161, 0x20, "TxnDate", nullptr, nullptr},  // TxnDate
    // InvAdjustmentLine (7200)
    {7200, 7201, 0x10, "", nullptr, nullptr},  // RecId
    {7200, 7204, 0x10, "", nullptr, nullptr},  // SyncFlags
    {7200, 7210, 0x10, "", nullptr, nullptr},  // ItemType
    {7200, 7211, 0x10, "", nullptr, nullptr},  // ItemRef_RecId
    {7200, 7213, 0x10, "", nullptr, nullptr},  // DateTime
    {7200, 7214, 0x10, "", nullptr, nullptr},  // Barcode
    {7200, 7215, 0x10, "", nullptr, nullptr},  // Name
    {7200, 7216, 0x10, "", nullptr, nullptr},  // Desc
    {7200, 7218, 0x10, "", nullptr, nullptr},  // QuantityOnHand
    {7200, 7208, 0x10, "", nullptr, nullptr},  // HeaderRef_RecId
    {7200, 7209, 0x10, "", nullptr, nullptr},  // HeaderRef_ListId
    {7200, 7205, 0x10, "", nullptr, nullptr},  // EditSequence
    {7200, 7212, 0x20, "ListID", "ItemRef", nullptr},  // ItemRef_ListId
    {7200, 7217, 0x01, "NewQuantity", "QuantityAdjustment", nullptr},  // Quantity
    // CreditMemo (7300)
    {7300, 7301, 0x10, "", nullptr, nullptr},  // RecId
    {7300, 7304, 0x10, "", nullptr, nullptr},  // SyncFlags
    {7300, 7305, 0x10, "", nullptr, nullptr},  // TxnID
    {7300, 7306, 0x10, "", nullptr, nullptr},  // TimeCreated
    {7300, 7307, 0x10, "", nullptr, nullptr},  // TimeModified
    {7300, 7308, 0x10, "", nullptr, nullptr},  // EditSequence
    {7300, 7309, 0x10, "", nullptr, nullptr},  // TxnNumber
    {7300, 7313, 0x10, "", nullptr, nullptr},  // CustomerName
    {7300, 7314, 0x10, "", nullptr, nullptr},  // JobName
    {7300, 7311, 0x10, "", nullptr, nullptr},  // CustomerRef_RecId
    {7300, 7315, 0x10, "", nullptr, nullptr},  // ClassRef_RecId
    {7300, 7317, 0x10, "", nullptr, nullptr},  // ARAccountRef_RecId
    {7300, 7319, 0x20, "", nullptr, nullptr},  // TxnDate
    {7300, 7320, 0x20, "", nullptr, nullptr},  // RefNumber
    {7300, 7335, 0x20, "", nullptr, nullptr},  // IsPending
    {7300, 7336, 0x20, "", nullptr, nullptr},  // PONumber
    {7300, 7337, 0x10, "", nullptr, nullptr},  // TermsRef_RecId
    {7300, 7339, 0x20, "", nullptr, nullptr},  // DueDate
    {7300, 7340, 0x10, "", nullptr, nullptr},  // SalesRepRef_RecId
    {7300, 7342, 0x20, "", nullptr, nullptr},  // FOB
    {7300, 7343, 0x20, "", nullptr, nullptr},  // ShipDate
    {7300, 7344, 0x10, "", nullptr, nullptr},  // ShipMethodRef_RecId
    {7300, 7346, 0x10, "", nullptr, nullptr},  // Subtotal
    {7300, 7347, 0x10, "", nullptr, nullptr},  // ItemSalesTaxRef_RecId
    {7300, 7349, 0x10, "", nullptr, nullptr},  // SalesTaxPercentage
    {7300, 7350, 0x10, "", nullptr, nullptr},  // SalesTaxTotal
    {7300, 7352, 0x10, "", nullptr, nullptr},  // TotalAmount
    {7300, 7353, 0x20, "", nullptr, nullptr},  // Memo
    {7300, 7354, 0x10, "", nullptr, nullptr},  // CustomerMsg_RecId
    {7300, 7356, 0x01, "", nullptr, nullptr},  // IsToBePrinted
    {7300, 7357, 0x10, "", nullptr, nullptr},  // CustomerSalesTaxCodeRef_RecId
    {7300, 7365, 0x10, "", nullptr, nullptr},  // UserName
    {7300, 7312, 0x01, "ListID", "CustomerRef", nullptr},  // CustomerRef_ListId
    {7300, 7316, 0x20, "ListID", "ClassRef", nullptr},  // ClassRef_ListId
    {7300, 7318, 0x20, "ListID", "ARAccountRef", nullptr},  // ARAccountRef_ListId
    {7300, 7321, 0x20, "Addr1", "BillAddress", nullptr},  // BillAddress_Addr1
    {7300, 7322, 0x20, "Addr2", "BillAddress", nullptr},  // BillAddress_Addr2
    {7300, 7323, 0x20, "Addr3", "BillAddress", nullptr},  // BillAddress_Addr3
    {7300, 7324, 0x20, "City", "BillAddress", nullptr},  // BillAddress_City
    {7300, 7325, 0x20, "State", "BillAddress", nullptr},  // BillAddress_State
    {7300, 7326, 0x20, "PostalCode", "BillAddress", nullptr},  // BillAddress_Postal
    {7300, 7327, 0x20, "Country", "BillAddress", nullptr},  // BillAddress_Country
    {7300, 7328, 0x20, "Addr1", "ShipAddress", nullptr},  // ShipAddress_Addr1
    {7300, 7329, 0x20, "Addr2", "ShipAddress", nullptr},  // ShipAddress_Addr2
    {7300, 7330, 0x20, "Addr3", "ShipAddress", nullptr},  // ShipAddress_Addr3
    {7300, 7331, 0x20, "City", "ShipAddress", nullptr},  // ShipAddress_City
    {7300, 7332, 0x20, "State", "ShipAddress", nullptr},  // ShipAddress_State
    {7300, 7333, 0x20, "PostalCode", "ShipAddress", nullptr},  // ShipAddress_Postal
    {7300, 7334, 0x20, "Country", "ShipAddress", nullptr},  // ShipAddress_Country
    {7300, 7338, 0x20, "ListID", "TermsRef", nullptr},  // TermsRef_ListId
    {7300, 7341, 0x20, "ListID", "SalesRepRef", nullptr},  // SalesRepRef_ListId
    {7300, 7345, 0x20, "ListID", "ShipMethodRef", nullptr},  // ShipMethodRef_ListId
    {7300, 7348, 0x20, "ListID", "ItemSalesTaxRef", nullptr},  // ItemSalesTaxRef_ListId
    {7300, 7355, 0x20, "ListID", "CustomerMsgRef", nullptr},  // CustomerMsg_ListId
    {7300, 7358, 0x20, "ListID", "CustomerSalesTaxCodeRef", nullptr},  // CustomerSalesTaxCodeRef_ListId
    // CreditMemoLineItem (7500)
    {7500, 7501, 0x10, "", nullptr, nullptr},  // RecId
    {7500, 7504, 0x10, "", nullptr, nullptr},  // SyncFlags
    {7500, 7505, 0x10, "", nullptr, nullptr},  // TxnLineID
    {7500, 7506, 0x10, "", nullptr, nullptr},  // EditSequence
    {7500, 7507, 0x10, "", nullptr, nullptr},  // LineNo
    {7500, 7508, 0x10, "", nullptr, nullptr},  // ItemType
    {7500, 7509, 0x10, "", nullptr, nullptr},  // HeaderRef_RecId
    {7500, 7510, 0x10, "", nullptr, nullptr},  // HeaderRef_ListId
    {7500, 7511, 0x10, "", nullptr, nullptr},  // ItemRef_RecId
    {7500, 7513, 0x10, "", nullptr, nullptr},  // ItemGroupRef_RecId
    {7500, 7514, 0x10, "", nullptr, nullptr},  // ItemGroupRef_ListId
    {7500, 7516, 0x20, "", nullptr, nullptr},  // Desc
    {7500, 7517, 0x20, "", nullptr, nullptr},  // Quantity
    {7500, 7518, 0x10, "", nullptr, nullptr},  // RateOrPercent
    {7500, 7519, 0x20, "", nullptr, nullptr},  // Rate
    {7500, 7520, 0x20, "", nullptr, nullptr},  // RatePercent
    {7500, 7521, 0x20, "", nullptr, nullptr},  // Amount
    {7500, 7522, 0x10, "", nullptr, nullptr},  // TotalAmount
    {7500, 7523, 0x20, "", nullptr, nullptr},  // ServiceDate
    {7500, 7524, 0x10, "", nullptr, nullptr},  // SalesTaxCodeRef_RecId
    {7500, 7512, 0x20, "ListID", "ItemRef", nullptr},  // ItemRef_ListId
    {7500, 7525, 0x20, "ListID", "SalesTaxCodeRef", nullptr},  // SalesTaxCodeRef_ListId
    // Estimate (7700)
    {7700, 7701, 0x10, "", nullptr, nullptr},  // RecId
    {7700, 7704, 0x10, "", nullptr, nullptr},  // SyncFlags
    {7700, 7705, 0x10, "", nullptr, nullptr},  // TxnID
    {7700, 7706, 0x10, "", nullptr, nullptr},  // TimeCreated
    {7700, 7707, 0x10, "", nullptr, nullptr},  // TimeModified
    {7700, 7708, 0x10, "", nullptr, nullptr},  // EditSequence
    {7700, 7709, 0x10, "", nullptr, nullptr},  // TxnNumber
    {7700, 7712, 0x10, "", nullptr, nullptr},  // CustomerName
    {7700, 7713, 0x10, "", nullptr, nullptr},  // JobName
    {7700, 7710, 0x10, "", nullptr, nullptr},  // CustomerRef_RecId
    {7700, 7714, 0x10, "", nullptr, nullptr},  // ClassRef_RecId
    {7700, 7716, 0x20, "", nullptr, nullptr},  // TxnDate
    {7700, 7717, 0x20, "", nullptr, nullptr},  // RefNumber
    {7700, 7725, 0x20, "", nullptr, nullptr},  // PONumber
    {7700, 7726, 0x10, "", nullptr, nullptr},  // TermsRef_RecId
    {7700, 7728, 0x20, "", nullptr, nullptr},  // DueDate
    {7700, 7729, 0x10, "", nullptr, nullptr},  // SalesRepRef_RecId
    {7700, 7731, 0x20, "", nullptr, nullptr},  // FOB
    {7700, 7732, 0x10, "", nullptr, nullptr},  // Subtotal
    {7700, 7733, 0x10, "", nullptr, nullptr},  // ItemSalesTaxRef_RecId
    {7700, 7735, 0x10, "", nullptr, nullptr},  // SalesTaxPercentage
    {7700, 7736, 0x10, "", nullptr, nullptr},  // SalesTaxTotal
    {7700, 7738, 0x10, "", nullptr, nullptr},  // TotalAmount
    {7700, 7739, 0x20, "", nullptr, nullptr},  // Memo
    {7700, 7740, 0x10, "", nullptr, nullptr},  // CustomerMsg_RecId
    {7700, 7742, 0x10, "", nullptr, nullptr},  // IsToBePrinted
    {7700, 7743, 0x10, "", nullptr, nullptr},  // CustomerSalesTaxCodeRef_RecId
    {7700, 7751, 0x10, "", nullptr, nullptr},  // Signature
    {7700, 7752, 0x10, "", nullptr, nullptr},  // UserName
    {7700, 7711, 0x01, "ListID", "CustomerRef", nullptr},  // CustomerRef_ListId
    {7700, 7715, 0x20, "ListID", "ClassRef", nullptr},  // ClassRef_ListId
    {7700, 7718, 0x20, "Addr1", "BillAddress", nullptr},  // BillAddress_Addr1
    {7700, 7719, 0x20, "Addr2", "BillAddress", nullptr},  // BillAddress_Addr2
    {7700, 7720, 0x20, "Addr3", "BillAddress", nullptr},  // BillAddress_Addr3
    {7700, 7721, 0x20, "City", "BillAddress", nullptr},  // BillAddress_City
    {7700, 7722, 0x20, "State", "BillAddress", nullptr},  // BillAddress_State
    {7700, 7723, 0x20, "PostalCode", "BillAddress", nullptr},  // BillAddress_Postal
    {7700, 7724, 0x20, "Country", "BillAddress", nullptr},  // BillAddress_Country
    {7700, 7727, 0x20, "ListID", "TermsRef", nullptr},  // TermsRef_ListId
    {7700, 7730, 0x20, "ListID", "SalesRepRef", nullptr},  // SalesRepRef_ListId
    {7700, 7734, 0x20, "ListID", "ItemSalesTaxRef", nullptr},  // ItemSalesTaxRef_ListId
    {7700, 7741, 0x20, "ListID", "CustomerMsgRef", nullptr},  // CustomerMsg_ListId
    {7700, 7744, 0x20, "ListID", "CustomerSalesTaxCodeRef", nullptr},  // CustomerSalesTaxCodeRef_ListId
    // EstimateLineItem (7900)
    {7900, 7901, 0x10, "", nullptr, nullptr},  // RecId
    {7900, 7904, 0x10, "", nullptr, nullptr},  // SyncFlags
    {7900, 7905, 0x10, "", nullptr, nullptr},  // TxnLineID
    {7900, 7906, 0x10, "", nullptr, nullptr},  // EditSequence
    {7900, 7907, 0x10, "", nullptr, nullptr},  // LineNo
    {7900, 7908, 0x10, "", nullptr, nullptr},  // ItemType
    {7900, 7909, 0x10, "", nullptr, nullptr},  // HeaderRef_RecId
    {7900, 7910, 0x10, "", nullptr, nullptr},  // HeaderRef_ListId
    {7900, 7911, 0x10, "", nullptr, nullptr},  // ItemRef_RecId
    {7900, 7913, 0x10, "", nullptr, nullptr},  // ItemGroupRef_RecId
    {7900, 7916, 0x20, "", nullptr, nullptr},  // Desc
    {7900, 7917, 0x20, "", nullptr, nullptr},  // Quantity
    {7900, 7918, 0x10, "", nullptr, nullptr},  // RateOrPercent
    {7900, 7919, 0x20, "", nullptr, nullptr},  // Rate
    {7900, 7920, 0x20, "", nullptr, nullptr},  // RatePercent
    {7900, 7921, 0x10, "", nullptr, nullptr},  // ClassRef_RecId
    {7900, 7923, 0x20, "", nullptr, nullptr},  // Amount
    {7900, 7924, 0x10, "", nullptr, nullptr},  // SalesTaxCodeRef_RecId
    {7900, 7926, 0x10, "", nullptr, nullptr},  // MarkupRateOrPercent
    {7900, 7927, 0x20, "", nullptr, nullptr},  // MarkupRate
    {7900, 7928, 0x20, "", nullptr, nullptr},  // MarkupRatePercent
    {7900, 7912, 0x20, "ListID", "ItemRef", nullptr},  // ItemRef_ListId
    {7900, 7914, 0x10, "ListID", "ItemGroupRef", nullptr},  // ItemGroupRef_ListId
    {7900, 7922, 0x20, "ListID", "ClassRef", nullptr},  // ClassRef_ListId
    {7900, 7925, 0x20, "ListID", "SalesTaxCodeRef", nullptr},  // SalesTaxCodeRef_ListId
    // Invoice (8100)
    {8100, 8101, 0x10, "", nullptr, nullptr},  // RecId
    {8100, 8104, 0x10, "", nullptr, nullptr},  // SyncFlags
    {8100, 8105, 0x10, "", nullptr, nullptr},  // TxnID
    {8100, 8106, 0x10, "", nullptr, nullptr},  // TimeCreated
    {8100, 8107, 0x10, "", nullptr, nullptr},  // TimeModified
    {8100, 8108, 0x10, "", nullptr, nullptr},  // EditSequence
    {8100, 8109, 0x10, "", nullptr, nullptr},  // TxnNumber
    {8100, 8112, 0x10, "", nullptr, nullptr},  // CustomerName
    {8100, 8113, 0x10, "", nullptr, nullptr},  // JobName
    {8100, 8110, 0x10, "", nullptr, nullptr},  // CustomerRef_RecId
    {8100, 8114, 0x10, "", nullptr, nullptr},  // ClassRef_RecId
    {8100, 8116, 0x10, "", nullptr, nullptr},  // ARAccountRef_RecId
    {8100, 8118, 0x20, "", nullptr, nullptr},  // TxnDate
    {8100, 8119, 0x20, "", nullptr, nullptr},  // RefNumber
    {8100, 8134, 0x20, "", nullptr, nullptr},  // IsPending
    {8100, 8135, 0x10, "", nullptr, nullptr},  // IsFinanaceCharge
    {8100, 8136, 0x20, "", nullptr, nullptr},  // PONumber
    {8100, 8137, 0x20, "", nullptr, nullptr},  // DueDate
    {8100, 8138, 0x10, "", nullptr, nullptr},  // TermsRef_RecId
    {8100, 8140, 0x10, "", nullptr, nullptr},  // SalesRepRef_RecId
    {8100, 8142, 0x20, "", nullptr, nullptr},  // FOB
    {8100, 8143, 0x20, "", nullptr, nullptr},  // ShipDate
    {8100, 8144, 0x10, "", nullptr, nullptr},  // ShipMethodRef_RecId
    {8100, 8146, 0x10, "", nullptr, nullptr},  // Subtotal
    {8100, 8147, 0x10, "", nullptr, nullptr},  // ItemSalesTaxRef_RecId
    {8100, 8149, 0x10, "", nullptr, nullptr},  // SalesTaxPercentage
    {8100, 8150, 0x10, "", nullptr, nullptr},  // SalesTaxTotal
    {8100, 8152, 0x10, "", nullptr, nullptr},  // AppliedAmount
    {8100, 8153, 0x10, "", nullptr, nullptr},  // BalanceRemaining
    {8100, 8154, 0x20, "", nullptr, nullptr},  // Memo
    {8100, 8155, 0x10, "", nullptr, nullptr},  // CustomerMsg_RecId
    {8100, 8157, 0x01, "", nullptr, nullptr},  // IsToBePrinted
    {8100, 8158, 0x10, "", nullptr, nullptr},  // CustomerSalesTaxCodeRef_RecId
    {8100, 8160, 0x10, "", nullptr, nullptr},  // SuggestedDiscountAmount
    {8100, 8161, 0x10, "", nullptr, nullptr},  // SuggestedDiscountDate
    {8100, 8168, 0x10, "", nullptr, nullptr},  // Signature
    {8100, 8169, 0x10, "", nullptr, nullptr},  // UserName
    {8100, 8111, 0x20, "ListID", "CustomerRef", nullptr},  // CustomerRef_ListId
    {8100, 8115, 0x20, "ListID", "ClassRef", nullptr},  // ClassRef_ListId
    {8100, 8117, 0x20, "ListID", "ARAccountRef", nullptr},  // ARAccountRef_ListId
    {8100, 8120, 0x20, "Addr1", "BillAddress", nullptr},  // BillAddress_Addr1
    {8100, 8121, 0x20, "Addr2", "BillAddress", nullptr},  // BillAddress_Addr2
    {8100, 8122, 0x20, "Addr3", "BillAddress", nullptr},  // BillAddress_Addr3
    {8100, 8123, 0x20, "City", "BillAddress", nullptr},  // BillAddress_City
    {8100, 8124, 0x20, "State", "BillAddress", nullptr},  // BillAddress_State
    {8100, 8125, 0x20, "PostalCode", "BillAddress", nullptr},  // BillAddress_Postal
    {8100, 8126, 0x20, "Country", "BillAddress", nullptr},  // BillAddress_Country
    {8100, 8127, 0x20, "Addr1", "ShipAddress", nullptr},  // ShipAddress_Addr1
    {8100, 8128, 0x20, "Addr2", "ShipAddress", nullptr},  // ShipAddress_Addr2
    {8100, 8129, 0x20, "Addr3", "ShipAddress", nullptr},  // ShipAddress_Addr3
    {8100, 8130, 0x20, "City", "ShipAddress", nullptr},  // ShipAddress_City
    {8100, 8131, 0x20, "State", "ShipAddress", nullptr},  // ShipAddress_State
    {8100, 8132, 0x20, "PostalCode", "ShipAddress", nullptr},  // ShipAddress_Postal
    {8100, 8133, 0x20, "Country", "ShipAddress", nullptr},  // ShipAddress_Country
    {8100, 8139, 0x20, "ListID", "TermsRef", nullptr},  // TermsRef_ListId
    {8100, 8141, 0x20, "ListID", "SalesRepRef", nullptr},  // SalesRepRef_ListId
    {8100, 8145, 0x20, "ListID", "ShipMethodRef", nullptr},  // ShipMethodRef_ListId
    {8100, 8148, 0x20, "ListID", "ItemSalesTaxRef", nullptr},  // ItemSalesTaxRef_ListId
    {8100, 8156, 0x20, "ListID", "CustomerMsgRef", nullptr},  // CustomerMsg_ListId
    {8100, 8159, 0x20, "ListID", "CustomerSalesTaxCodeRef", nullptr},  // CustomerSalesTaxCodeRef_ListId
    // InvoiceLineItem (8300)
    {8300, 8301, 0x10, "", nullptr, nullptr},  // RecId
    {8300, 8304, 0x10, "", nullptr, nullptr},  // SyncFlags
    {8300, 8305, 0x10, "", nullptr, nullptr},  // TxnLineID
    {8300, 8306, 0x10, "", nullptr, nullptr},  // EditSequence
    {8300, 8307, 0x10, "", nullptr, nullptr},  // LineNo
    {8300, 8308, 0x10, "", nullptr, nullptr},  // ItemType
    {8300, 8309, 0x10, "", nullptr, nullptr},  // HeaderRef_RecId
    {8300, 8310, 0x10, "", nullptr, nullptr},  // HeaderRef_ListId
    {8300, 8311, 0x10, "", nullptr, nullptr},  // ItemRef_RecId
    {8300, 8313, 0x10, "", nullptr, nullptr},  // ItemGroupRef_RecId
    {8300, 8316, 0x20, "", nullptr, nullptr},  // Desc
    {8300, 8317, 0x20, "", nullptr, nullptr},  // Quantity
    {8300, 8318, 0x10, "", nullptr, nullptr},  // RateOrPercent
    {8300, 8319, 0x20, "", nullptr, nullptr},  // Rate
    {8300, 8320, 0x20, "", nullptr, nullptr},  // RatePercent
    {8300, 8321, 0x20, "", nullptr, nullptr},  // Amount
    {8300, 8322, 0x10, "", nullptr, nullptr},  // TotalAmount
    {8300, 8323, 0x20, "", nullptr, nullptr},  // ServiceDate
    {8300, 8324, 0x10, "", nullptr, nullptr},  // SalesTaxCodeRef_RecId
    {8300, 8312, 0x20, "ListID", "ItemRef", nullptr},  // ItemRef_ListId
    {8300, 8314, 0x10, "ListID", "ItemGroupRef", nullptr},  // ItemGroupRef_ListId
    {8300, 8325, 0x20, "ListID", "SalesTaxCodeRef", nullptr},  // SalesTaxCodeRef_ListId
    // PurchaseOrder (8500)
    {8500, 8501, 0x10, "", nullptr, nullptr},  // RecId
    {8500, 8504, 0x10, "", nullptr, nullptr},  // SyncFlags
    {8500, 8505, 0x10, "", nullptr, nullptr},  // TxnID
    {8500, 8506, 0x10, "", nullptr, nullptr},  // TimeCreated
    {8500, 8507, 0x10, "", nullptr, nullptr},  // TimeModified
    {8500, 8508, 0x10, "", nullptr, nullptr},  // EditSequence
    {8500, 8509, 0x10, "", nullptr, nullptr},  // TxnNumber
    {8500, 8510, 0x10, "", nullptr, nullptr},  // VendorName
    {8500, 8511, 0x10, "", nullptr, nullptr},  // VendorRef_RecId
    {8500, 8513, 0x10, "", nullptr, nullptr},  // ClassRef_RecId
    {8500, 8515, 0x10, "", nullptr, nullptr},  // ShipToEntityRef_RecId
    {8500, 8517, 0x20, "", nullptr, nullptr},  // TxnDate
    {8500, 8518, 0x20, "", nullptr, nullptr},  // RefNumber
    {8500, 8533, 0x10, "", nullptr, nullptr},  // TermsRef_RecId
    {8500, 8535, 0x20, "", nullptr, nullptr},  // DueDate
    {8500, 8536, 0x20, "", nullptr, nullptr},  // ExpectedDate
    {8500, 8537, 0x10, "", nullptr, nullptr},  // ShipMethodRef_RecId
    {8500, 8539, 0x20, "", nullptr, nullptr},  // FOB
    {8500, 8540, 0x10, "", nullptr, nullptr},  // TotalAmount
    {8500, 8541, 0x20, "", nullptr, nullptr},  // Memo
    {8500, 8542, 0x20, "", nullptr, nullptr},  // VendorMsg
    {8500, 8543, 0x01, "", nullptr, nullptr},  // IsToBePrinted
    {8500, 8549, 0x10, "", nullptr, nullptr},  // UserName
    {8500, 8512, 0x01, "ListID", "VendorRef", nullptr},  // VendorRef_ListId
    {8500, 8514, 0x20, "ListID", "ClassRef", nullptr},  // ClassRef_ListId
    {8500, 8516, 0x20, "ListID", "ShipToEntityRef", nullptr},  // ShipToEntityRef_ListId
    {8500, 8519, 0x20, "Addr1", "VendorAddress", nullptr},  // Address_Addr1
    {8500, 8520, 0x20, "Addr2", "VendorAddress", nullptr},  // Address_Addr2
    {8500, 8521, 0x20, "Addr3", "VendorAddress", nullptr},  // Address_Addr3
    {8500, 8522, 0x20, "City", "VendorAddress", nullptr},  // Address_City
    {8500, 8523, 0x20, "State", "VendorAddress", nullptr},  // Address_State
    {8500, 8524, 0x20, "PostalCode", "VendorAddress", nullptr},  // Address_Postal
    {8500, 8525, 0x20, "Country", "VendorAddress", nullptr},  // Address_Country
    {8500, 8526, 0x20, "Addr1", "ShipAddress", nullptr},  // ShipAddress_Addr1
    {8500, 8527, 0x20, "Addr2", "ShipAddress", nullptr},  // ShipAddress_Addr2
    {8500, 8528, 0x20, "Addr3", "ShipAddress", nullptr},  // ShipAddress_Addr3
    {8500, 8529, 0x20, "City", "ShipAddress", nullptr},  // ShipAddress_City
    {8500, 8530, 0x20, "State", "ShipAddress", nullptr},  // ShipAddress_State
    {8500, 8531, 0x20, "PostalCode", "ShipAddress", nullptr},  // ShipAddress_Postal
    {8500, 8532, 0x20, "Country", "ShipAddress", nullptr},  // ShipAddress_Country
    {8500, 8534, 0x20, "ListID", "TermsRef", nullptr},  // TermsRef_ListId
    {8500, 8538, 0x20, "ListID", "ShipMethodRef", nullptr},  // ShipMethodRef_ListId
    // PurchOrderLineItem (8700)
    {8700, 8701, 0x10, "", nullptr, nullptr},  // RecId
    {8700, 8704, 0x10, "", nullptr, nullptr},  // SyncFlags
    {8700, 8705, 0x10, "", nullptr, nullptr},  // TxnLineID
    {8700, 8706, 0x10, "", nullptr, nullptr},  // EditSequence
    {8700, 8707, 0x10, "", nullptr, nullptr},  // LineNo
    {8700, 8708, 0x10, "", nullptr, nullptr},  // ItemType
    {8700, 8709, 0x10, "", nullptr, nullptr},  // HeaderRef_RecId
    {8700, 8710, 0x10, "", nullptr, nullptr},  // HeaderRef_ListId
    {8700, 8711, 0x10, "", nullptr, nullptr},  // ItemRef_RecId
    {8700, 8713, 0x10, "", nullptr, nullptr},  // ItemGroupRef_RecId
    {8700, 8716, 0x20, "", nullptr, nullptr},  // Desc
    {8700, 8717, 0x20, "", nullptr, nullptr},  // Quantity
    {8700, 8718, 0x10, "", nullptr, nullptr},  // RateOrPercent
    {8700, 8719, 0x20, "", nullptr, nullptr},  // Rate
    {8700, 8720, 0x20, "", nullptr, nullptr},  // RatePercent
    {8700, 8721, 0x10, "", nullptr, nullptr},  // ClassRef_RecId
    {8700, 8723, 0x20, "", nullptr, nullptr},  // Amount
    {8700, 8724, 0x10, "", nullptr, nullptr},  // CustomerRef_RecId
    {8700, 8726, 0x10, "", nullptr, nullptr},  // CustomerName
    {8700, 8727, 0x10, "", nullptr, nullptr},  // JobName
    {8700, 8728, 0x10, "", nullptr, nullptr},  // ServiceDate
    {8700, 8712, 0x20, "ListID", "ItemRef", nullptr},  // ItemRef_ListId
    {8700, 8714, 0x10, "ListID", "ItemGroupRef", nullptr},  // ItemGroupRef_ListId
    {8700, 8722, 0x10, "ListID", "ClassRef", nullptr},  // ClassRef_ListId
    {8700, 8725, 0x20, "ListID", "CustomerRef", nullptr},  // CustomerRef_ListId
    // ReceivePayment (8900)
    {8900, 8901, 0x10, "", nullptr, nullptr},  // RecId
    {8900, 8904, 0x10, "", nullptr, nullptr},  // SyncFlags
    {8900, 8905, 0x10, "", nullptr, nullptr},  // TxnID
    {8900, 8906, 0x10, "", nullptr, nullptr},  // TimeCreated
    {8900, 8907, 0x10, "", nullptr, nullptr},  // TimeModified
    {8900, 8908, 0x10, "", nullptr, nullptr},  // EditSequence
    {8900, 8909, 0x10, "", nullptr, nullptr},  // CustomerRef_RecId
    {8900, 8911, 0x10, "", nullptr, nullptr},  // CustomerName
    {8900, 8912, 0x20, "", nullptr, nullptr},  // TxnDate
    {8900, 8913, 0x20, "", nullptr, nullptr},  // RefNumber
    {8900, 8914, 0x01, "", nullptr, nullptr},  // TotalAmount
    {8900, 8915, 0x10, "", nullptr, nullptr},  // PaymentMethodRef_RecId
    {8900, 8917, 0x10, "", nullptr, nullptr},  // CreditCardNumber
    {8900, 8918, 0x10, "", nullptr, nullptr},  // ExpirationDate
    {8900, 8919, 0x20, "", nullptr, nullptr},  // Memo
    {8900, 8920, 0x01, "", nullptr, nullptr},  // IsAutoApply
    {8900, 8921, 0x10, "", nullptr, nullptr},  // UserName
    {8900, 8910, 0x01, "ListID", "CustomerRef", nullptr},  // CustomerRef_ListId
    {8900, 8916, 0x20, "ListID", "PaymentMethodRef", nullptr},  // PaymentMethodRef_ListId
    {0, 0, 0, "", nullptr, nullptr},
};
