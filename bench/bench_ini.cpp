// Loading front-panel settings files (.EST) of 5,000 and 50,000 element
// sections through TIniFile and reading them as the panel's settings load
// does: the sections listed, a test pass that asks whether every element's
// keys are there, the window placement, then a pass that reads every value,
// both passes over the elements from last to first. The two sizes run in
// alternating batches, timed in the thread's processor time; "ratio" is the
// time of the large file over the small one, the median of the pairs with its
// quartiles and extremes. Ten times the sections should take about ten times
// as long, and the large file well under a second.
//
// Ten times the data costs a processor more than ten times the time once it
// no longer fits its caches, so a plain reader does the same work beside it:
// "plain_ratio" is what this machine gives a reader that is linear, and
// "ini_over_plain" at each size should stay about the same.
//
// BM_PanelLoadSettings loads such files as F3 does, into a front panel of that
// many switches: the check of every section against the elements, the test
// pass and the load, with each switch's state checked to come back.
#include "bench_support.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_schalter.h"
#include "frontpanel/frontplatte.h"
#include "frontpanel/registration.h"
#include "platform/codec.h"
#include "platform/ini.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <iterator>

namespace {

const QString Tessovar = QStringLiteral("Tessovar");

// The state an element keeps in its section, one kind per element in turn.
enum class TKind { Switch, Knob, Counter, Alarm, Timer };
constexpr TKind Kinds[] = {TKind::Switch, TKind::Knob, TKind::Counter, TKind::Alarm, TKind::Timer};
const char* const AlarmKeys[] = {"Hour", "Minute", "Second", "Day"};
const char* const TimerKeys[] = {"Hour", "Minute", "Second", "Action"};
constexpr int TimerEntries = 2;

TKind KindOf(int element) { return Kinds[size_t(element) % std::size(Kinds)]; }
QString SectionOf(int element) { return QStringLiteral("MainModul.Element %1").arg(element); }
QString TimerKey(const char* name, int n) { return QLatin1String(name) + QString::number(n); }

// A settings file of `elements` element sections as the panel writes it.
QString WriteSettings(const QTemporaryDir& dir, int elements) {
  QByteArray text = "[Tessovar]\r\nProject=PANEL\r\nWindow state=0\r\nLeft=10\r\nTop=10\r\n"
                    "Width=600\r\nHeight=400\r\n";
  for (int e = 0; e < elements; ++e) {
    text += '[' + SectionOf(e).toLatin1() + "]\r\n";
    switch (KindOf(e)) {
    case TKind::Switch:
      text += "Status=" + QByteArray::number(e % 2) + "\r\n";
      break;
    case TKind::Knob:
      text += "Value=" + QByteArray::number(e) + ".5\r\n";
      break;
    case TKind::Counter:
      text += "Count=" + QByteArray::number(e) + "\r\n";
      break;
    case TKind::Alarm:
      for (const char* key : AlarmKeys)
        text += QByteArray(key) + '=' + QByteArray::number(e % 7) + "\r\n";
      break;
    case TKind::Timer:
      text += "ActionCount=" + QByteArray::number(TimerEntries) + "\r\n";
      for (int n = 1; n <= TimerEntries; ++n)
        for (const char* key : TimerKeys)
          text += QByteArray(key) + QByteArray::number(n) + '=' + QByteArray::number(n) + "\r\n";
      break;
    }
  }
  const QString path = dir.filePath(QStringLiteral("PANEL%1.EST").arg(elements));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(text);
  return path;
}

// The reference: a reader that never writes, with one hash from the case-folded
// section and key to the value, the first of each kept.
class TPlainReader {
public:
  explicit TPlainReader(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QString text = FromCp1252(file.readAll());
    QString section;
    QStringList* keys = nullptr;
    for (QStringView line : QStringView(text).split(u'\n')) {
      line = line.trimmed();
      if (line.startsWith(u'[')) {
        const QString name = line.mid(1, line.lastIndexOf(u']') - 1).trimmed().toString();
        section = name.toCaseFolded();
        keys = nullptr;
        if (!keys_.contains(section)) {
          sections_.append(name);
          keys = &keys_[section];
        }
      } else if (const qsizetype eq = line.indexOf(u'='); keys && eq > 0) {
        const QString key = line.left(eq).trimmed().toString();
        const QString id = section + u'\n' + key.toCaseFolded();
        if (!values_.contains(id)) {
          values_.insert(id, line.mid(eq + 1).trimmed().toString());
          keys->append(key);
        }
      }
    }
  }
  QString ReadString(const QString& section, const QString& key, const QString& def) const {
    return values_.value(Id(section, key), def);
  }
  int ReadInteger(const QString& section, const QString& key, int def) const {
    bool ok = false;
    const int value = ReadString(section, key, QString()).toInt(&ok);
    return ok ? value : def;
  }
  bool ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def) != 0;
  }
  double ReadFloat(const QString& section, const QString& key, double def) const {
    bool ok = false;
    const double value = ReadString(section, key, QString()).toDouble(&ok);
    return ok ? value : def;
  }
  bool ValueExists(const QString& section, const QString& key) const {
    return values_.contains(Id(section, key));
  }
  QStringList ReadSections() const { return sections_; }
  QStringList ReadSection(const QString& section) const { return keys_.value(section.toCaseFolded()); }

