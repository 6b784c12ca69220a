// The XY recorder's element: one point per plot column, shown as one trace,
// with a pen marker that follows the inputs, range dialog, record and settings.
#pragma once

#include "frontpanel/fp_element.h"
#include "instruments/graf.h"

#include <QDialog>
#include <vector>

class QLineEdit;
class QMenu;

class TFPXY final : public TFP_Element {
public:
  explicit TFPXY(QWidget* parent = nullptr);
  const char* ClassName() const override { return "TFPXY"; }

  TGraf& Graf() const { return *graf_; }
  QMenu* Menu() const { return menu_; }
  QWidget* PenMarker() const { return marker_; }

  double YLow = -10, YHigh = 10, XLow = -10, XHigh = 10;
  QString YUnit = QStringLiteral("mA"), XUnit = QStringLiteral("mV");

  double ColumnToX(int i) const;
  // -1 outside the x range (and for a value that is no number).
  int XToColumn(double x) const;
  void ClearPoints();
  void AddPoint(double x, double y);
  void RebuildCurve();
  void SetPenMarker(double x, double y);
  // Labels and view from the ranges and units.
  void ApplyRanges();
  const std::vector<TSample>& Columns() const { return columns_; }
  bool ColumnValid(int i) const { return valid_[size_t(i)]; }

  void Reset() override { ClearPoints(); }
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  void SaveState(TIniFile& ini, const QString& prefix) override;
  bool LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) override;

protected:
  void paintEvent(QPaintEvent*) override {}
  void resizeEvent(QResizeEvent*) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  TGraf* graf_;
  QWidget* marker_;
  QMenu* menu_;
  std::vector<TSample> columns_;
  std::vector<char> valid_;
};

class TXYDlg final : public QDialog {
public:
  explicit TXYDlg(TFPXY& xy, QWidget* parent = nullptr);
  bool Apply();
  void done(int result) override;

  QLineEdit *yvon, *ybis, *yEinheit, *xVon, *XBis, *xEinheit;

private:
  TFPXY& xy_;
};
