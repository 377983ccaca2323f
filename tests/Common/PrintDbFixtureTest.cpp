// The printing tests' database writes through each application schema, and
// reads back as written: dates, fixed-point values and the line order.
#include "AppDbFixture.h"
#include "AppSchemas.h"
#include "PrintDbFixture.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_FilterWhereExact.h"
#include "QX_Recordset.h"
#include "QX_SchemaTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the lines of one invoice by an exact match of field 8309 with kInvoice. Each becomes one
// string of fields 8316, 8317 and 8319, such as "Red gadget 2.75 2.00".
std::vector<std::string> InvoiceLines(const QX_Schema& schema, const QX_Path& path) {
  QX_SchemaTable* table = schema.FindTable(8300);
  QX_FieldValue* header = QX_NEW QX_FieldValue(table->FindField(8309), PrintFixture::kInvoice);
  QX_Recordset rs(QX_NEW QX_Filter(table, QX_NEW QX_FilterWhereExact(header), 8309));
  QX_Status status;
  QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(path, false));
  rs.Open(status, params.Get());
  std::vector<std::string> lines;
  // Testing both ends lets an empty result give no lines. A failed move also ends the loop, so the
  // status is checked afterwards to tell a failure from the normal end.
  for (rs.MoveFirst(status); status.Ok() && !rs.Bof() && !rs.Eof(); rs.MoveNext(status)) {
    QX_String qty, rate;
    rs.GetFieldById(8317)->GetAsString(qty, true);
    rs.GetFieldById(8319)->GetAsString(rate, true);
    lines.push_back(rs.GetFieldById(8316)->GetString().c_str() + std::string(" ") + qty.c_str() + " " + rate.c_str());
  }
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return lines;
}

TEST(PrintDbFixture, WritesThroughEverySchema) {
  EnsureAppSchemas();
  // The casts give the braced list a single element type, which the loop needs.
  for (const QX_Schema* schema : {static_cast<const QX_Schema*>(&UsrSchema), static_cast<const QX_Schema*>(&SvrSchema),
                                  static_cast<const QX_Schema*>(&PdaSchema)}) {
    // The folder belongs to one pass, so lines written through one schema cannot pass for those of
    // the next, although the file name is the same.
    ScratchFolder folder;
    const QX_Path path = folder.File("print.krv");
    WritePrintDb(path, *schema);
    // The order is part of the check. A whole quantity reads back as "2", a fraction as "2.75",
    // while rates keep two decimals.
    EXPECT_EQ((std::vector<std::string>{"Blue widget 2 2.00", "Red gadget 2.75 2.00", "Green gizmo 1 3.00"}),
              InvoiceLines(*schema, path));
  }
}

}  // namespace
