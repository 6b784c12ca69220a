// A scroll box that reports every scroll action and may take the special keys
// (arrows, Tab) that would otherwise move the focus.
#pragma once

#include <QScrollArea>
#include <functional>

class QKeyEvent;

// Scroll codes as the original platform numbers them.
enum TScrollCode : int {
  scLineUp = 0,
  scLineDown = 1,
  scPageUp = 2,
  scPageDown = 3,
  scPosition = 4,
  scTrack = 5,
  scTop = 6,
  scBottom = 7,
  scEndScroll = 8,
};

class TScrollBoxEx final : public QScrollArea {
public:
  explicit TScrollBoxEx(QWidget* parent = nullptr);

  // With smooth scrolling the content follows the dragged thumb at once; without it
  // the content moves when the thumb is released. On after creation.
  bool SmoothScrolling() const { return smooth_; }
  void SetSmoothScrolling(bool smooth);

  // After the box has scrolled: sender, orientation of the bar and scroll code.
  std::function<void(TScrollBoxEx&, Qt::Orientation, int code)> OnScroll;
  // Asked for keys that move the focus (Tab, Backtab, arrows); `want` true makes
  // the box take the key.
  std::function<void(TScrollBoxEx&, int key, bool& want)> OnWantSpecialKey;
  std::function<void(TScrollBoxEx&, QKeyEvent&)> OnKeyDown, OnKeyPress, OnKeyUp;

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  void BarAction(Qt::Orientation orientation, int action);
  bool smooth_ = true;
};
