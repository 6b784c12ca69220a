// kwin's own view of this program's windows, for the window tests under kwin,
// which draws the title bars there itself: the frame Qt knows leaves them out.
// A script kwin runs (kwin_windows.js) tells it, over kwin's session bus, which
// the runner names (tests/kwin_run.sh).
#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRect>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

class TKWinWindows final {
public:
  // The runner names kwin's bus: the test runs under kwin.
  static bool Runs() { return !Address().isEmpty(); }

  TKWinWindows() : bus_(QDBusConnection::connectToBus(Address(), QStringLiteral("kwin"))) {
    EXPECT_TRUE(bus_.isConnected()) << "no connection to kwin's bus: "
                                    << bus_.lastError().message().toStdString();
    EXPECT_TRUE(bus_.registerService(QStringLiteral("org.kestra.WindowTest")));
    EXPECT_TRUE(bus_.registerVirtualObject(QStringLiteral("/windows"), &answer_));
  }
  ~TKWinWindows() {
    bus_.unregisterObject(QStringLiteral("/windows"));
    QDBusConnection::disconnectFromBus(bus_.name());
  }
  TKWinWindows(const TKWinWindows&) = delete;
  TKWinWindows& operator=(const TKWinWindows&) = delete;

  // The frame kwin gives this program's window of that title, title bar and
  // borders included; none while kwin shows no such window.
  std::optional<QRect> Frame(const QString& title) {
    const std::optional<QJsonObject> window = Mine(Windows(), title);
    if (!window) return std::nullopt;
    return QRectF((*window)[QLatin1String("x")].toDouble(), (*window)[QLatin1String("y")].toDouble(),
                  (*window)[QLatin1String("width")].toDouble(), (*window)[QLatin1String("height")].toDouble())
        .toRect();
  }

  // Whether kwin stacks this program's window of the title `upper` above that
  // of the title `lower`; not while it shows no such windows.
  bool StackedAbove(const QString& upper, const QString& lower) {
    const QJsonArray windows = Windows();
    const std::optional<QJsonObject> above = Mine(windows, upper), below = Mine(windows, lower);
    return above && below &&
           (*above)[QLatin1String("stacking")].toInt() > (*below)[QLatin1String("stacking")].toInt();
  }

  // Whether kwin marks this program's window of that title as demanding the
  // user's attention, as it does where it refuses the program's request to
  // activate it.
  bool DemandsAttention(const QString& title) {
    const std::optional<QJsonObject> window = Mine(Windows(), title);
    return window && (*window)[QLatin1String("demandsAttention")].toBool();
  }

private:
  // Takes the script's call, on whichever thread the bus hands it over.
  class TAnswer final : public QDBusVirtualObject {
  public:
    std::optional<QString> Take() {
      const QMutexLocker lock(&mutex_);
      return std::exchange(text_, std::nullopt);
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
      {
        const QMutexLocker lock(&mutex_);
        text_ = message.arguments().value(0).toString();
      }
      connection.send(message.createReply());
      return true;
    }
    QString introspect(const QString&) const override { return {}; }

  private:
    QMutex mutex_;
    std::optional<QString> text_;
  };

  static QString Address() { return qEnvironmentVariable("KESTRA_TEST_KWIN_BUS"); }

  static std::optional<QJsonObject> Mine(const QJsonArray& windows, const QString& title) {
    for (const QJsonValue& value : windows) {
      const QJsonObject window = value.toObject();
      if (window[QLatin1String("pid")].toInteger() == QCoreApplication::applicationPid() &&
          window[QLatin1String("caption")].toString() == title)
        return window;
    }
    return std::nullopt;
  }

  QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                    const QVariantList& arguments = {}) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), path, interface, method);
    call.setArguments(arguments);
    return bus_.call(call);
  }

  // Every window kwin manages; empty, and a failure, where kwin does not say.
  QJsonArray Windows() {
    // kwin loads no second script of a name it holds, and holds an unloaded one
    // a moment longer: each run's own name.
    static int runs = 0;
    const QString name = QStringLiteral("kestra-windows-%1").arg(++runs);
    const QString interface = QStringLiteral("org.kde.kwin.Scripting");
    QDBusMessage loaded;
    // kwin offers scripting a moment after it shows its first windows.
    const bool offered = QTest::qWaitFor(
        [&] {
          loaded = Call(QStringLiteral("/Scripting"), interface, QStringLiteral("loadScript"),
                        {QStringLiteral(KESTRA_SOURCE_DIR "/tests/app/kwin_windows.js"), name});
          return loaded.type() == QDBusMessage::ReplyMessage;
        },
        30000);
    const int id = offered ? loaded.arguments().value(0).toInt() : -1;
    if (id < 0) {
      ADD_FAILURE() << "kwin loaded no script: " << loaded.errorMessage().toStdString();
      return {};
    }
    const QDBusMessage ran =
        Call(QStringLiteral("/%1").arg(id), QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"));
    std::optional<QString> text;
    const bool answered = ran.type() == QDBusMessage::ReplyMessage &&
                          QTest::qWaitFor([&] { return bool(text = answer_.Take()); }, 30000);
    Call(QStringLiteral("/Scripting"), interface, QStringLiteral("unloadScript"), {name});
    if (!answered) {
      ADD_FAILURE() << "kwin's script did not answer: " << ran.errorMessage().toStdString();
      return {};
    }
    return QJsonDocument::fromJson(text->toUtf8()).array();
  }

  QDBusConnection bus_;
  TAnswer answer_;
};
