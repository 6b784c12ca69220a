// Names the user gives in the app: each is stored so that text beyond
// Windows-1252 comes back whole, never as '?'.
#include "app/bibo.h"
#include "app/projectfile.h"
#include "app/slist.h"
#include "core/btpin.h"
#include "core/circuit_fixture.h"
#include "core/makro.h"
#include "frontpanel/fp_record.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class StoredText : public ::testing::Test {
protected:
  // Run once for the suite: every field's round trip needs the application and the test classes.
  static void SetUpTestSuite() {
    EnsureApplication();
    RegisterTestClasses();
  }
};

// Saves `text` in one field's record and gives back what reading it returned.
struct Field {
  const char* Name;
  int Length; // the record's string[N]; longer text is cut there, as always
  // RoundTrip gets the text and an empty folder of its own, saves the field, and returns what was
  // read back.
  std::function<QString(const QString& text, const QString& folder)> RoundTrip;
};

// MacroFromProject saves a whole project file and opens it into a fresh board. The macro is taken
// as the last object; if that is no macro, the result is empty, which fails the comparison for any
// non-empty text.
QString MacroFromProject(const QString& folder, const std::function<void(TMakro&)>& set,
                         const std::function<QString(TMakro&)>& get) {
  TPlatine board;
  TMakro& macro = PlaceMacro(board, 0, 0, 2);
  set(macro);
  SaveProjectFile(folder + "/p.prj", board, TFrontPanelRecord());
  TPlatine copy;
  OpenProjectFile(folder + "/p.prj", copy);
  auto* read = dynamic_cast<TMakro*>(copy.Object(copy.Count() - 1));
  return read ? get(*read) : QString();
}

const Field Fields[] = {
    {"front-panel page name", 255,
     [](const QString& text, const QString&) {
       TFrontPanelRecord record;
       record.TabCaptions = {text};
       TMemoryStream stream;
       TWriter writer(stream);
       record.Write(writer);
       stream.SetPosition(0);
       TReader reader(stream);
       TFrontPanelRecord read;
       read.Read(reader, 3);
       return read.TabCaptions.value(0);
     }},
    {"macro designation", 10,
     [](const QString& text, const QString& folder) {
       return MacroFromProject(
           folder, [&](TMakro& m) { m.Designation = text; }, [](TMakro& m) { return m.Designation; });
     }},
    {"macro pin name", 5,
     [](const QString& text, const QString& folder) {
       // The name is cut to five characters before it is set, so the check against text.left(5)
       // tests only the storing.
       return MacroFromProject(
           folder, [&](TMakro& m) { m.InnerBoard->FindMacroPin(1)->PinName = text.left(5); },
           [](TMakro& m) { return m.InnerBoard->GetMacroPinName(1); });
     }},
    {"macro library entry", 10,
     [](const QString& text, const QString& folder) {
       TPlatine inner;
       Place<TBTPin>(inner, 300, 300);
       // The text becomes the file name of a .mak file. BuildMacroPage must list exactly that one
       // entry, named by it, and the page's library must read back as a palette with that single
       // macro.
       SaveProjectFile(folder + "/" + text + ".mak", inner, TFrontPanelRecord());
       const TMacroPage page = BuildMacroPage(folder);
       if (page.Entries.size() != 1 || page.Entries[0].Designation != text) return QString();
       TBibo palette;
       // The header handler reads the library header and keeps its version on the palette.
       palette.OnReadHeader = [](TBibo& b, TStream&, TReader& r) { b.FileVersion = ReadLibraryHeader(r); };
       TMemoryStream stream(page.Library);
       palette.LoadFromStream(stream);
       auto* macro = palette.Count() == 1 ? dynamic_cast<TMakro*>(palette.Prototype(0)) : nullptr;
       return macro ? macro->Designation : QString();
     }},
    {"parts list file", 255,
     [](const QString& text, const QString& folder) {
       TSList window;
       window.SetLines({text});
       if (!window.SaveToFile(folder + "/list.txt")) return QString();
       window.SetLines({});
       window.LoadFromFile(folder + "/list.txt");
       return window.Lines().value(0);
     }},
};

TEST_F(StoredText, TextBeyondWindows1252ComesBackWholeFromEveryTypedRecord) {
  // The first text goes beyond Windows-1252 and has 11 characters. A 10-character field gives back
  // "Ω ℃ dźwięk", a 5-character one "Ω ℃ d". "Klänge" fits Windows-1252 and comes back as "Kläng"
  // from a 5-character field.
  for (const QString& text : {QStringLiteral("Ω ℃ dźwięki"), QStringLiteral("Klänge")}) {
    for (const Field& field : Fields) {
      // A new folder for each field and text, because BuildMacroPage reads the whole folder and
      // expects one entry.
      QTemporaryDir folder;
      const QString read = field.RoundTrip(text, folder.path());
      EXPECT_EQ(read, text.left(field.Length)) << field.Name << ": " << text.toStdString();
      // The '?' check also catches characters that were replaced inside text that was cut.
      EXPECT_FALSE(read.contains(u'?')) << field.Name;
    }
  }
}

} // namespace
