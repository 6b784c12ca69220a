// A HID backend that lists the devices a test names. What a device answers is
// scripted per path and shared with the handles opened on it, so a test feeds
// reports and drops the device while a poll on another thread reads it.
#pragma once

#include "hardware/hidinterface.h"

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

class FakeHid final : public THidBackend {
public:
  struct Line {
    std::mutex lock;
    std::deque<QByteArray> reports; // what the device answers, one report per read
    QList<QByteArray> written;
    int reads = 0;
    bool gone = false;             // unplugged: every read and write fails
    std::function<void()> onClose; // called as a handle on the device is closed
  };

  class Device final : public THidDevice {
  public:
    explicit Device(std::shared_ptr<Line> line) : line_(std::move(line)) {}
    ~Device() override {
      if (line_->onClose) line_->onClose();
    }
    int Read(uint8_t* buffer, int size, int) override {
      std::lock_guard guard(line_->lock);
      ++line_->reads;
      if (line_->gone) return -1;
      if (line_->reports.empty()) return 0;
      const QByteArray report = line_->reports.front();
      line_->reports.pop_front();
      const int n = std::min(int(report.size()), size);
      std::memcpy(buffer, report.constData(), size_t(n));
      return n;
    }
    int Write(const uint8_t* buffer, int size) override {
      std::lock_guard guard(line_->lock);
      if (line_->gone) return -1;
      line_->written << QByteArray(reinterpret_cast<const char*>(buffer), size);
      return size;
    }

  private:
    std::shared_ptr<Line> line_;
  };

  FakeHid() { SetHidBackend(this); }
  ~FakeHid() override { SetHidBackend(nullptr); }

  std::vector<TDeviceInfo> Enumerate() override { return present; }
  std::unique_ptr<THidDevice> Open(const QString& path) override {
    opened << path;
    return std::make_unique<Device>(LineOf(path));
  }

  std::shared_ptr<Line> LineOf(const QString& path) {
    auto& line = lines[path];
    if (!line) line = std::make_shared<Line>();
    return line;
  }
  void Queue(const QString& path, const QList<QByteArray>& reports) {
    const auto line = LineOf(path);
    std::lock_guard guard(line->lock);
    line->reports.insert(line->reports.end(), reports.begin(), reports.end());
  }
  // The device leaves the list, and its open handles fail from now on.
  void Drop(const QString& path) {
    std::erase_if(present, [&](const TDeviceInfo& info) { return info.DevicePath == path; });
    const auto line = LineOf(path);
    std::lock_guard guard(line->lock);
    line->gone = true;
  }
  template <class F> auto With(const QString& path, F f) {
    const auto line = LineOf(path);
    std::lock_guard guard(line->lock);
    return f(*line);
  }

  std::vector<TDeviceInfo> present;
  QStringList opened;
  std::map<QString, std::shared_ptr<Line>> lines;
};

inline TDeviceInfo HidEntry(uint16_t vendor, uint16_t product, const char* path) {
  TDeviceInfo info;
  info.VendorID = vendor;
  info.ProductID = product;
  info.DevicePath = QLatin1String(path);
  return info;
}
