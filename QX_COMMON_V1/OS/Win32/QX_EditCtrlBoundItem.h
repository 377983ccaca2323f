// Binds a field of any type to an edit control through the field's display
// text; what the user typed is stored without leading and trailing blanks.
#pragma once
#include "QX_BoundItem.h"

class QX_EditCtrlBoundItem : public QX_BoundItem {
 public:
  explicit QX_EditCtrlBoundItem(const QX_SchemaField* schemaField) : QX_BoundItem(schemaField) {}
  void Attach(QX_Wnd* ctrl) override;
  void Store() override;

 protected:
  void Show() override;
};
