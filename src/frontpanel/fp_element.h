// The base of every front-panel element: page, caption, stacking number,
// transparency, hint and run-time edit flag, their stream record, the settings
// protocol and the registry that creates elements by class name.
#pragma once

#include "core/frontlink.h"
#include "platform/color.h"

#include <QSet>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class TIniFile;
class TReader;
class TWriter;
class TDesign;

// The front panel's background colour; every element and designer paints with it.
TColor& FrontPanelColor();

// Pages a panel may have. The window adds a tab for every page up to the highest
// one an element lies on, so a damaged page number must not get that far.
constexpr int MaxFrontPanelPages = 1000;
// The page number from a record; throws EStreamError at the offset for one no panel can have.
int CheckedPageNumber(int32_t page, int64_t offset = -1);
// Positions and sizes on a panel and of its window, as far as a screen reaches:
// beyond that Qt's rectangles overflow. Damaged records are brought into range.
constexpr int MaxPanelCoordinate = 32767;
int ClampPosition(int32_t value);
int ClampExtent(int32_t value);

class TFP_Element : public QWidget, public TFrontElementLink {
public:
  explicit TFP_Element(QWidget* parent = nullptr);

  virtual const char* ClassName() const = 0;

  // Base record first; descendants append their own data.
  virtual void SaveToStream(TWriter& writer);
  virtual void LoadFromStream(TReader& reader, int fileVersion);
  virtual void EditProperties() {}
  virtual void SetBisteTransparent(bool on);
  virtual bool GetBisteTransparent() const { return transparent_; }
  virtual void ApplyState() {}
  virtual void Reset() {}
  virtual bool GetBisteHSkalierbar() const { return true; }
  virtual bool GetBisteVSkalierbar() const { return true; }
  virtual void SetFrontplattenNR(int page) { FrontplattenNR = page; }
  virtual void SaveState(TIniFile&, const QString& /*prefix*/) {}
  virtual bool LoadState(TIniFile&, const QString& /*prefix*/, bool /*onlyTest*/) { return true; }
  // The settings-file sections of the element and those inside it, gathered so
  // that a whole file is checked in one pass.
  virtual void AddSectionNames(const QString& prefix, QSet<QString>& names) const;
  virtual double GetAspectRatio() const { return 0.0; }
  // The files the element shows, as full paths, which a compiled program keeps beside it.
  virtual QStringList ReferencedFiles() const { return {}; }

  void SetCaption(const QString& caption) override { caption_ = caption; }
  void StackOnTop() override;
  const QString& Caption() const { return caption_; }
  // Edit look: the element is disabled, so neither mouse nor keys operate it,
  // and the designer under it takes the mouse.
  virtual void SetUserEdit(bool on);
  bool UserEdit() const { return userEdit_; }
  // The property dialog from the designer: a dialog would be disabled with its
  // element, so the element is enabled while its dialog is open.
  void OpenProperties();

  // The stacking number: 1 for the element at the bottom, the count for the one
  // on top once the designer has numbered them.
  int ZOrder() const { return zOrder_; }
  void SetZOrder(int z);

  int FrontplattenNR = 0;
  QString Hint;
  bool Editierbar = false;
  TDesign* Designer = nullptr;

protected:
  void paintEvent(QPaintEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void focusInEvent(QFocusEvent*) override { update(); }
  void focusOutEvent(QFocusEvent*) override { update(); }
  // Background in the panel colour (or what lies under a transparent element).
  void PaintBackground(QPainter& painter);
  // The small red triangle of elements that take keys.
  void PaintFocusMark(QPainter& painter);
  // Every element paints its whole area (PaintBackground first) unless it is
  // transparent: Qt then paints nothing under it, and a repaint of an element
  // that others cover costs nothing. Called whenever GetBisteTransparent may
  // answer otherwise.
  void UpdateOpacity() { setAttribute(Qt::WA_OpaquePaintEvent, !GetBisteTransparent()); }

private:
  QString caption_;
  int zOrder_ = 0;
  bool transparent_ = false;
  bool userEdit_ = false;
};

// Element classes by name, for the designer and the project reader.
using TElementFactory = std::function<std::unique_ptr<TFP_Element>()>;
void RegisterElementClass(const QString& className, TElementFactory factory);
// Null when the name is not a registered element class.
std::unique_ptr<TFP_Element> CreateElement(const QString& className);
