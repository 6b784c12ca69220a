// Base object of a board: every operation does nothing until a class gives it meaning.
#include "core/bauteil.h"

#include "core/platine.h"
#include "platform/stream.h"

#include <QPainter>

int32_t ReadCoordinate(TReader& reader) {
  constexpr int32_t Board = std::max(TPlatine::BoardWidth, TPlatine::BoardHeight);
  // The position is taken before the read, so the error points at the start of the bad value.
  const int64_t at = reader.Stream().Position();
  const int32_t value = reader.ReadInteger();
  // Accepts from minus the larger board side up to twice it: with a side of 1000, -1000..2000 pass
  // and 2001 throws.
  if (value < -Board || value > 2 * Board)
    throw EStreamError(QStringLiteral("Coordinate %1 lies far off the board").arg(value), at);
  return value;
}

TBauteil::TBauteil() = default;
TBauteil::~TBauteil() = default;

void TBauteil::Paint(TCanvas&) {}
void TBauteil::SetSelected(bool selected) { Selected = selected; }
bool TBauteil::HitTest(QPoint, TCanvas&) { return false; }
bool TBauteil::EndpointAt(TPoint, TPoint*) const { return false; }
bool TBauteil::JunctionAt(TPoint) const { return false; }
void TBauteil::MoveBy(TPoint) {}
TRect TBauteil::GetBounds() const { return {}; }
// The version is written first and LoadFromStream reads it back into StoredVersion, so both must
// keep this order.
void TBauteil::SaveToStream(TWriter& writer) { writer.WriteInteger(DataVersion); }
void TBauteil::LoadFromStream(TReader& reader, int) { StoredVersion = reader.ReadInteger(); }
void TBauteil::Tick() {}
void TBauteil::EditProperties() {}
QString TBauteil::GetInfoText() const { return {}; }

// Right and Bottom count as exclusive, so the device rectangle ends one pixel short; normalized()
// keeps it valid if the mapping flips an axis.
QRect DeviceRect(TCanvas& canvas, const TRect& r) {
  const QPoint a = canvas.LPtoDP({r.Left, r.Top});
  const QPoint b = canvas.LPtoDP({r.Right, r.Bottom});
  return QRect(a, b - QPoint(1, 1)).normalized();
}
