// The component palette: the live prototypes of one library group, each drawn by
// its own Paint with its caption below, in one column. A click hands the picked
// prototype to its owner as a one-object circuit stream.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class TBauteil;
class TMakro;
class TDesign;
class TPlatine;
class TReader;
class TStream;

class TBibo final : public QWidget {
public:
  explicit TBibo(QWidget* parent = nullptr);
  ~TBibo() override;

  // Shows the prototypes of a library group file. A file that can't be opened or
  // read throws EStreamError naming it, and the palette keeps what it showed.
  void LoadGroup(const QString& fileName);
  // Reads a library group (header and body) from the stream's start; same rule.
  void LoadFromStream(TStream& stream);
  // Recomputes the item positions and the control's height.
  void Relayout();
  // The prototype under a point in the control's own (content) coordinates.
  TBauteil* ItemAt(QPoint p) const;
  // The prototype's palette caption with its first carriage return made a blank.
  static QString OneLineCaption(const TBauteil& prototype);

  int Count() const { return int(prototypes_.size()); }
  TBauteil* Prototype(int i) const { return prototypes_[i].get(); }
  int IndexOf(const TBauteil* prototype) const;
  const QString& FileName() const { return fileName_; }
  bool TextOnly() const { return textOnly_; }
  void SetTextOnly(bool on); // lays out again and repaints
  // Height of the laid-out items in palette units.
  int LayoutY() const { return layoutY_; }
  const std::vector<int>& ItemBottoms() const { return itemBottoms_; }
  int PaletteWidth() const { return paletteWidth_; }
  // The width in pixels that shows every symbol and caption of the last layout whole.
  int ContentWidth() const;
  // The picked item's stream; valid only while a pick event runs.
  TStream* PickStream() const { return pickStream_; }
  // The macro prototype of the last pick (any button), null otherwise.
  TMakro* PickedMacro = nullptr;

  double Zoom = 5.0;
  bool NoPaint = false;
  int FileVersion = 3; // handed to the prototypes' record readers; the header event sets it

  std::function<void(TBibo&)> OnPickComponent;
  std::function<void(TBibo&)> OnPickMacro;
  // Reads the file header of a group and sets FileVersion.
  std::function<void(TBibo&, TStream&, TReader&)> OnReadHeader;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  int PixelsPerUnit254() const;
  int ToPixels(int units) const;
  int ToUnits(int pixels) const;
  void PlacePrototypes();
  void FitHeight();

  // Macro prototypes read and write their nested circuit through a board; the
  // elements inside them live on a hidden panel.
  std::unique_ptr<TPlatine> host_;
  TDesign* panel_;
  std::vector<std::unique_ptr<TBauteil>> prototypes_;
  std::vector<int> itemBottoms_;
  int layoutY_ = 20;
  int paletteWidth_ = 0;
  bool textOnly_ = false;
  QString fileName_;
  TStream* pickStream_ = nullptr;
};
