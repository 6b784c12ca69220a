// Metex-style meters: 14-character lines, one per value channel, asked for with "D".
#include "devices/meters.h"

#include <vector>

namespace {

class TMetex : public TSerialMultimeter {
public:
  explicit TMetex(int type) {
    if (type == 1) {
      SetLine(9600, 7, TParity::None, 2);
      SetKanalAnz(5);
    } else {
      SetLine(1200, 7, TParity::None, 2);
      SetKanalAnz(2);
    }
  }
  void SetPort(int n) override {
    TSerialMultimeter::SetPort(n);
    Request();
  }
  // Every line must convert; a frame with a broken number sets no channel.
  void Parse() override {
    const QString reply = QString::fromLatin1(Reply());
    const int lines = KanalAnz() - 1;
    if (reply.size() != lines * 14) return;
    const QString first = reply.left(14);
    Text = first;
    if (Text.contains(QLatin1String("TM")) || Text.contains(QLatin1String("TE")))
      Text.replace(QLatin1String("C"), QStringLiteral("\u00B0C"));
    Text.replace(QLatin1String("DB"), QLatin1String("dB"));
    if (ShowsOverrange(first)) {
      SetValue(KanalAnz(), 5.0); // the values keep their last state
      return;
    }
    std::vector<double> values;
    double factor = 1.0;
    for (int i = 0; i < lines; ++i) {
      const QString line = reply.mid(i * 14, 14);
      const QString unit = NoBlanks(Piece(line, 10, 13));
      if (!unit.isEmpty()) factor = UnitFactor(unit);
      double value = 0;
      if (!Scaled(Piece(line, 3, 9), factor, value)) return;
      values.push_back(value);
    }
    SetValue(KanalAnz(), 0.0);
    for (int i = 0; i < lines; ++i)
      SetValue(i + 1, values[size_t(i)]);
  }
};

// Requests go out 400 ms after they are asked for, from a one-shot timer.
class TME32 : public TMetex {
public:
  explicit TME32(int type) : TMetex(0) {
    if (type == 4) {
      SetLine(2400, 7, TParity::None, 2);
    } else {
      SetLine(600, 7, TParity::None, 2);
      GapTimer().SetInterval(400);
    }
    requestTimer_.SetInterval(400);
    requestTimer_.OnTimer = [this](TMMTimer& timer) {
      timer.SetEnabled(false);
      Send(QByteArrayLiteral("D"));
    };
  }
  void Request() override { requestTimer_.SetEnabled(true); }

private:
  TMMTimer requestTimer_;
};

// One line, characters 1-2 the mode; a frequency outside the generator mode is in kHz.
class TVC6x0 : public TMetex {
public:
  TVC6x0() : TMetex(0) {
    SetLine(4800, 7, TParity::None, 2);
    SetKanalAnz(1);
  }
  void Parse() override {
    const QString line = QString::fromLatin1(Reply());
    if (line.size() != 14) return;
    Text = line;
    QString unit = NoBlanks(Piece(line, 10, 13));
    if (unit == QLatin1String("Hz") && Piece(line, 1, 2) != QLatin1String("FG")) unit = QStringLiteral("kHz");
    TakeScaled(1, Piece(line, 3, 9), UnitFactor(unit));
  }
};

} // namespace

std::unique_ptr<TSerialMultimeter> CreateMetexMeter(int type) {
  switch (type) {
  case 4:
  case 5:
  case 11:
    return MakeMeter<TME32>(type);
  case 7:
    return MakeMeter<TVC6x0>();
  default:
    return MakeMeter<TMetex>(type);
  }
}
