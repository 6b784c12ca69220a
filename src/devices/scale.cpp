// Sartorius scale: a 13-character line; a unit shows only with a stable weight.
#include "core/sprachen.h"
#include "devices/meters.h"

namespace {

class TSartoriusWaage : public TSerialMultimeter {
public:
  TSartoriusWaage() {
    SetLine(1200, 7, TParity::Odd, 1);
    SetKanalAnz(2);
    // The scale's own names, whatever rebuilds its pins.
    LongNames = QStringList{Tr("Wert", "Value"), QStringLiteral("Ready")};
    ShortNames = QStringList{QStringLiteral("Z"), QStringLiteral("RDY")};
  }
  void SetPort(int n) override {
    TSerialMultimeter::SetPort(n);
    Request();
  }
  void Request() override { Send(QByteArrayLiteral("\x1BP\r\n")); }
  void Parse() override {
    const QString reply = QString::fromLatin1(Reply());
    if (reply.size() < 13) return;
    const QString line = reply.left(13);
    double weight = 0;
    if (!ToNumber(Piece(line, 3, 10), weight)) return;
    if (line[0] == u'-') weight = -weight;
    Text = NoBlanks(Piece(line, 12, 14));
    SetValue(1, weight);
    SetValue(2, Text.isEmpty() ? 0.0 : 5.0);
  }
};

} // namespace

std::unique_ptr<TSerialMultimeter> CreateScaleMeter() { return MakeMeter<TSartoriusWaage>(); }
