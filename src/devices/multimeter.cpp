// Channel values are atomics: the gap timer's thread parses while the step reads.
#include "devices/multimeter.h"

#include "core/sprachen.h"
#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// A count below zero gives no channels; the value array is replaced, so every earlier value is
// gone; in German two channels are named Kanal 1/K1 and Kanal 2/K2.
void TMultimeter::SetKanalAnz(int n) {
  count_ = std::max(n, 0);
  values_ = std::make_unique<std::atomic<double>[]>(size_t(count_));
  LongNames.clear();
  ShortNames.clear();
  for (int i = 1; i <= count_; ++i) {
    values_[size_t(i - 1)] = 0.0;
    LongNames << Tr("Kanal ", "Channel ") + QString::number(i);
    ShortNames << Tr("K", "CH") + QString::number(i);
  }
}

double TMultimeter::GetValue(int n) const {
  return n >= 1 && n <= count_ ? values_[size_t(n - 1)].load() : 0.0;
}

// A channel outside 1..KanalAnz is ignored.
void TMultimeter::SetValue(int n, double value) {
  if (n >= 1 && n <= count_) values_[size_t(n - 1)] = value;
}

void TMultimeter::ResetValues() {
  for (int i = 0; i < count_; ++i)
    values_[size_t(i)] = 0.0;
}

// The first letter gives the prefix: "mV" gives 1e-3, "kHz" 1e3, "Hz" 1.0; "psi" is excepted,
// since its 'p' would otherwise give 1e-12.
double TMultimeter::UnitFactor(const QString& unit) const {
  if (unit.isEmpty() || unit == QLatin1String("psi")) return 1.0;
  switch (unit[0].unicode()) {
  case 'p':
    return 1e-12;
  case 'n':
    return 1e-9;
  case 'u':
    return 1e-6;
  case 'm':
    return 1e-3;
  case 'K':
  case 'k':
    return 1e3;
  case 'M':
    return 1e6;
  case 'G':
    return 1e9;
  default:
    return 1.0;
  }
}

// "DC -12.5E-3V" gives "-12.5E-3": the letters before the sign are skipped, the E counts because
// digits came before it, and the V ends the run.
QString TMultimeter::ExtractNumber(const QString& text) {
  const auto starts = [](QChar c) { return c.isDigit() || c == u'+' || c == u'-' || c == u'.'; };
  qsizetype i = 0;
  while (i < text.size() && !starts(text[i]))
    ++i;
  qsizetype end = i;
  bool digit = false;
  while (end < text.size() && (starts(text[end]) || (digit && (text[end] == u'E' || text[end] == u'e')))) {
    digit = digit || text[end].isDigit();
    ++end;
  }
  return text.mid(i, end - i);
}

