// Protek 506: a text line of blank-separated fields, the number second and the
// unit, where there is one, last.
#include "devices/meters.h"

namespace {

class TPR506 : public TSerialMultimeter {
public:
  TPR506() {
    SetLine(1200, 7, TParity::None, 2);
    SetKanalAnz(2);
    Request();
  }
  void Parse() override {
    const QString reply = QString::fromLatin1(Reply());
    if (reply.size() <= 5) return;
    const QStringList fields = reply.simplified().split(u' ');
    if (fields.size() < 2) return;
    const QString number = fields[1];
    // A reading without a unit ("HFE 123") has the factor 1.
    const QString unit = fields.size() > 2 ? fields.last() : QString();
    Text = unit;
    Text.replace(u'^', QChar(0xB0)).replace(QLatin1String("ohm"), QLatin1String("Ohm"));
    const bool over = ShowsOverrange(reply);
    double value = 0;
    if (over) {
      SetValue(2, 5.0);
    } else if (Scaled(number, UnitFactor(unit), value)) {
      SetValue(2, 0.0);
      SetValue(1, value);
    }
  }
};

} // namespace

std::unique_ptr<TSerialMultimeter> CreatePR506Meter() { return MakeMeter<TPR506>(); }
