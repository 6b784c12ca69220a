// The page-activation component: a falling edge at its input shows a page of
// the front panel.
#pragma once

#include "components/bt_pattern.h"

#include <functional>

class TBTFPActivate final : public TBTTyped {
public:
  TBTFPActivate();
  void Paint(TCanvas& canvas) override;
  void SetInputNames() override;
  void Calculate() override;
  void Reset() override { last_ = false; }
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  QString GetInfoText() const override;

  int PageNumber = 1; // 1-based

private:
  bool last_ = false;
};

// The number dialog the component edits its page with; installed by the main window.
using TEditPageFn = std::function<bool(int& page)>;
void SetEditPageDialog(TEditPageFn dialog);