private:
  static QString Id(const QString& section, const QString& key) {
    return section.toCaseFolded() + u'\n' + key.toCaseFolded();
  }
  QStringList sections_;
  QHash<QString, QStringList> keys_;
  QHash<QString, QString> values_;
};

// Whether the element's keys are all there, as the test pass asks.
template <class Ini> bool Present(const Ini& ini, int e) {
  const QString section = SectionOf(e);
  switch (KindOf(e)) {
  case TKind::Switch:
    return ini.ValueExists(section, QStringLiteral("Status"));
  case TKind::Knob:
    return ini.ValueExists(section, QStringLiteral("Value"));
  case TKind::Counter:
    return ini.ValueExists(section, QStringLiteral("Count"));
  case TKind::Alarm:
    for (const char* key : AlarmKeys)
      if (!ini.ValueExists(section, QLatin1String(key))) return false;
    return true;
  case TKind::Timer: {
    const int count = ini.ReadInteger(section, QStringLiteral("ActionCount"), 0);
    for (int n = 1; n <= count; ++n)
      for (const char* key : TimerKeys)
        if (!ini.ValueExists(section, TimerKey(key, n))) return false;
    return count > 0;
  }
  }
  return false;
}

// The element's values, summed.
template <class Ini> double Values(const Ini& ini, int e) {
  const QString section = SectionOf(e);
  switch (KindOf(e)) {
  case TKind::Switch:
    return ini.ReadBool(section, QStringLiteral("Status"), false);
  case TKind::Knob:
    return ini.ReadFloat(section, QStringLiteral("Value"), 0);
  case TKind::Counter:
    return ini.ReadInteger(section, QStringLiteral("Count"), 0);
  case TKind::Alarm: {
    double sum = 0;
    for (const char* key : AlarmKeys)
      sum += ini.ReadInteger(section, QLatin1String(key), 0);
    return sum;
  }
  case TKind::Timer: {
    // The timer finds its entries through the keys the section lists.
    double sum = 0;
    for (const QString& key : ini.ReadSection(section))
      if (key.startsWith(QLatin1String("Hour"))) {
        const QString n = key.mid(4);
        for (const char* name : TimerKeys)
          sum += ini.ReadInteger(section, QLatin1String(name) + n, 0);
      }
    return sum;
  }
  }
  return 0;
}

struct TLoaded {
  qsizetype sections = 0;
  int present = 0;
  double sum = 0;
};

template <class Ini> TLoaded LoadSettings(const QString& path, int elements) {
  TLoaded loaded;
  const Ini ini(path);
  if (ini.ReadString(Tessovar, QStringLiteral("Project"), QStringLiteral("ERROR")) == QLatin1String("ERROR"))
    return loaded;
  loaded.sections = ini.ReadSections().size();
  for (int e = elements - 1; e >= 0; --e)
    loaded.present += Present(ini, e);
  for (const char* key : {"Height", "Left", "Top", "Width", "Window state"})
    loaded.sum += ini.ReadInteger(Tessovar, QLatin1String(key), 0);
  for (int e = elements - 1; e >= 0; --e)
    loaded.sum += Values(ini, e);
  return loaded;
}

// What the file of that many elements holds.
TLoaded Expected(int elements) {
  TLoaded expected;
  expected.sections = elements + 1;
  expected.present = elements;
  expected.sum = 10 + 10 + 600 + 400;
  for (int e = 0; e < elements; ++e)
    switch (KindOf(e)) {
    case TKind::Switch:
      expected.sum += e % 2;
      break;
    case TKind::Knob:
      expected.sum += e + 0.5;
      break;
    case TKind::Counter:
      expected.sum += e;
      break;
    case TKind::Alarm:
      expected.sum += double(std::size(AlarmKeys)) * (e % 7);
      break;
    case TKind::Timer:
      for (int n = 1; n <= TimerEntries; ++n)
        expected.sum += double(std::size(TimerKeys)) * n;
      break;
    }
  return expected;
}

