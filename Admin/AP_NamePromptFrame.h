// The small modal dialog that asks for the name of a new print layout or
// printer image; its caption is the question.
#pragma once
#include "QX_EditCtrl.h"
#include "QX_Frame.h"
#include "QX_String.h"

#include <cstdint>

class AP_NamePromptFrame : public QX_Frame {
  QX_DECLARE_TYPE(AP_NamePromptFrame, QX_Frame)
 public:
  // DoModal answers kCancelled for Cancel and kAccepted for OK; the name
  // is then GetName.
  static const INT_PTR kAccepted = 0;
  static const INT_PTR kCancelled = IDCANCEL;

  explicit AP_NamePromptFrame(const QX_String& caption);

  bool OnInit() override;
  bool OnCommand(uint16_t id) override;

  const QX_String& GetName() const { return mName; }

 private:
  QX_EditCtrl mEdit;
  QX_String mCaption;
  QX_String mName;
};
