// VC 635, 655, 675 send text lines by themselves; a line feed ends each.
#include "devices/meters.h"

#include <algorithm>

namespace {

constexpr int MaxLine = 1000; // what is kept while no line feed comes

class TVC6x5 : public TSerialMultimeter {
public:
  TVC6x5() {
    SetLine(2400, 8, TParity::None, 1);
    SetKanalAnz(1);
  }
  void Request() override {}
  // Reads no more than waited when it began, so a sender faster than the
  // program cannot hold the window here, and cuts the line while it grows.
  void RxChar() override {
    connected_ = true;
    ReadWaiting(Port(), MaxRead, [this](const char* bytes, int n) {
      line_.append(bytes, n);
      for (qsizetype end; (end = line_.indexOf('\n')) >= 0;) {
        SetReply(line_.left(end));
        line_.remove(0, end + 1);
        Parse();
        ReplyTaken();
      }
      if (line_.size() > MaxLine) line_.clear();
    });
  }
  void Parse() override {
    QByteArray line = Reply();
    const qsizetype cr = line.indexOf('\r');
    if (cr >= 0) line.truncate(cr);
    Text = QString::fromLatin1(Glyphs(line));
    const QString rest = Text.mid(2).trimmed();
    const qsizetype blank = rest.indexOf(u' ');
    const QString number = blank >= 0 ? rest.left(blank) : rest;
    const QString unit = blank >= 0 ? rest.mid(blank + 1).trimmed() : QString();
    TakeScaled(1, number, UnitFactor(unit));
  }

private:
  QByteArray line_;
};

} // namespace

std::unique_ptr<TSerialMultimeter> CreateVC6x5Meter() { return MakeMeter<TVC6x5>(); }
