// Protocol types to protocol families.
#include "devices/meters.h"

// Types 0 to 19 go to the eight family creators, which get the type where one family covers
// several; any other number, negative included, gives a bare serial meter whose Parse sets channel
// 1 to 0.0.
std::unique_ptr<TSerialMultimeter> CreateMeter(int type) {
  switch (type) {
  case 0:
  case 1:
  case 4:
  case 5:
  case 7:
  case 11:
    return CreateMetexMeter(type);
  case 2:
    return CreatePR506Meter();
  case 3:
  case 19:
    return CreateGDMMeter(type);
  case 6:
  case 8:
    return CreateVC350Meter(type);
  case 13:
    return CreateVC6x5Meter();
  case 14:
  case 15:
    return CreateSegmentMeter(type);
  case 9:
  case 10:
  case 16:
  case 17:
  case 18:
    return CreateHygrotecMeter(type);
  case 12:
    return CreateScaleMeter();
  default:
    return MakeMeter<TSerialMultimeter>();
  }
}
