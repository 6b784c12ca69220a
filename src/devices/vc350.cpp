// VC 350: an 11-character display line with its own glyphs for degrees and ohms.
#include "devices/meters.h"

namespace {

class TVC350 : public TSerialMultimeter {
public:
  // Type 8 gets one two-byte request and every other type gets the other; Request sends the stored
  // bytes unchanged each time.
  explicit TVC350(int type) : request_(type == 8 ? QByteArray("\xE0\x0D") : QByteArray("\xE0\xFF")) {
    SetLine(1200, 8, TParity::None, 1);
    // Channel 1 carries the reading and channel 2 the overrange flag: 5.0 while the display shows
    // overrange, 0.0 after a reading that passes every check.
    SetKanalAnz(2);
    SetWatchdogInterval(300);
  }
  void Request() override { Send(request_); }
  void Parse() override {
    const QByteArray reply = Reply();
    const bool over = ShowsOverrange(QString::fromLatin1(reply));
    if (over) SetValue(2, 5.0);
    Text = QString::fromLatin1(Glyphs(reply.left(11)));
    const QString number = NoBlanks(Piece(Text, 1, 8));
    const QString unit = NoBlanks(Piece(Text, 9, 11));
    const bool numberOk = std::all_of(number.begin(), number.end(),
                                      [](QChar c) { return c.isDigit() || c == u'.' || c == u'-'; });
    const bool unitOk =
        std::all_of(unit.begin(), unit.end(), [](QChar c) { return c.isLetter() || c == QChar(0xB0); });
    double value = 0;
    // Any failed check returns here, so channel 1 keeps its last value; an overrange reply also
    // leaves channel 2 at 5.0 until a good reading clears it.
    if (over || !numberOk || !unitOk || !Scaled(number, UnitFactor(unit), value)) return;
    SetValue(2, 0.0);
    SetValue(1, value);
  }

private:
  QByteArray request_;
};

} // namespace

std::unique_ptr<TSerialMultimeter> CreateVC350Meter(int type) { return MakeMeter<TVC350>(type); }
