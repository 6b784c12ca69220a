// The stream body of a circuit level and the macro data nested in a macro's record.
#include "core/platine.h"

#include "core/frontlink.h"
#include "core/makro.h"
#include "core/registry.h"
#include "core/segment.h"
#include "core/sprachen.h"
#include "core/text.h"
#include "platform/stream.h"

namespace {

// Throws, never returns; the error offset defaults to the reader's current position, so callers
// pass `at` only when the damage lies at an earlier field such as a count or a class name.
[[noreturn]] void Fail(TReader& reader, const QString& message, int64_t offset = -1) {
  throw EStreamError(message, offset < 0 ? reader.Stream().Position() : offset);
}

// Every object needs at least its class name and a record, so a count larger
// than the bytes left can only be damage.
void CheckCount(TReader& reader, int32_t count, int64_t at, const char* what) {
  // Negative counts are refused too; with 10 bytes left, at most 5 objects pass, and 6 already
  // fails.
  if (count < 0 || count > reader.Stream().Remaining() / 2)
    Fail(reader, QStringLiteral("Invalid %1 count %2").arg(QLatin1String(what)).arg(count), at);
}

} // namespace

// Pin stubs are never written, since loading recreates them through ConnectObject; with
// `selectedOnly` only selected objects go out.
void TPlatine::SaveToStream(TWriter& writer, bool selectedOnly) {
  // The same predicate serves the count and the records, so the count written first always matches
  // the records that follow.
  auto written = [&](const TBauteil& o) {
    const auto* s = dynamic_cast<const TSegment*>(&o);
    return !(s && s->IsStub()) && (!selectedOnly || o.Selected);
  };
  int32_t count = 0;
  for (const auto& object : Objects)
    count += written(*object);
  writer.WriteInteger(count);
  for (const auto& object : Objects) {
    if (!written(*object)) continue;
    writer.WriteString(QString::fromLatin1(object->ClassName()));
    object->SaveToStream(writer);
    // No element flag follows in library mode or for non-components; LoadFromStream checks the
    // same condition before it reads one.
    if (LibraryMode || !object->IsComponent) continue;
    auto& component = static_cast<TIOBauteil&>(*object);
    writer.WriteBoolean(component.Element != nullptr);
    if (!component.Element) continue;
    // The flag already promises element data, so a missing writer must fail rather than leave the
    // stream short.
    if (!OnWriteFPDaten)
      throw EStreamError(
          QStringLiteral("%1: no front panel to write its element").arg(component.ClassName()));
    OnWriteFPDaten(*this, component, writer);
  }
}

void TPlatine::LoadFromStream(TReader& reader, int fileVersion) {
  TStream& stream = reader.Stream();
  TProgressWindow* progress = CoreHooks().Progress;
  const bool root = RootBoard == this;
  if (progress) {
    QString text = Tr("Öffnen... ", "Reading... ");
    if (!root) text += BoardCaption();
    progress->SetText(text);
    if (root) {
      progress->SetPosition(0);
      if (stream.IsFileStream()) progress->Show();
    }
  }
  // Fewer than 2 bytes cannot hold a count, so the board is left unchanged.
  if (stream.Remaining() < 2) return;

  // Objects are appended as they are read; a failure takes them all back out,
  // so a damaged stream never leaves half a circuit behind.
  const size_t first = Objects.size();
  TIOBauteil* announced = nullptr;
  // Built before reading, so new components continue the board's existing numbers of each class.
  TRunningNumbers numbers(*this);
  std::unique_ptr<TBauteil> object; // outlives the catch, which may still name it
  try {
    const int64_t countAt = stream.Position();
    const int32_t count = reader.ReadInteger();
    CheckCount(reader, count, countAt, "object");
    for (int32_t i = 1; i <= count; ++i) {
      // The bar shows records read, e.g. record 3 of 12 sets 25.
      if (root && progress) progress->SetPosition(int(Round(Extended(i) / count * 100)));
      const int64_t at = stream.Position();
      const QString className = reader.ReadString();
      object.reset();
      // A hardware class from the hook takes precedence over the registry; an unknown name fails
      // at the offset where the class name starts.
      if (CoreHooks().CreateHardware)
        if (TIOBauteil* hardware = CoreHooks().CreateHardware(className)) object.reset(hardware);
      if (!object) object = CreateRegistered(className);
      if (!object) Fail(reader, QStringLiteral("Unknown class \"%1\"").arg(Excerpt(className)), at);
      // Macros need their hooks to read the nested circuit; the rest waits until
      // the record is read, so reading pin counts doesn't make stubs.
      if (auto* macro = dynamic_cast<TMakro*>(object.get())) InstallMacroHooks(*macro);
      // The record is read before ConnectObject, so the stubs match the pin counts just read.
      object->LoadFromStream(reader, fileVersion);
      if (auto* component = dynamic_cast<TIOBauteil*>(object.get())) {
        ConnectObject(*component);
        numbers.Assign(*component);
        if (!LibraryMode && component->IsComponent) {
          // Tracks a component already announced to the front panel but not yet in Objects, so the
          // catch can withdraw it as well.
          announced = component;
          if (OnNeuesBauteil) {
            OnNeuesBauteil(*this, *component, fileVersion, reader);
          } else if (reader.ReadBoolean()) {
            Fail(reader, QStringLiteral("%1: front-panel element \"%2\" can't be read here")
                             .arg(QLatin1String(component->ClassName()), component->ElementClass));
          }
        }
        if (auto* macro = dynamic_cast<TMakro*>(component); macro && macro->MacroDesign)
          macro->MacroDesign->SetCaption(macro->DesignCaption());
      }
      InstallHandlers(*object);
      // Loaded objects arrive selected; ReadMacroData deselects an inner board afterwards.
      object->SetSelected(true);
      Objects.push_back(std::move(object));
      // Once moved into Objects, the component is covered by the loop in the catch instead.
      announced = nullptr;
    }
  } catch (...) {
    // Every component added since `first` is withdrawn from the front panel before the objects are
    // erased.
    if (OnEntferneBauteil) {
      if (announced) OnEntferneBauteil(*this, *announced);
      for (size_t k = first; k < Objects.size(); ++k)
        if (auto* c = dynamic_cast<TIOBauteil*>(Objects[k].get())) OnEntferneBauteil(*this, *c);
    }
    // The component being read may own stubs already; they go with the rest.
    Objects.erase(Objects.begin() + std::min(first, Objects.size()), Objects.end());
    if (progress && root) progress->Close();
    // The caller gets the original error after the board is back to its earlier contents.
    throw;
  }
  if (progress && root) progress->Close();
}