// Blanks go first, so " 1 2.5" reads as 12.5; an empty text, NaN or infinity gives false and
// leaves value as it was.
bool TMultimeter::ToNumber(const QString& text, double& value) {
  QString digits = text;
  digits.remove(u' ');
  bool ok = false;
  const double v = digits.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// A product that overflows, such as 1e300 times 1e9, gives false and leaves value untouched.
bool TMultimeter::Scaled(const QString& number, double factor, double& value) {
  double v = 0;
  if (!ToNumber(number, v) || !std::isfinite(v * factor)) return false;
  value = v * factor;
  return true;
}

void TMultimeter::TakeScaled(int channel, const QString& number, double factor) {
  double value = 0;
  if (Scaled(number, factor, value)) SetValue(channel, value);
}

// A display "1.5k" followed by 0xEA and anything after it becomes "1.5kOhm".
QByteArray TMultimeter::Glyphs(QByteArray display) {
  display.replace('\xF8', '\xB0');
  const qsizetype ohm = display.indexOf('\xEA');
  return ohm < 0 ? display : display.left(ohm) + "Ohm";
}

// self_ holds this; the watchdog callback keeps only a weak copy, so it can tell whether the meter
// still exists.
TSerialMultimeter::TSerialMultimeter()
    : port_(std::make_unique<TCate>()), self_(std::make_shared<TSerialMultimeter*>(this)) {
  port_->OnRxChar = [this](TCate&, int) { RxChar(); };
  port_->SetReadBufferSize(256);
  port_->SetWriteBufferSize(256);
  port_->Multimeter = true;
  port_->SetParity(TParity::None);
  // Bytes that come within 200 ms of the first one belong to the same reply.
  gapTimer_.SetInterval(200);
  gapTimer_.SetResolution(10);
  gapTimer_.OnTimer = [this](TMMTimer&) { GapTick(); };
  SetKanalAnz(1);
  // The watchdog runs from construction on.
  SetWatchdogEnabled(true);
}

TSerialMultimeter::~TSerialMultimeter() {
  // The timers stop first, then self_ goes so a late watchdog callback finds nothing, and only
  // then does the port close.
  StopTimers();
  self_.reset();
  port_->Close();
}

void TSerialMultimeter::StopTimers() {
  SetWatchdogEnabled(false);
  gapTimer_.SetEnabled(false);
}

void TSerialMultimeter::Forget() {
  ResetValues();
  connected_ = false;
  misses_ = 0;
  replyComplete_ = false;
}

void TSerialMultimeter::SetWatchdogEnabled(bool enabled) {
  // The old event is killed before a new one is set, so at most one runs; a callback whose id is
  // no longer watchdogId_ does nothing.
  if (watchdogId_) TimerService().KillEvent(watchdogId_);
  watchdogId_ = 0;
  if (!enabled) return;
  watchdogId_ = TimerService().SetEvent(watchdogInterval_, [self = std::weak_ptr(self_)](uint32_t id) {
    const auto meter = self.lock();
    if (meter && id != 0 && id == (*meter)->watchdogId_) (*meter)->WatchdogTick();
  });
}

void TSerialMultimeter::SetWatchdogInterval(uint32_t ms) {
  watchdogInterval_ = ms;
  // A new interval takes effect at once only while the watchdog runs.
  if (watchdogId_) SetWatchdogEnabled(true);
}

void TSerialMultimeter::SetPort(int n) {
  port_->SetPort(n);
  comNumber_ = n;
  Request();
}

void TSerialMultimeter::Parse() { SetValue(1, 0.0); }

void TSerialMultimeter::Request() { Send(QByteArrayLiteral("D")); }

// The port is given the rate's position in TCate::BaudRates, and stop bits as 2 for two and 0
// otherwise.
void TSerialMultimeter::SetLine(int baud, int dataBits, TParity parity, int stopBits) {
  const auto* rate = std::find(std::begin(TCate::BaudRates), std::end(TCate::BaudRates), baud);
  port_->SetBaudRate(int(rate - std::begin(TCate::BaudRates)));
  port_->SetDatabits(dataBits);
  port_->SetParity(parity);
  port_->SetStopbits(stopBits == 2 ? 2 : 0);
}

void TSerialMultimeter::Send(const QByteArray& bytes) { port_->Write(bytes.constData(), int(bytes.size())); }

QByteArray TSerialMultimeter::ReadChunk(bool raw) {
  // The buffer is zeroed and one byte longer than a read, so qstrnlen always stops inside it;
  // bytes "12", 0, "34" give "12" unless raw.
  char buffer[MaxRead + 1] = {};
  const int n = port_->Read(buffer, MaxRead);
  if (n <= 0) return {};
  return QByteArray(buffer, raw ? n : qsizetype(qstrnlen(buffer, size_t(n))));
}

QByteArray TSerialMultimeter::Reply() const {
  std::lock_guard guard(replyLock_);
  return reply_;
}

void TSerialMultimeter::SetReply(const QByteArray& reply) {
  std::lock_guard guard(replyLock_);
  reply_ = reply;
}

// The first receive event starts a reply with what is waiting and starts the gap timer; later
// events while it runs only mark the meter connected.
void TSerialMultimeter::RxChar() {
  connected_ = true;
  if (gapTimer_.Enabled()) return; // the rest of the reply waits for the gap timer
  SetReply(ReadChunk());
  gapTimer_.SetEnabled(true);
}

// On the gap timer's thread: the rest of the reply is appended, marked complete and parsed, then
// the timer stops and the next reading is asked for, so each reply brings on the next request.
void TSerialMultimeter::GapTick() {
  const QByteArray more = ReadChunk();
  {
    std::lock_guard guard(replyLock_);
    reply_ += more;
  }
  replyComplete_ = true;
  Parse();
  gapTimer_.SetEnabled(false);
  Request();
}

// A reply since the last tick clears the miss count; otherwise the reading is asked for again, the
// meter counts as not connected, and at the second silent tick in a row every value goes to 0.0.
void TSerialMultimeter::WatchdogTick() {
  if (replyComplete_) {
    replyComplete_ = false;
    misses_ = 0;
    return;
  }
  Request();
  if (misses_ < 2) ++misses_;
  if (misses_ == 2) ResetValues();
  connected_ = false;
}
