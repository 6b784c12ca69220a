// The ASCII display element: a read-only text field that its component writes
// one character at a time, like a terminal. And the look record it shares with
// the ASCII input field.
#pragma once

#include "frontpanel/fp_numdisplay.h"

class QPlainTextEdit;

// Font and colour of a text field, as both text elements store them after the
// element's base record, with the element's size.
struct TMemoLook {
  TFont Font;
  TColor Color = clWindow;

  void Write(TWriter& writer, QSize size) const;
  // Colours stored as system colours of the writing machine leave ours as they are.
  QSize Read(TReader& reader);
  void ApplyTo(QPlainTextEdit& memo) const;
};

class TASCII_Display final : public TFP_Element {
public:
  static constexpr int MaxLines = 500;
  // A longer line goes on in a new one, so no line grows without bound.
  static constexpr int MaxLineLength = 1024;

  explicit TASCII_Display(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TASCII_Display"; }

  // One character code: 7 beeps, 8 removes the last character of the line,
  // 10 is ignored, 13 begins a new line, 18 clears; any other is appended.
  void AddChar(uint8_t code);
  void Clear();
  QStringList Lines() const;
  const TMemoLook& Look() const { return look_; }
  void SetLook(const TMemoLook& look);

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPlainTextEdit* memo_;
  TMemoLook look_;
};

// The text elements' style dialog: the style page of the numeric display's dialog.
bool EditMemoStyle(TFP_Element& element, TMemoLook& look);