QString TPlatine::BoardCaption() const { return OwnerMacro ? OwnerMacro->Designation : QString(); }

void TPlatine::WriteMacroData(TMakro& macro, TWriter& writer) {
  TMacroPanel& panel = macro.Panel;
  if (TDesignLink* design = macro.MacroDesign) {
    design->DeselectInOuter();
    design->NumberZOrder();
    panel.ZOrder = design->ZOrder();
    panel.Transparent = design->Transparent();
    const TRect r = design->PanelBounds();
    panel.Left = r.Left;
    panel.Top = r.Top;
    panel.Width = r.Width();
    panel.Height = r.Height();
    panel.Page = design->PageNumber();
  }
  // Marker -2 tells ReadMacroData that z-order, transparency and page number are present.
  writer.WriteInteger(-2);
  writer.WriteInteger(panel.ZOrder);
  writer.WriteBoolean(panel.Transparent);
  writer.WriteInteger(panel.Left);
  writer.WriteInteger(panel.Top);
  writer.WriteInteger(panel.Width);
  writer.WriteInteger(panel.Height);
  writer.WriteInteger(panel.Page);
  // A macro without an inner board writes count 0, which reads back as an empty board.
  if (macro.InnerBoard)
    macro.InnerBoard->SaveToStream(writer, false);
  else
    writer.WriteInteger(0);
  WriteMacroDecorations(macro, writer);
}

void TPlatine::ReadMacroData(TMakro& macro, TReader& reader, int fileVersion) {
  // A board at depth 32 refuses its macros' data, since the inner board would be at depth 33.
  if (Depth() + 1 > MaxMacroDepth)
    Fail(reader, QStringLiteral("Macros nested deeper than %1 levels").arg(MaxMacroDepth));
  TMacroPanel panel;
  const int32_t marker = reader.ReadInteger();
  // Marker -1 carries everything but the page; any other value is Left itself, and z-order and
  // transparency keep TMacroPanel's defaults.
  const bool hasMarker = marker == -2 || marker == -1;
  if (hasMarker) {
    panel.ZOrder = reader.ReadInteger();
    panel.Transparent = reader.ReadBoolean();
    panel.Left = reader.ReadInteger();
  } else {
    panel.Left = marker;
  }
  panel.Top = reader.ReadInteger();
  panel.Width = reader.ReadInteger();
  panel.Height = reader.ReadInteger();
  if (marker == -2) panel.Page = reader.ReadInteger();
  macro.Panel = panel;

  // A handler builds and reads the inner board itself; otherwise it is made and read here.
  if (OnNeuesMakro) {
    OnNeuesMakro(*this, macro, reader, fileVersion);
  } else {
    TPlatine& inner = MakeInnerBoard(macro);
    inner.LoadFromStream(reader, fileVersion);
    inner.DeselectAll();
    ReadMacroDecorations(macro, reader, fileVersion);
  }
  // Either way, the inner wires are split and dotted after reading.
  if (macro.InnerBoard) macro.InnerBoard->TidyWires();

  if (TDesignLink* design = macro.MacroDesign) {
    // Only a marked record carries z-order and transparency, and the page is applied only when
    // reading a file.
    if (hasMarker) {
      design->SetZOrder(panel.ZOrder);
      design->SetTransparent(panel.Transparent);
      if (reader.Stream().IsFileStream()) design->SetPageNumber(panel.Page);
    }
    design->SetPanelBounds(panel.Left, panel.Top, panel.Width, panel.Height);
    design->ShowActivePanel();
  }
}
