// Gives a window of the program the keys on a Wayland desktop, by the desktop's
// activation protocol, as a user's doing: the request names the window that has
// the keys and the serial the compositor gave them under. And tells the desktop
// anew whose child a window is.
#pragma once

#include <memory>

class QWindow;

// Whether the program is a Wayland client, under any of Qt's Wayland plugins.
bool OnWayland();

class TWaylandActivation final {
public:
  // Binds the protocol on the program's own connection where the compositor offers it.
  TWaylandActivation();
  ~TWaylandActivation();
  TWaylandActivation(const TWaylandActivation&) = delete;
  TWaylandActivation& operator=(const TWaylandActivation&) = delete;

  // Whether the compositor offers activation (mutter and kwin do, weston 10 not).
  bool Offered() const;

  // Asks the compositor to raise `window` and give it the keys, on the strength
  // of another window of the program that has them now. False where no window
  // of the program has the keys, or the compositor offers no activation.
  bool Activate(QWindow& window);

private:
  struct TConnection;
  std::unique_ptr<TConnection> connection_;
};

// Tells a Wayland desktop anew that `window` is the child of its transient
// parent. kwin keeps the children of a window above it, and when it raises them
// together, as it does with a dialog's owners when the dialog comes in front,
// the child it learned of last ends lowest: so a window told anew after a
// dialog's owner learned of its dialog stays below that dialog. Nothing happens
// elsewhere than on Wayland, or for a window without a parent.
void RenewParent(QWindow& window);
