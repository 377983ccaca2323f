/*
 * Fills a company store with generated list records and transactions, in numbers set by the
 * options and with values that repeat for a given seed. One builder runs through fixed lists,
 * vendors, items, customers and then the four kinds of transaction. Each step writes records
 * straight into the store's document and keeps the id and name of those that later steps refer to.
 * Those kept lists, the two serial counters and the random generator are the shared state, so the
 * order of the steps decides both which references can be filled and which values come out. The
 * date helpers count days from 2023-01-01 and work in both directions.
 */
#include "QS_StoreGenerator.h"

#include "QS_RecordLayout.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

// The owner and name go unchanged into the DataExtRet of generated transactions, so a reader
// looking for that value needs this same pair.
const char QS_StoreGenerator::kDataExtOwner[] = "{5C1E2D3A-4B6F-4A8E-9D7C-0B1A2C3D4E5F}";
const char QS_StoreGenerator::kDataExtName[] = "SalesPerson";

namespace {

using NodeId = QS_XmlDoc::NodeId;

// What one record needs to refer to another. The builder usually sets fullName first, and
// ListRecord fills in listId once the serial is drawn.
struct Ref {
  std::string listId, fullName;
};

// Writes an amount with two decimals, so 12.5 becomes "12.50".
std::string Money(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Indexed from 0 for January. February has its common-year length here; MonthLength adds the leap
// day.
const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Transactions dated near a given day lie within this many days up to it:
// the shortest span from the first of a month to the same day of the next.
const int kRecentDays = 28;

// Takes a zero-based month, so callers holding a calendar month subtract one. February 2024 has 29
// days, February 2100 has 28, because a century year must divide by 400.
int MonthLength(int year, int month) {
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return kMonthDays[month] + (month == 1 && leap ? 1 : 0);
}

// The date that lies days after 2023-01-01, as YYYY-MM-DD.
std::string Date(int days) {
  // Takes off whole months until the rest fits in the current one. For 59 days, January leaves 28,
  // which is not below February's 28, so the rest is 0 and the result is 2023-03-01. A negative
  // count would leave the loop at once with a day below 1, so callers must pass 0 or more.
  int year = 2023, month = 0, day = days;
  for (;;) {
    int length = MonthLength(year, month);
    if (day < length) break;
    day -= length;
    // Both parts after the condition belong to the if: the year moves on only when the month wraps
    // to January.
    if (++month == 12) month = 0, ++year;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month + 1, day + 1);
  return text;
}

// Makes the records of one run. It holds references to the options and the store, so both must
// outlive it, and its counters start at zero in each new object.
class Builder {
 public:
  // An end date that DayNumber rejects also gives -1, so it has the same effect as an empty one:
  // dates are spread from 2023-01-01 on.
  Builder(const QS_StoreGenerator::Options& options, QS_CompanyStore& store)
      : o(options),
        mStore(store),
        mDoc(store.Doc()),
        mRandom(options.seed),
        mLastDay(options.datesEndOn.empty() ? -1 : QS_StoreGenerator::DayNumber(options.datesEndOn)) {}

  void Run();

 private:
  // Gives 0 to below - 1, and 0 without drawing when below is 0. Values depend on the number of
  // earlier draws, so an added or removed call changes the random values that follow for the same
  // seed.
  uint32_t Random(uint32_t below) { return below ? static_cast<uint32_t>(mRandom() % below) : 0; }
  NodeId Add(NodeId parent, const char* name, const std::string& text = std::string()) {
    return mDoc.Add(parent, name, text);
  }
  void AddRef(NodeId parent, const char* name, const Ref& ref) {
    NodeId node = Add(parent, name);
    Add(node, "ListID", ref.listId);
    Add(node, "FullName", ref.fullName);
  }
  // A bill-to address: QuickBooks fills its first line with the name of
  // the customer billed, the customer's own for a job.
  void AddBillAddress(NodeId parent, int n, const std::string& customerFullName) {
    // "Customer 00003:Job 1" gives "Customer 00003". Without a colon, find returns npos and substr
    // keeps the whole name; an empty name makes the address begin with the street.
    AddAddress(parent, "BillAddress", n, customerFullName.substr(0, customerFullName.find(':')));
  }
  // Other addresses begin with the street.
  void AddAddress(NodeId parent, const char* name, int n, const std::string& firstLine = std::string()) {
    NodeId address = Add(parent, name);
    if (!firstLine.empty()) Add(address, "Addr1", firstLine);
    // The street moves to the second line when a name holds the first. The rest follows from n: 3
    // gives 13 Market Street, Springfield, NY (or BC) and postal code 90003.
    Add(address, firstLine.empty() ? "Addr1" : "Addr2", std::to_string(10 + n % 890) + " Market Street");
    Add(address, "City", n % 2 ? "Springfield" : "Riverton");
    if (o.canadian) {
      Add(address, "Province", n % 3 ? "ON" : "BC");
    } else {
      Add(address, "State", n % 3 ? "CA" : "NY");
    }
    Add(address, "PostalCode", std::to_string(90000 + n % 9000));
  }
  // ListID, times and EditSequence of a new list record; returns the record.
  NodeId ListRecord(const char* retName, std::string& listId) {
    // The serial is advanced before use, so the first id is "80000001-1100000001". Stamp reads the
    // same serial and therefore has to come after the increment.
    char text[32];
    ++mSerial;
    std::snprintf(text, sizeof text, "%X-%010u", 0x80000000u + mSerial, 1100000000u + mSerial);
    listId = text;
    NodeId record = mStore.AddRecord(retName);
    Add(record, "ListID", listId);
    Stamp(record);
    return record;
  }
  // Transactions, their lines and line groups draw from this one counter, so no id repeats among
  // them within a run. The first is "100001-1200000001".
  std::string TxnId() {
    char text[32];
    ++mTxnSerial;
    std::snprintf(text, sizeof text, "%X-%010u", 0x100000u + mTxnSerial, 1200000000u + mTxnSerial);
    return text;
  }
  // A random member of a list, or null when the list is empty.
  const Ref* Pick(const std::vector<Ref>& list) {
    // The pointer leads into the list and would dangle if the list grew. The callers pick only
    // while making transactions, when the lists are complete.
    return list.empty() ? nullptr : &list[Random(static_cast<uint32_t>(list.size()))];
  }
  // Creation and modification get the same time, between 2023-01-01 and 2024-11-30, because the
  // serial is taken modulo 700. Transactions do not advance mSerial, so they carry the values of
  // the last list record.
  void Stamp(NodeId record) {
    std::string created = Date(static_cast<int>(mSerial % 700)) + "T09:30:00";
    Add(record, "TimeCreated", created);
    Add(record, "TimeModified", created);
    Add(record, "EditSequence", std::to_string(1100000000u + mSerial));
  }
  // A flat list record (Name and IsActive only after the header).
  Ref Simple(const char* retName, const std::string& name) {
    Ref ref{std::string(), name};
    NodeId record = ListRecord(retName, ref.listId);
    Add(record, "Name", name);
    Add(record, "IsActive", "true");
    return ref;
  }
  // A hierarchical list record at the top level.
  Ref Tree(const char* retName, const std::string& name) {
    // At the top level the full name equals the name and the sublevel is 0; a child record needs
    // other values and a ParentRef, as Customers writes them for jobs.
    Ref ref{std::string(), name};
    NodeId record = ListRecord(retName, ref.listId);
    Add(record, "Name", name);
    Add(record, "FullName", name);
    Add(record, "IsActive", "true");
    Add(record, "Sublevel", "0");
    return ref;
  }
  // The item's, customer's or line's tax code: the US sales tax code, the
  // Canadian tax code (items: the one for sales and purchases).
  void TaxCode(NodeId record, const char* usName, bool taxable);
  void FixedLists();
  void Vendors();
  void Customers();
  void Items();
  void SalesOrPurchase(NodeId record, int n);
  void Transactions(const char* kind, int count);
  // Adds a line; total and taxable grow by its amount (taxable: when its
  // tax code is the taxable one).
  void Line(NodeId parent, const std::string& lineName, bool purchase, double& total, double& taxable);

  const QS_StoreGenerator::Options& o;
  QS_CompanyStore& mStore;
  QS_XmlDoc& mDoc;
  std::mt19937 mRandom;
  const int mLastDay;  // the day number transactions end on, or -1
  uint32_t mSerial = 0;
  uint32_t mTxnSerial = 0;

  // References to records already written. mIncome and mExpense repeat entries of mAccounts, and
  // mSalesItems includes those of mInventory. The lists from FixedLists are never empty
  // afterwards, which lets later code take an index modulo their size; vendors, customers and
  // items depend on the options and can be empty.
  std::vector<Ref> mAccounts, mIncome, mExpense, mClasses, mTerms, mReps, mShip, mPayment, mMessages, mCustomerTypes,
      mJobTypes, mVendorTypes, mVendors, mCustomers, mSalesItems, mGroups, mInventory;
  // Single records that others name directly. The two tax items and the tax group stay empty in
  // the Canadian edition, where nothing refers to them.
  Ref mAssets, mCogs, mReceivable, mTaxable, mNonTaxable, mStateTax, mCityTax, mTaxGroup;
};

// Has to run first, because the other steps index its lists without checking their size. The
// company record is added directly rather than through ListRecord, so it gets no ListID and uses
// no serial.
void Builder::FixedLists() {
  NodeId company = mStore.AddRecord("CompanyRet");
  Add(company, "IsSampleCompany", "false");
  Add(company, "CompanyName", o.companyName);
  Add(company, "LegalCompanyName", o.companyName + " Ltd");
  AddAddress(company, "Address", 1);
  AddAddress(company, "LegalAddress", 1);
  Add(company, "Phone", "555-0100");
  Add(company, "Fax", "555-0101");
  Add(company, "Email", "office@example.com");
  Add(company, "CompanyWebSite", "www.example.com");

  struct AccountSeed {
    const char* name;
    const char* type;
  };
  // The order counts: the first row becomes the deposit account of payment items, and the first
  // Income row is the income account of stock and discount items.
  static const AccountSeed kAccounts[] = {
      {"Checking", "Bank"},         {"Accounts Receivable", "AccountsReceivable"},
      {"Inventory Asset", "OtherCurrentAsset"}, {"Accounts Payable", "AccountsPayable"},
      {"Sales", "Income"},          {"Service Income", "Income"},
      {"Cost of Goods Sold", "CostOfGoodsSold"}, {"Inventory Adjustment", "Expense"},
      {"Shipping Expense", "Expense"}, {"Office Supplies", "Expense"},
      {"Owner's Equity", "Equity"}, {"Sales Tax Payable", "OtherCurrentLiability"}};
  int number = 1000;
  for (const AccountSeed& seed : kAccounts) {
    Ref ref{std::string(), seed.name};
    NodeId record = ListRecord("AccountRet", ref.listId);
    Add(record, "Name", seed.name);
    Add(record, "FullName", seed.name);
    Add(record, "IsActive", "true");
    Add(record, "Sublevel", "0");
    Add(record, "AccountType", seed.type);
    // The number grows before it is written, so the accounts run from 1010 to 1120.
    Add(record, "AccountNumber", std::to_string(number += 10));
    Add(record, "Balance", "0.00");
    Add(record, "TotalBalance", "0.00");
    mAccounts.push_back(ref);
    // Sorts the account into the roles other records need. The single members keep the last match,
    // so a second OtherCurrentAsset row would replace the inventory asset account.
    std::string type = seed.type;
    if (type == "Income") mIncome.push_back(ref);
    if (type == "Expense") mExpense.push_back(ref);
    if (type == "OtherCurrentAsset") mAssets = ref;
    if (type == "CostOfGoodsSold") mCogs = ref;
    if (type == "AccountsReceivable") mReceivable = ref;
  }
  for (const char* name : {"East", "West", "North"}) mClasses.push_back(Tree("ClassRet", name));

  struct TermsSeed {
    const char* name;
    const char* due;
    const char* discountDays;
    const char* percent;
  };
  static const TermsSeed kTerms[] = {{"Net 30", "30", "0", "0.00"}, {"Net 15", "15", "0", "0.00"},
                                     {"2% 10 Net 30", "30", "10", "2.00"}};
  for (const TermsSeed& seed : kTerms) {
    Ref ref{std::string(), seed.name};
    NodeId record = ListRecord("StandardTermsRet", ref.listId);
    Add(record, "Name", seed.name);
    Add(record, "IsActive", "true");
    Add(record, "StdDueDays", seed.due);
    Add(record, "StdDiscountDays", seed.discountDays);
    Add(record, "DiscountPct", seed.percent);
    mTerms.push_back(ref);
  }
  // Pushed after the three standard terms, so records that choose by i % 4 get it when the
  // remainder is 3.
  Ref dateDriven{std::string(), "15th of Month"};
  NodeId terms = ListRecord("DateDrivenTermsRet", dateDriven.listId);
  Add(terms, "Name", dateDriven.fullName);
  Add(terms, "IsActive", "true");
  Add(terms, "DayOfMonthDue", "15");
  Add(terms, "DueNextMonthDays", "5");
  mTerms.push_back(dateDriven);

  struct CodeSeed {
    const char* name;
    const char* taxable;
    const char* desc;
  };
  static const CodeSeed kCodes[] = {{"Tax", "true", "Taxable Sales"}, {"Non", "false", "Non-Taxable Sales"}};
  // Canada: GST alone, GST and the provincial tax, exempt.
  struct CanadianCodeSeed {
    const char* name;
    const char* desc;
    const char* tax1;
    const char* tax2;
  };
  static const CanadianCodeSeed kCanadianCodes[] = {
      {"G", "GST", "5.00", "0.00"}, {"S", "GST and PST", "5.00", "7.00"}, {"E", "Exempt", "0.00", "0.00"}};
  for (const CanadianCodeSeed& seed : kCanadianCodes) {
    // The option is the same for the whole loop, so this skips all of it. Exactly one of the two
    // code loops writes records and sets mTaxable and mNonTaxable.
    if (!o.canadian) break;
    Ref ref{std::string(), seed.name};
    NodeId record = ListRecord("TaxCodeRet", ref.listId);
    Add(record, "Name", seed.name);
    Add(record, "IsActive", "true");
    Add(record, "Desc", seed.desc);
    Add(record, "Tax1Rate", seed.tax1);
    Add(record, "Tax2Rate", seed.tax2);
    // The exemption flags compare the text of the rate, so a zero rate in the table must be
    // written exactly "0.00".
    Add(record, "IsTax1Exempt", std::string(seed.tax1) == "0.00" ? "true" : "false");
    Add(record, "IsTax2Exempt", std::string(seed.tax2) == "0.00" ? "true" : "false");
    Add(record, "IsPiggybackRate", "false");
    // S is the taxable code because Transactions computes both the 5 and the 7 percent on taxable
    // lines. G is written as a record, but no generated record refers to it.
    if (std::string(seed.name) == "S") mTaxable = ref;
    if (std::string(seed.name) == "E") mNonTaxable = ref;
  }
  for (const CodeSeed& seed : kCodes) {
    if (o.canadian) break;
    Ref ref{std::string(), seed.name};
    NodeId record = ListRecord("SalesTaxCodeRet", ref.listId);
    Add(record, "Name", seed.name);
    Add(record, "IsActive", "true");
    Add(record, "IsTaxable", seed.taxable);
    Add(record, "Desc", seed.desc);
    (std::string(seed.taxable) == "true" ? mTaxable : mNonTaxable) = ref;
  }

  static const char* const kReps[][2] = {{"AB", "Anne Baker"}, {"CD", "Carl Dunn"}, {"EF", "Eva Fisher"}};
  for (const auto& rep : kReps) {
    // The initials serve as the full name of the reference, so a SalesRepRef shows "AB" rather
    // than the person's name.
    Ref ref{std::string(), rep[0]};
    NodeId record = ListRecord("SalesRepRet", ref.listId);
    Add(record, "Initial", rep[0]);
    Add(record, "IsActive", "true");
    // The entity id is made from the representative's own: the part before the dash is eight hex
    // digits, since the serial is added to 0x80000000. No record is generated under that id.
    Ref entity{ref.listId.substr(0, 8) + "-E", rep[1]};
    AddRef(record, "SalesRepEntityRef", entity);
    mReps.push_back(ref);
  }
  for (const char* name : {"UPS", "FedEx", "Courier"}) mShip.push_back(Simple("ShipMethodRet", name));
  for (const char* name : {"Cash", "Check", "Visa"}) mPayment.push_back(Simple("PaymentMethodRet", name));
  for (const char* name : {"Thank you for your business.", "Please remit to above address."}) {
    mMessages.push_back(Simple("CustomerMsgRet", name));
  }
  for (const char* name : {"Retail", "Wholesale"}) mCustomerTypes.push_back(Tree("CustomerTypeRet", name));
  for (const char* name : {"Installation", "Repair"}) mJobTypes.push_back(Tree("JobTypeRet", name));
  for (const char* name : {"Supplies", "Services"}) mVendorTypes.push_back(Tree("VendorTypeRet", name));
}

// Zero vendors leave mVendors empty; later steps test for that before taking a vendor.
void Builder::Vendors() {
  for (int i = 0; i < o.vendors; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Vendor %03d", i + 1);
    Ref ref{std::string(), name};
    NodeId record = ListRecord("VendorRet", ref.listId);
    Add(record, "Name", name);
    Add(record, "IsActive", i % 10 == 9 ? "false" : "true");
    Add(record, "CompanyName", std::string(name) + " Supply Co");
    AddAddress(record, "VendorAddress", i);
    Add(record, "Phone", "555-2" + std::to_string(100 + i % 900));
    AddRef(record, "VendorTypeRef", mVendorTypes[i % mVendorTypes.size()]);
    AddRef(record, "TermsRef", mTerms[i % mTerms.size()]);
    // Draws whole cents and divides, which gives 0.00 to 4999.99.
    Add(record, "Balance", Money(Random(500000) / 100.0));
    mVendors.push_back(ref);
  }
}

void Builder::Customers() {
  // The latest customer that is not a job. Jobs never replace it, so they do not nest and Sublevel
  // stays at 0 or 1.
  Ref parent;
  int jobs = 0;
  for (int i = 0; i < o.customers; ++i) {
    // Every fourth record is a job of the customer before it.
    bool job = i % 4 == 3 && !parent.listId.empty();
    char name[32];
    // Both formats take a single int, so one call serves both cases, and jobs is counted only for
    // a job. At i = 3 this gives "Job 1" under "Customer 00003"; the next record is "Customer
    // 00005", because customer numbers follow i.
    std::snprintf(name, sizeof name, job ? "Job %d" : "Customer %05d", job ? ++jobs : i + 1);
    Ref ref{std::string(), job ? parent.fullName + ":" + name : name};
    NodeId record = ListRecord("CustomerRet", ref.listId);
    Add(record, "Name", name);
    Add(record, "FullName", ref.fullName);
    Add(record, "IsActive", i % 10 == 9 ? "false" : "true");
    if (job) AddRef(record, "ParentRef", parent);
    Add(record, "Sublevel", job ? "1" : "0");
    Add(record, "CompanyName", std::string(name) + " Inc");
    Add(record, "FirstName", i % 2 ? "Pat" : "Sam");
    Add(record, "LastName", "Lee" + std::to_string(i % 97));
    AddBillAddress(record, i, ref.fullName);
    AddAddress(record, "ShipAddress", i + 1);
    Add(record, "Phone", "555-1" + std::to_string(100 + i % 900));
    Add(record, "Email", "customer" + std::to_string(i + 1) + "@example.com");
    AddRef(record, "CustomerTypeRef", mCustomerTypes[i % mCustomerTypes.size()]);
    AddRef(record, "TermsRef", mTerms[i % mTerms.size()]);
    AddRef(record, "SalesRepRef", mReps[i % mReps.size()]);
    // Drawn once and used twice, so the two balances agree.
    std::string balance = Money(Random(1000000) / 100.0);
    Add(record, "Balance", balance);
    Add(record, "TotalBalance", balance);
    if (o.canadian) {
      AddRef(record, "TaxCodeRef", i % 5 ? mTaxable : mNonTaxable);
    } else {
      AddRef(record, "SalesTaxCodeRef", i % 5 ? mTaxable : mNonTaxable);
      // Needs the tax items already made by Items. Odd i names the state tax alone, even i the
      // combined group.
      AddRef(record, "ItemSalesTaxRef", i % 2 ? mStateTax : mTaxGroup);
    }
    Add(record, "CreditLimit", Money(5000 + 1000 * (i % 10)));
    if (job) {
      // The counter already includes this job, so the first one is 1: "InProgress", with the
      // second job type.
      Add(record, "JobStatus", jobs % 2 ? "InProgress" : "Awarded");
      AddRef(record, "JobTypeRef", mJobTypes[jobs % mJobTypes.size()]);
    } else {
      parent = ref;
    }
    mCustomers.push_back(ref);
  }
}

// An odd n gives an item with a single price and account, an even n one with separate sales and
// purchase sides. The caller passes the item index, and in its cycle of nine kinds only other
// charges fall on multiples of three, so a PricePercent appears on those alone, as for n = 3.
void Builder::SalesOrPurchase(NodeId record, int n) {
  if (n % 2) {
    NodeId sales = Add(record, "SalesOrPurchase");
    Add(sales, "Desc", "Item " + std::to_string(n));
    if (n % 3) {
      Add(sales, "Price", Money(5 + Random(20000) / 100.0));
    } else {
      Add(sales, "PricePercent", "10.00");
    }
    AddRef(sales, "AccountRef", mIncome[n % mIncome.size()]);
  } else {
    NodeId both = Add(record, "SalesAndPurchase");
    Add(both, "SalesDesc", "Item " + std::to_string(n));
    Add(both, "SalesPrice", Money(5 + Random(20000) / 100.0));
    AddRef(both, "IncomeAccountRef", mIncome[n % mIncome.size()]);
    Add(both, "PurchaseDesc", "Item " + std::to_string(n) + " bought");
    Add(both, "PurchaseCost", Money(2 + Random(10000) / 100.0));
    AddRef(both, "ExpenseAccountRef", mExpense[n % mExpense.size()]);
    // Without the test, an empty vendor list would mean a modulo by zero.
    if (!mVendors.empty()) AddRef(both, "PrefVendorRef", mVendors[n % mVendors.size()]);
  }
}

void Builder::Items() {
  // The sales tax items and their group come first: customers name them.
  struct TaxSeed {
    const char* name;
    const char* rate;
    Ref* ref;
  };
  // Not static like the other tables, because its rows point at members of this builder; the loop
  // fills them through the pointer.
  TaxSeed taxes[] = {{"State Tax", "5.00", &mStateTax}, {"City Tax", "2.50", &mCityTax}};
  // The Canadian edition has no sales tax items; its tax codes carry the rates.
  for (TaxSeed& tax : taxes) {
    if (o.canadian) break;
    tax.ref->fullName = tax.name;
    NodeId record = ListRecord("ItemSalesTaxRet", tax.ref->listId);
    Add(record, "Name", tax.name);
    Add(record, "IsActive", "true");
    Add(record, "ItemDesc", std::string(tax.name) + " collected");
    Add(record, "TaxRate", tax.rate);
    if (!mVendors.empty()) AddRef(record, "TaxVendorRef", mVendors.front());
  }
  // Comes after the loop because the group names both tax items and needs their ids.
  if (!o.canadian) {
    mTaxGroup.fullName = "Combined Tax";
    NodeId group = ListRecord("ItemSalesTaxGroupRet", mTaxGroup.listId);
    Add(group, "Name", mTaxGroup.fullName);
    Add(group, "IsActive", "true");
    Add(group, "ItemDesc", "State and city tax");
    AddRef(group, "ItemSalesTaxRef", mStateTax);
    AddRef(group, "ItemSalesTaxRef", mCityTax);
  }

  static const char* const kKinds[] = {"ItemInventoryRet", "ItemServiceRet",  "ItemNonInventoryRet",
                                       "ItemOtherChargeRet", "ItemGroupRet",  "ItemDiscountRet",
                                       "ItemPaymentRet",   "ItemSubtotalRet", "ItemInventoryAssemblyRet"};
  const int kinds = sizeof kKinds / sizeof kKinds[0];
  for (int i = 0; i < o.items; ++i) {
    std::string kind = kKinds[i % kinds];
    char name[32];
    // Takes three letters after "Item": index 0 gives "Inv-00001", index 1 "Ser-00002". An
    // assembly also begins with "Inv", and the number keeps the names apart.
    std::snprintf(name, sizeof name, "%s-%05d", kind.substr(4, 3).c_str(), i + 1);
    Ref ref{std::string(), name};
    NodeId record = ListRecord(kKinds[i % kinds], ref.listId);
    Add(record, "Name", name);
    // Groups, payments and subtotals get neither FullName nor Sublevel.
    bool hierarchical = kind != "ItemGroupRet" && kind != "ItemPaymentRet" && kind != "ItemSubtotalRet";
    if (hierarchical) Add(record, "FullName", name);
    // Items that lines refer to stay active; of the others every tenth is not.
    bool active = i % 10 != 9 || kind == "ItemInventoryRet" || kind == "ItemServiceRet" || kind == "ItemGroupRet";
    Add(record, "IsActive", active ? "true" : "false");
    if (hierarchical) Add(record, "Sublevel", "0");
    if (kind == "ItemInventoryRet" || kind == "ItemInventoryAssemblyRet") {
      TaxCode(record, "SalesTaxCodeRef", true);
      Add(record, "SalesDesc", std::string("Stock item ") + name);
      Add(record, "SalesPrice", Money(10 + Random(50000) / 100.0));
      AddRef(record, "IncomeAccountRef", mIncome.front());
      Add(record, "PurchaseDesc", std::string("Stock item ") + name + " bought");
      Add(record, "PurchaseCost", Money(5 + Random(20000) / 100.0));
      AddRef(record, "COGSAccountRef", mCogs);
      if (!mVendors.empty()) AddRef(record, "PrefVendorRef", mVendors[i % mVendors.size()]);
      AddRef(record, "AssetAccountRef", mAssets);
      Add(record, kind == "ItemInventoryRet" ? "ReorderPoint" : "BuildPoint", std::to_string(5 + i % 20));
      Add(record, "QuantityOnHand", std::to_string(Random(500)));
      Add(record, "AverageCost", Money(5 + Random(20000) / 100.0));
      Add(record, "QuantityOnOrder", std::to_string(Random(50)));
      Add(record, "QuantityOnSalesOrder", "0");
      if (kind == "ItemInventoryRet") {
        mInventory.push_back(ref);
        mSalesItems.push_back(ref);
      } else if (!mInventory.empty()) {
        // An assembly is built from an inventory item made earlier in the loop. It joins neither
        // mInventory nor mSalesItems, so it is not a component of another assembly and not picked
        // for a transaction line.
        NodeId line = Add(record, "ItemInventoryAssemblyLine");
        AddRef(line, "ItemInventoryRef", mInventory[i % mInventory.size()]);
        Add(line, "Quantity", "2");
      }
    } else if (kind == "ItemServiceRet" || kind == "ItemNonInventoryRet" || kind == "ItemOtherChargeRet") {
      TaxCode(record, "SalesTaxCodeRef", i % 2 != 0);
      SalesOrPurchase(record, i);
      if (kind != "ItemOtherChargeRet") mSalesItems.push_back(ref);
    } else if (kind == "ItemGroupRet") {
      Add(record, "ItemDesc", std::string("Bundle ") + name);
      Add(record, "IsPrintItemsInGroup", "true");
      // Takes two neighbouring sales items, or fewer when the list is shorter. At i = 4 the list
      // holds three, so indexes 1 and 2 are used: one Ser-00002 and two Non-00003.
      for (size_t member = 0; member < 2 && member < mSalesItems.size(); ++member) {
        NodeId line = Add(record, "ItemGroupLine");
        AddRef(line, "ItemRef", mSalesItems[(i + member) % mSalesItems.size()]);
        Add(line, "Quantity", std::to_string(member + 1));
      }
      mGroups.push_back(ref);
    } else if (kind == "ItemDiscountRet") {
      Add(record, "ItemDesc", "Discount");
      // Written without TaxCode, which would give an item separate purchase and sale codes in the
      // Canadian edition; a discount carries a single one.
      AddRef(record, o.canadian ? "TaxCodeRef" : "SalesTaxCodeRef", mNonTaxable);
      Add(record, i % 2 ? "DiscountRate" : "DiscountRatePercent", i % 2 ? "5.00" : "10.00");
      AddRef(record, "AccountRef", mIncome.front());
    } else if (kind == "ItemPaymentRet") {
      Add(record, "ItemDesc", "Payment received");
      AddRef(record, "DepositToAccountRef", mAccounts.front());
      AddRef(record, "PaymentMethodRef", mPayment[i % mPayment.size()]);
    } else {
      Add(record, "ItemDesc", "Subtotal");
    }
  }
}

// The element name of the record decides the Canadian form: items get a purchase and a sale
// reference with the same code, other records such as lines a single TaxCodeRef.
void Builder::TaxCode(NodeId record, const char* usName, bool taxable) {
  const Ref& code = taxable ? mTaxable : mNonTaxable;
  if (!o.canadian) {
    AddRef(record, usName, code);
  } else if (std::string(usName) == "SalesTaxCodeRef" && QS_RecordLayout::IsItem(mDoc.Name(record))) {
    AddRef(record, "TaxCodeForPurchaseRef", code);
    AddRef(record, "TaxCodeForSaleRef", code);
  } else {
    AddRef(record, "TaxCodeRef", code);
  }
}

void Builder::Line(NodeId parent, const std::string& lineName, bool purchase, double& total, double& taxable) {
  NodeId line = Add(parent, lineName.c_str());
  Add(line, "TxnLineID", TxnId());
  const Ref* item = Pick(mSalesItems);
  if (item) AddRef(line, "ItemRef", *item);
  Add(line, "Desc", "Goods: " + (item ? item->fullName : std::string("misc")));
  // Quantity is 1 to 9 and the rate 1.00 to 200.99 in whole cents, so the printed amount equals
  // quantity times printed rate.
  int quantity = 1 + static_cast<int>(Random(9));
  double rate = 1 + Random(20000) / 100.0;
  Add(line, "Quantity", std::to_string(quantity));
  Add(line, "Rate", Money(rate));
  Add(line, "Amount", Money(quantity * rate));
  // Picked for sales lines too, although only purchase lines with an odd quantity use it, so both
  // kinds of line take the same number of random draws.
  const Ref* customer = Pick(mCustomers);
  if (purchase && customer && quantity % 2) AddRef(line, "CustomerRef", *customer);
  if (!purchase || o.canadian) TaxCode(line, "SalesTaxCodeRef", quantity % 3 != 0);
  total += quantity * rate;
  // Must keep the same test as the tax code above. Four at 10.25 add 41.00 to both sums; three at
  // 10.25 add 30.75 to total only.
  if (quantity % 3 != 0) taxable += quantity * rate;
}

// The kind is also the prefix of the element names, as in InvoiceRet, InvoiceLineRet and
// InvoiceLineGroupRet, so it must be spelled as one of the four names tested here.
void Builder::Transactions(const char* kind, int count) {
  const std::string base = kind;
  const bool purchase = base == "PurchaseOrder", invoice = base == "Invoice", estimate = base == "Estimate",
             credit = base == "CreditMemo";
  for (int i = 0; i < count; ++i) {
    NodeId record = mStore.AddRecord(base + "Ret");
    Add(record, "TxnID", TxnId());
    Stamp(record);
    // Read before the lines draw ids from the same counter, so it matches the TxnID just given;
    // numbers therefore skip from one document to the next.
    Add(record, "TxnNumber", std::to_string(mTxnSerial));
    const int spread = static_cast<int>(i * 7 + Random(7));
    // Without an end date, the days run from 2023-01-01 to 2024-12-30. With one, a document lies 0
    // to 27 days before it: at i = 5 the spread is 35 to 41, so 7 to 13 days. The lower bound of 0
    // keeps Date from getting a negative count early in January 2023.
    std::string date = mLastDay < 0 ? Date(spread % 730) : Date(std::max(0, mLastDay - spread % kRecentDays));
    const Ref* party = purchase ? Pick(mVendors) : Pick(mCustomers);
    if (party) AddRef(record, purchase ? "VendorRef" : "CustomerRef", *party);
    AddRef(record, "ClassRef", mClasses[i % mClasses.size()]);
    if (invoice || credit) AddRef(record, "ARAccountRef", mReceivable);
    Add(record, "TxnDate", date);
    Add(record, "RefNumber", std::to_string(1000 + i));
    if (purchase)
      AddAddress(record, "VendorAddress", i);
    else
      AddBillAddress(record, i, party ? party->fullName : std::string());
    if (invoice || credit) AddAddress(record, "ShipAddress", i + 1);
    if (estimate) Add(record, "IsActive", "true");
    if (invoice || credit) Add(record, "IsPending", "false");
    if (invoice) Add(record, "IsFinanceCharge", "false");
    if (!purchase) Add(record, "PONumber", "PO-" + std::to_string(i));
    AddRef(record, "TermsRef", mTerms[i % mTerms.size()]);
    Add(record, "DueDate", date);
    if (purchase) Add(record, "ExpectedDate", date);
    if (!purchase) AddRef(record, "SalesRepRef", mReps[i % mReps.size()]);
    if (invoice) Add(record, "ShipDate", date);
    if (invoice || purchase) AddRef(record, "ShipMethodRef", mShip[i % mShip.size()]);

    // The totals precede the lines in the record but follow from them.
    NodeId subtotal = QS_XmlDoc::kNone, tax = QS_XmlDoc::kNone, grand = QS_XmlDoc::kNone;
    // The amount elements are added empty to hold their place, and their nodes are kept until the
    // lines are summed. Those a kind does not have stay kNone.
    if (!purchase) subtotal = Add(record, "Subtotal");
    if (!purchase && !o.canadian) {
      AddRef(record, "ItemSalesTaxRef", mStateTax);
      Add(record, "SalesTaxPercentage", "5.00");
      tax = Add(record, "SalesTaxTotal");
    }
    if (!invoice) grand = Add(record, "TotalAmount");
    if (credit) Add(record, "CreditRemaining", "0.00");
    if (invoice) {
      Add(record, "AppliedAmount", "0.00");
      // Nothing has been applied, so the balance of an invoice is its full total. With TotalAmount
      // for the other kinds, grand is set in every case and needs no test when it is filled.
      grand = Add(record, "BalanceRemaining");
    }
    Add(record, "Memo", "Generated " + base + " " + std::to_string(i + 1));
    if (purchase) Add(record, "VendorMsg", "Deliver to the back door");
    if (invoice) Add(record, "IsPaid", "false");
    if (!purchase) AddRef(record, "CustomerMsgRef", mMessages[i % mMessages.size()]);
    if (!estimate) Add(record, "IsToBePrinted", "true");
    if (!purchase && !o.canadian) AddRef(record, "CustomerSalesTaxCodeRef", mTaxable);
    if (purchase) {
      Add(record, "IsManuallyClosed", "false");
      Add(record, "IsFullyReceived", "false");
    }
    double total = 0, taxable = 0;
    for (int l = 0; l < o.lines; ++l) {
      // Every fifth document carries a line group as its second line.
      if (l == 1 && i % 5 == 0 && !mGroups.empty()) {
        NodeId group = Add(record, (base + "LineGroupRet").c_str());
        Add(group, "TxnLineID", TxnId());
        AddRef(group, "ItemGroupRef", mGroups[i % mGroups.size()]);
        Add(group, "Desc", "Bundle");
        Add(group, "Quantity", "1");
        Add(group, "IsPrintItemsInGroup", "true");
        NodeId groupTotal = Add(group, "TotalAmount");
        // The group keeps its own sum for its TotalAmount and then adds it to the document once.
        // Taxable amounts go straight to the document's sum, because the group shows no separate
        // figure for them.
        double inGroup = 0;
        Line(group, base + "LineRet", purchase, inGroup, taxable);
        Line(group, base + "LineRet", purchase, inGroup, taxable);
        mDoc.SetText(groupTotal, Money(inGroup));
        total += inGroup;
      } else {
        Line(record, base + "LineRet", purchase, total, taxable);
      }
    }
    if (subtotal != QS_XmlDoc::kNone) mDoc.SetText(subtotal, Money(total));
    // The factors 0.05 and 1.05 belong with the 5.00 percent written above and the State Tax rate,
    // so they change together. A subtotal of 200.00 gives a tax of 10.00 and a total of 210.00.
    if (tax != QS_XmlDoc::kNone) mDoc.SetText(tax, Money(total * 0.05));
    // Purchase orders are taxed here as well. With 100.00 taxable out of 130.00, the taxes are
    // 5.00 and 7.00 and the total 142.00; 0.12 is the sum of the two rates.
    if (o.canadian) {
      // The taxable lines carry the GST-and-PST code.
      Add(record, "Tax1Total", Money(taxable * 0.05));
      Add(record, "Tax2Total", Money(taxable * 0.07));
      mDoc.SetText(grand, Money(total + taxable * 0.12));
    } else {
      mDoc.SetText(grand, Money(purchase ? total : total * 1.05));
    }
    // Every third document carries a value of the generator's data extension.
    if (i % 3 == 0) {
      NodeId extension = Add(record, "DataExtRet");
      Add(extension, "OwnerID", QS_StoreGenerator::kDataExtOwner);
      Add(extension, "DataExtName", QS_StoreGenerator::kDataExtName);
      Add(extension, "DataExtType", "STR255TYPE");
      // Holds a representative's initials. As i is a multiple of three and there are three
      // representatives, the index comes out as 0 and the value as "AB".
      Add(extension, "DataExtValue", mReps[i % mReps.size()].fullName);
    }
  }
}

// Items need vendors as tax and preferred vendors, customers need the sales tax items, and
// transactions pick from all of them. Changing the order or adding a step also shifts the serials
// and random values of what follows.
void Builder::Run() {
  FixedLists();
  Vendors();
  Items();
  Customers();
  Transactions("Invoice", o.invoices);
  Transactions("Estimate", o.estimates);
  Transactions("CreditMemo", o.creditMemos);
  Transactions("PurchaseOrder", o.purchaseOrders);
}

}  // namespace

// The inverse of Date: "2024-03-01" gives 365 + 31 + 29 = 425. Text that does not parse as a date,
// or a day before 2023, gives -1, which callers can tell apart because valid results start at 0.
int QS_StoreGenerator::DayNumber(const std::string& day) {
  int year = 0, month = 0, date = 0;
  char end = 0;
  // The extra %c catches trailing text: a count of 4 means something followed the day. The length
  // test rejects short forms such as "2023-1-5".
  if (day.size() != 10 || std::sscanf(day.c_str(), "%4d-%2d-%2d%c", &year, &month, &date, &end) != 3) return -1;
  // The month is checked before MonthLength runs, so the table index stays within 0 to 11.
  if (year < 2023 || year > 9999 || month < 1 || month > 12 || date < 1 || date > MonthLength(year, month - 1))
    return -1;
  int days = date - 1;
  for (int y = 2023; y < year; ++y) days += MonthLength(y, 1) == 29 ? 366 : 365;
  for (int m = 0; m < month - 1; ++m) days += MonthLength(year, m);
  return days;
}

// The builder lives for this one statement. Counters restart with each call, so generating twice
// into one store would hand out the same ids again.
void QS_StoreGenerator::Generate(const Options& options, QS_CompanyStore& store) {
  Builder(options, store).Run();
}
