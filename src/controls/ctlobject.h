// The two change-notifying bases of the control library: TCtlObject under the
// graphic property objects and the wave object, TCtlCustomComponent (with
// TCtlComponent) under its non-visual components, which an owner frees.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class TCtlObject;
using TCtlObjectEvent = std::function<void(TCtlObject* sender)>;

class TCtlObject {
public:
  virtual ~TCtlObject() = default;
  TCtlObject() = default;
  TCtlObject(const TCtlObject&) = delete;
  TCtlObject& operator=(const TCtlObject&) = delete;

  TCtlObjectEvent OnChange;
  void BeginUpdate() { updateLock_ = 1; }
  void EndUpdate(bool notify);
  bool Updating() const { return updateLock_ != 0; }
  // Every setter calls it after storing a different value.
  virtual void Change();

private:
  uint8_t updateLock_ = 0;
};

class TCtlCustomComponent;
using TCtlComponentEvent = std::function<void(TCtlCustomComponent* sender)>;

class TCtlCustomComponent : public QObject {
public:
  explicit TCtlCustomComponent(QObject* owner = nullptr) : QObject(owner) {}

  TCtlComponentEvent OnChange;
  void BeginUpdate() { updating_ = true; }
  void EndUpdate(bool notify);

protected:
  void DoChange();
  // Called by EndUpdate; a class that keeps derived state overrides it.
  virtual void Changed() { DoChange(); }

private:
  bool updating_ = false;
};

// The base of the library's non-visual components (timer pool, containers,
// system information).
class TCtlComponent : public TCtlCustomComponent {
public:
  using TCtlCustomComponent::TCtlCustomComponent;
};