template <class Ini> bool ReadsBack(const QString& path, int elements) {
  const TLoaded got = LoadSettings<Ini>(path, elements), want = Expected(elements);
  return got.sections == want.sections && got.present == want.present && got.sum == want.sum;
}

void BM_LoadSettings(benchmark::State& state) {
  const int sizes[] = {5000, 50000};
  QTemporaryDir dir;
  QString paths[2];
  for (int k = 0; k < 2; ++k) {
    paths[k] = WriteSettings(dir, sizes[k]);
    if (!ReadsBack<TIniFile>(paths[k], sizes[k]) || !ReadsBack<TPlainReader>(paths[k], sizes[k])) {
      state.SkipWithError("the settings read back differ from the file");
      return;
    }
  }
  TPairedBatches ini, plain;
  for (auto _ : state) {
    ini.Run([&](int k) { benchmark::DoNotOptimize(LoadSettings<TIniFile>(paths[k], sizes[k]).sum); });
    plain.Run([&](int k) { benchmark::DoNotOptimize(LoadSettings<TPlainReader>(paths[k], sizes[k]).sum); });
  }
  // Side 1 over side 0: the large file's time over the small one's.
  ini.Report(state, "ratio");
  plain.Report(state, "plain_ratio");
  for (int k = 0; k < 2; ++k) {
    const std::string size = std::to_string(sizes[k]);
    state.counters["ms_" + size] = ini.MedianSeconds(k, 1) * 1e3;
    state.counters["plain_ms_" + size] = plain.MedianSeconds(k, 1) * 1e3;
    state.counters["ini_over_plain_" + size] = ini.MedianSeconds(k, 1) / plain.MedianSeconds(k, 1);
  }
}
BENCHMARK(BM_LoadSettings)->MinTime(3.0)->Unit(benchmark::kMillisecond);

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    RegisterFrontPanelClasses();
  }
}

// A front panel of that many switches, every other one on, with its settings
// saved; the switches are then all turned off, for a load to turn them on again.
struct TSwitchPanel {
  TSwitchPanel(const QTemporaryDir& dir, int switches)
      : path(dir.filePath(QStringLiteral("SWITCHES%1.EST").arg(switches))) {
    for (int e = 0; e < switches; ++e) {
      auto* s = static_cast<TSchalter*>(window.RootDesign().AddElement(QStringLiteral("TSchalter")));
      s->SetCaption(QStringLiteral("S%1").arg(e));
      s->SetEingeschaltet(e % 2 == 1);
      elements.push_back(s);
    }
    window.SaveSettings(path, QStringLiteral("SWITCHES.prj"));
    TurnOff();
  }
  void TurnOff() {
    for (TSchalter* s : elements)
      s->SetEingeschaltet(false);
  }
  int On() const {
    return int(
        std::count_if(elements.begin(), elements.end(), [](TSchalter* s) { return s->Eingeschaltet(); }));
  }

  TFrontplatte window;
  std::vector<TSchalter*> elements;
  QString path;
};

void BM_PanelLoadSettings(benchmark::State& state) {
  EnsureApplication();
  const int sizes[] = {5000, 50000};
  QTemporaryDir dir;
  TSwitchPanel small(dir, sizes[0]), large(dir, sizes[1]);
  TSwitchPanel* panels[] = {&small, &large};
  TPairedBatches loads;
  for (auto _ : state) {
    loads.Run([&](int k) {
      if (!panels[k]->window.LoadSettings(panels[k]->path) || panels[k]->On() != sizes[k] / 2)
        state.SkipWithError("the switches did not come back from the settings file");
    });
    // Off again outside the time that counts, for the next load to turn them on.
    state.PauseTiming();
    for (TSwitchPanel* p : panels)
      p->TurnOff();
    state.ResumeTiming();
  }
  loads.Report(state, "ratio");
  for (int k = 0; k < 2; ++k)
    state.counters["ms_" + std::to_string(sizes[k])] = loads.MedianSeconds(k, 1) * 1e3;
}
BENCHMARK(BM_PanelLoadSettings)->MinTime(3.0)->Unit(benchmark::kMillisecond);

} // namespace
