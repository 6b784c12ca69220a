// Hygrotec instruments send by themselves: hygrometer, anemometer,
// thermometers, and manometer-like meters whose one value is in the text.
#include "devices/meters.h"

namespace {

// The Hygrotec meters ask for nothing, yet open with one more (empty) request.
class THygrotecMeter : public TSerialMultimeter {
public:
  // Sends nothing, because these meters send their lines unasked and a poll has nothing to write.
  void Request() override {}
  void SetPort(int n) override {
    TSerialMultimeter::SetPort(n);
    // Request is virtual, so the call runs whatever this class or one derived from it defines;
    // here it does nothing.
    Request();
  }
};

class THygrometer8711 : public THygrotecMeter {
public:
  // Channel 1 is the humidity and channel 2 the temperature, as Parse assigns them.
  THygrometer8711() {
    SetLine(1200, 7, TParity::None, 1);
    SetKanalAnz(2);
    GapTimer().SetInterval(300);
    SetWatchdogInterval(3000);
  }
  // The whole reply becomes Text before any check. If the humidity piece has no percent sign,
  // neither channel is set. If the temperature piece has neither C nor F, only the humidity is
  // set.
  void Parse() override {
    const QString reply = QString::fromLatin1(Reply());
    Text = reply;
    const QString humidity = Piece(reply, 8, 15);
    const qsizetype percent = humidity.indexOf(u'%');
    if (percent < 0) return;
    // The number is taken from the second character up to the one before the percent sign, then
    // passed through NoBlanks; for " 45.3 %" the percent sign is at 6 and mid(1, 5) gives "45.3 ".
    TakeScaled(1, NoBlanks(humidity.mid(1, percent - 1)));
    const QString temperature = Piece(reply, 1, 9);
    // C is looked for first, so a piece holding both letters is cut at the C.
    qsizetype unit = temperature.indexOf(u'C');
    if (unit < 0) unit = temperature.indexOf(u'F');
    if (unit < 0) return;
    TakeScaled(2, NoBlanks(temperature.mid(1, unit - 1)));
  }
};

class TAnemometer8903 : public THygrotecMeter {
public:
  TAnemometer8903() {
    SetLine(2400, 8, TParity::None, 1);
    SetKanalAnz(2);
    SetWatchdogInterval(3000);
  }
  void Parse() override {
    const QString reply = QString::fromLatin1(Reply());
    const QString speed = Piece(reply, 1, 7);
    Text = Piece(speed, 7, 7);
    // The unit text picked out of the speed piece gives channel 1 its factor; channel 2 is taken
    // without one.
    TakeScaled(1, ExtractNumber(speed), UnitFactor(Text));
    TakeScaled(2, ExtractNumber(Piece(reply, 9, 16)));
  }
};

class TThermometer8851 : public THygrotecMeter {
public:
  // Type 18 gives a second channel, and every other type gives one. CreateHygrotecMeter sends here
  // every type except 9, 10 and 17.
  explicit TThermometer8851(int type) {
    SetLine(2400, 8, TParity::None, 1);
    SetKanalAnz(type == 18 ? 2 : 1);
  }
  void Parse() override {
    const QString reply = QString::fromLatin1(Reply());
    // Any C anywhere in the reply selects degrees Celsius; otherwise the unit is Fahrenheit.
    Text = reply.contains(u'C') ? QStringLiteral("\u00B0C") : QStringLiteral("\u00B0F");
    TakeScaled(1, ExtractNumber(Piece(reply, 1, 9)));
    if (KanalAnz() == 2) TakeScaled(2, ExtractNumber(Piece(reply, 10, 27)));
  }
};

class TManometer82xxx : public THygrotecMeter {
public:
  TManometer82xxx() {
    SetLine(2400, 8, TParity::None, 1);
    SetKanalAnz(1);
  }
  void Parse() override {
    Text = QStringLiteral("psi");
    TakeScaled(1, ExtractNumber(QString::fromLatin1(Reply())));
  }
};

} // namespace

// Types 9, 10 and 17 have their own classes. Every other number, unknown ones included, builds a
// thermometer.
std::unique_ptr<TSerialMultimeter> CreateHygrotecMeter(int type) {
  switch (type) {
  case 9:
    return MakeMeter<TAnemometer8903>();
  case 10:
    return MakeMeter<THygrometer8711>();
  case 17:
    return MakeMeter<TManometer82xxx>();
  default:
    return MakeMeter<TThermometer8851>(type);
  }
}
