// The front-panel window record.
#include "frontpanel/fp_record.h"

#include "core/sprachen.h"
#include "frontpanel/fp_element.h"
#include "platform/stream.h"

TFrontPanelRecord::TFrontPanelRecord()
    : Title(Tr("Frontplatte", "Front panel")), TabCaptions{Tr("Frontplatte 1", "Front panel 1")} {}

// The field order here must match what Read expects for version 3 and later: bounds, title, page
// count with its captions, tab index, seven options, help file, four options, icon file, the cb_HW
// flag and the colour.
void TFrontPanelRecord::Write(TWriter& writer) const {
  writer.WriteRawInt16(Left);
  writer.WriteRawInt16(Top);
  writer.WriteRawInt16(Width);
  writer.WriteRawInt16(Height);
  writer.WriteShortString(Title, 50);
  writer.WriteInteger(int32_t(TabCaptions.size()));
  for (const QString& caption : TabCaptions)
    writer.WriteString(caption);
  writer.WriteInteger(TabIndex);
  for (bool option : {cb_Setup, cb_Open, cb_Save, cb_Help, cb_ToolTitel, cb_skalierbar, cb_AutoSave})
    writer.WriteBoolean(option);
  writer.WriteString(HelpFile);
  for (bool option : {ShowHint, cb_HintBtn, cb_Print, cb_Copy})
    writer.WriteBoolean(option);
  writer.WriteString(IconFile);
  writer.WriteBoolean(cb_HW);
  writer.WriteRawInt32(Color);
}

void TFrontPanelRecord::Read(TReader& reader, int fileVersion) {
  TFrontPanelRecord r; // a failed read leaves this record as it was
  r.Left = reader.ReadRawInt16();
  r.Top = reader.ReadRawInt16();
  r.Width = reader.ReadRawInt16();
  r.Height = reader.ReadRawInt16();
  r.Title = reader.ReadShortString(50);
  r.TabCaptions.clear();
  if (fileVersion >= 3) {
    // The position is taken before the count is read, so an error report points at the count
    // itself.
    const int64_t at = reader.Stream().Position();
    const int32_t tabs = reader.ReadInteger();
    // A count beyond the page limit, or beyond the bytes left in the stream, is rejected before
    // any caption is read. A corrupt value therefore fails at once instead of driving a long read
    // loop.
    if (tabs < 0 || tabs > MaxFrontPanelPages || tabs > reader.Stream().Remaining())
      throw EStreamError(QStringLiteral("Invalid front-panel page count %1").arg(tabs), at);
    for (int32_t i = 0; i < tabs; ++i)
      r.TabCaptions << reader.ReadString();
    r.TabIndex = reader.ReadInteger();
    for (bool* option :
         {&r.cb_Setup, &r.cb_Open, &r.cb_Save, &r.cb_Help, &r.cb_ToolTitel, &r.cb_skalierbar, &r.cb_AutoSave})
      *option = reader.ReadBoolean();
    r.HelpFile = reader.ReadString();
    for (bool* option : {&r.ShowHint, &r.cb_HintBtn, &r.cb_Print, &r.cb_Copy})
      *option = reader.ReadBoolean();
    r.IconFile = reader.ReadString();
    r.cb_HW = reader.ReadBoolean();
    r.Color = reader.ReadRawInt32();
  } else {
    r.TabCaptions << Tr("Frontplatte 1", "Front panel 1");
    r.TabIndex = 0;
    r.cb_Setup = r.cb_Open = r.cb_Save = r.cb_Help = r.cb_ToolTitel = false;
    r.cb_HintBtn = r.cb_Print = r.cb_Copy = r.cb_HW = false;
    r.cb_skalierbar = r.cb_AutoSave = true;
    r.HelpFile.clear();
    r.ShowHint = true;
    r.IconFile.clear();
    r.Color = clBtnFace;
  }
  *this = r;
}
