// Channel selectors: logic multiplexers and demultiplexers with 2 to 16
// channels, and the analog multiplexer and demultiplexer whose channel count
// the channel-count dialog sets. The select lines form a number with S0 as bit 0.
#pragma once

#include "components/bt_labelled.h"

// Inputs "EN", the select lines, then the data; outputs "/Q" and "Q", written in every step.
class TBTMux : public TBTLabelled {
public:
  void Calculate() override;
  void Reset() override;

protected:
  TBTMux(const TTypeInfo& info, const TSymbolInfo& symbol, int selectLines)
      : TBTLabelled(info, symbol), selectLines_(selectLines) {}

private:
  int selectLines_;
};

// Inputs "EN" and the select lines; the selected output HIGH, the others LOW,
// written when the selection changes.
class TBTDemux : public TBTLabelled {
public:
  void Calculate() override;
  void Reset() override;

protected:
  TBTDemux(const TTypeInfo& info, const TSymbolInfo& symbol, int selectLines)
      : TBTLabelled(info, symbol), selectLines_(selectLines) {}

private:
  int selectLines_;
  int32_t selection_ = -1; // last written; -1 none (EN LOW)
};

class TBTMUX2 final : public TBTMux {
public:
  TBTMUX2();
};
class TBTMUX4 final : public TBTMux {
public:
  TBTMUX4();
};
class TBTMUX8 final : public TBTMux {
public:
  TBTMUX8();
};
class TBTMUX16 final : public TBTMux {
public:
  TBTMUX16();
};
class TBTDMUX2 final : public TBTDemux {
public:
  TBTDMUX2();
};
class TBTDMUX4 final : public TBTDemux {
public:
  TBTDMUX4();
};
class TBTDMUX8 final : public TBTDemux {
public:
  TBTDMUX8();
};
class TBTDMUX16 final : public TBTDemux {
public:
  TBTDMUX16();
};

// What the analog types share: a width index w = 0..3 for 2, 4, 8, 16 channels
// with w + 1 select lines, taken from the input count of the base record, and
// the channel-count dialog.
class TBTAnalogSelector : public TBTLabelled {
public:
  void EditProperties() override;
  int GetWidthIndex() const;
  // The width a selector with this many inputs has (the widest it holds).
  int WidthIndexFor(int inputs) const;
  // Rebuilds the pins for width index w.
  void SetWidthIndex(int w);

protected:
  TBTAnalogSelector(const TTypeInfo& info, const TSymbolInfo& symbol, bool demux)
      : TBTLabelled(info, symbol), demux_(demux) {}
  int InputsAt(int w) const { return demux_ ? w + 3 : (2 << w) + w + 2; }
  int OutputsAt(int w) const { return demux_ ? 2 << w : 1; }
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;

private:
  bool demux_;
};

// Inputs "EN", S0.., I0..; output "A", written in every step.
class TBTAnalogMux final : public TBTAnalogSelector {
public:
  TBTAnalogMux();
  void SetInputNames() override;
  void Calculate() override;
  void Reset() override;
};

// Inputs "EN", "IN", S0..; the selected output follows IN, the others are 0.0;
// written when the selection or IN changes.
class TBTAnalogDemux final : public TBTAnalogSelector {
public:
  TBTAnalogDemux();
  void Calculate() override;
  void Reset() override;

private:
  int32_t selection_ = -1; // last written; -1 none (EN LOW)
  Extended passed_ = 0.0L; // IN on the selected output
};

void RegisterMuxClasses();
