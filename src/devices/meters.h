// The meter protocol objects by protocol type: each family fixes its line
// settings, channels, requests and how a reply becomes channel values.
#pragma once

#include "devices/multimeter.h"

#include <memory>

// The protocol object of a type 0..19; any other type gives a bare serial meter.
std::unique_ptr<TSerialMultimeter> CreateMeter(int type);

// A protocol object that stops its timers before its own parts go, since a
// tick in progress calls into them.
template <class T> class TMeter final : public T {
public:
  using T::T;
  ~TMeter() override { this->StopTimers(); }
};
template <class T, class... Args> std::unique_ptr<TSerialMultimeter> MakeMeter(Args... args) {
  return std::make_unique<TMeter<T>>(args...);
}

// The families, each in its own file.
std::unique_ptr<TSerialMultimeter> CreateMetexMeter(int type);    // 0, 1, 4, 5, 7, 11
std::unique_ptr<TSerialMultimeter> CreatePR506Meter();            // 2
std::unique_ptr<TSerialMultimeter> CreateGDMMeter(int type);      // 3, 19
std::unique_ptr<TSerialMultimeter> CreateVC350Meter(int type);    // 6, 8
std::unique_ptr<TSerialMultimeter> CreateVC6x5Meter();            // 13
std::unique_ptr<TSerialMultimeter> CreateSegmentMeter(int type);  // 14, 15
std::unique_ptr<TSerialMultimeter> CreateHygrotecMeter(int type); // 9, 10, 16, 17, 18
std::unique_ptr<TSerialMultimeter> CreateScaleMeter();            // 12
