// The table element: rows of up to ten measured values with the time of day, in
// a grid, exported to a ';'-separated text file from its pop-up menu.
#pragma once

#include "frontpanel/fp_element.h"
#include "platform/pascal.h"

#include <array>
#include <vector>

class QMenu;
class QTableView;
class TTabellenModell;

class TTabelle final : public TFP_Element {
public:
  static constexpr int MaxKanal = 10;
  // Rows of the grid, the heading row included.
  static constexpr int MaxRows = 30000;
  using TValues = std::array<Extended, MaxKanal>;

  explicit TTabelle(QWidget* parent = nullptr);
  ~TTabelle() override;
  const char* ClassName() const override { return "TTabelle"; }

  int Kanal() const { return kanal_; }
  // Lays the columns out for `n` channels and the time; false (and nothing
  // changes) for a count outside 1..10.
  bool SetKanal(int n);
  // Row 0 of column `column`: a channel's heading, or the time heading.
  QString Heading(int column) const { return headings_[size_t(column)]; }
  void SetHeading(int column, const QString& text);
  TColor ZeichenFarbe() const { return zeichen_; }
  TColor BKFarbe() const { return bk_; }
  void SetColours(TColor zeichen, TColor bk);

  // Appends a row of the first Kanal values and the wall clock's time; dropped
  // when the grid is full.
  void AddRow(const TValues& values);
  void Clear();
  // Grid rows, the heading row and the empty first row of a clear table included.
  int RowCount() const;
  // The text the grid shows in a recorded row (from 1).
  QString Cell(int column, int row) const;
  // The export's text: heading line and rows, values with the locale's decimal sign.
  QString ExportText() const;
  // Writes the export to `path` without leaving it half written; the reason when
  // it can't, else empty.
  QString ExportTo(const QString& path) const;
  void ExportClick();

  QTableView& Grid() const { return *grid_; }
  QMenu* Menu() const { return menu_; }

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;

protected:
  void resizeEvent(QResizeEvent*) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct TRow {
    TValues Values;
    int Channels; // the channel count when recorded
    int Hour, Minute, Second;
  };
  // The view learns of new rows once the event loop runs, so a fast "|Add"
  // costs the step no view work.
  void ScheduleSync();
  void SyncView();

  QTableView* grid_;
  TTabellenModell* model_;
  QMenu* menu_;
  int kanal_ = 1;
  std::array<QString, MaxKanal + 1> headings_;
  std::vector<TRow> rows_;
  TColor zeichen_ = clBlack, bk_ = clWhite;
  bool syncPending_ = false;
  int dirtyFrom_ = MaxRows; // the first row changed since the view last learnt of rows
};
