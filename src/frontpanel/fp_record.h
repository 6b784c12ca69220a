// The front-panel window record at the end of project and macro files: the
// window's bounds, title, pages, options, help document, icon and colour.
#pragma once

#include "platform/color.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TReader;
class TWriter;

// The members start with a new project's values.
struct TFrontPanelRecord {
  int16_t Left = 60, Top = 60, Width = 220, Height = 180;
  QString Title;           // string[50]; "Frontplatte" / "Front panel"
  QStringList TabCaptions; // one tab "Frontplatte 1" / "Front panel 1"
  int32_t TabIndex = 0;
  bool cb_Setup = true, cb_Open = true, cb_Save = true, cb_Help = false, cb_ToolTitel = false,
       cb_skalierbar = false, cb_AutoSave = false;
  QString HelpFile;
  bool ShowHint = true;
  bool cb_HintBtn = false, cb_Print = true, cb_Copy = true;
  QString IconFile;
  bool cb_HW = false;
  TColor Color = clBtnFace;

  TFrontPanelRecord();
  // Always the layout of the current format version.
  void Write(TWriter& writer) const;
  // Records older than version 3 hold only bounds and title; the rest takes the
  // values such records always meant. Bounds are kept as stored: the window adds
  // its bar heights for old records when it applies them.
  void Read(TReader& reader, int fileVersion);
  friend bool operator==(const TFrontPanelRecord&, const TFrontPanelRecord&) = default;
};
