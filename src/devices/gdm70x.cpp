// GDM meters stream frames that begin with STX; the watchdog polls the port
// every 10 ms and decodes the last whole frame.
#include "devices/meters.h"

namespace {

constexpr char Stx = 0x02;
constexpr int MaxCollect = 2000; // bytes per poll, and what is kept while no frame ends

class TGDM70x : public TSerialMultimeter {
public:
  explicit TGDM70x(int type) {
    SetLine(9600, 8, TParity::None, 1);
    Port().BisteGDM = type == 3;
    SetKanalAnz(2);
    SetWatchdogInterval(10);
  }
  void Request() override {}
  void RxChar() override {}
  void WatchdogTick() override {
    if (Port().InQueue() <= 0) {
      if (idle_ < 100 && ++idle_ == 100) connected_ = false;
      return;
    }
    idle_ = 0;
    QByteArray chunk(MaxCollect, '\0');
    const int n = Port().Read(chunk.data(), MaxCollect);
    if (n > 0) buffer_ += chunk.left(n);
    const qsizetype last = buffer_.lastIndexOf(Stx);
    const qsizetype before = last > 0 ? buffer_.lastIndexOf(Stx, last - 1) : -1;
    if (before >= 0) {
      SetReply(buffer_.mid(before + 1, last - before - 1));
      Parse();
      ReplyTaken();
      buffer_ = buffer_.mid(last);
      connected_ = true;
    } else if (buffer_.size() > MaxCollect) {
      // A stream without delimiters: only its tail can begin a frame.
      buffer_ = buffer_.right(MaxCollect);
    }
  }
  void Parse() override {
    const QString frame = QString::fromLatin1(Reply());
    Text = NoBlanks(Piece(frame, 9, 12));
    if (Text == QLatin1String("OHM")) Text = QStringLiteral("Ohm");
    TakeScaled(1, Piece(frame, 3, 8), UnitFactor(NoBlanks(Piece(frame, 9, 12))));
    TakeScaled(2, Piece(frame, 15, 20), UnitFactor(NoBlanks(Piece(frame, 21, 24))));
  }

private:
  int idle_ = 0;
  QByteArray buffer_;
};

} // namespace

std::unique_ptr<TSerialMultimeter> CreateGDMMeter(int type) { return MakeMeter<TGDM70x>(type); }
