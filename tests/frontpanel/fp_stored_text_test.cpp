// Text fields whose records hold 8-bit (Windows-1252) text: a text they can't
// hold is refused with a message when it is entered, never lost on saving.
#include "component_fixture.h"

#include "frontpanel/bt_numdisplay.h"
#include "frontpanel/fp_meter.h"
#include "frontpanel/fp_numdisplay.h"
#include "frontpanel/fp_tabelle.h"
#include "frontpanel/tabelle_dlg.h"
#include "platform/dialogs.h"

#include <QLineEdit>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

class StoredText : public ApplicationTest {};

// Each field pairs a name for failure messages with a factory. The factory opens that field's
// dialog and types the given text into it, so both loops below run the same checks on every field.
TEST_F(StoredText, TextOutsideWindows1252IsRefusedWhenEntered) {
  TMeter meter;
  TTabelle table;
  TBTTextDisplay textDisplay;
  struct Field {
    const char* Name;
    std::function<std::unique_ptr<QDialog>(const QString&)> Enter;
  } fields[] = {{"meter unit",
                 [&](const QString& t) {
                   auto d = std::make_unique<TMeterDlg>(meter);
                   d->Einheit->setText(t);
                   return std::unique_ptr<QDialog>(std::move(d));
                 }},
                {"meter title",
                 [&](const QString& t) {
                   auto d = std::make_unique<TMeterDlg>(meter);
                   d->Titel->setText(t);
                   return std::unique_ptr<QDialog>(std::move(d));
                 }},
                {"display unit",
                 [](const QString& t) {
                   auto d = std::make_unique<TNDDialog>();
                   d->EEinheit->setText(t);
                   return std::unique_ptr<QDialog>(std::move(d));
                 }},
                {"table heading",
                 [&](const QString& t) {
                   auto d = std::make_unique<TTabDlg>(true);
                   d->Load(table);
                   // Load fills the heading grid from the table first. Row 0, column 1 holds the
                   // heading of the first channel.
                   d->SG_Einheiten->item(0, 1)->setText(t);
                   return std::unique_ptr<QDialog>(std::move(d));
                 }},
                {"display text", [](const QString& t) {
                   auto d = std::make_unique<TTextDisplayDlg>();
                   d->SG->item(3, 1)->setText(t);
                   return std::unique_ptr<QDialog>(std::move(d));
                 }}};
  QStringList messages;
  // Every message box is captured rather than shown and is answered OK. That lets accept() return
  // without user input and lets the test count the refusals.
  SetMessageDlgHandler([&messages](const TMessageRequest& request) {
    messages << request.Text;
    return int(mrOk);
  });
  for (const Field& f : fields)
    for (const char* text : {"Ω", "℃", "dźwięki"}) {
      messages.clear();
      const std::unique_ptr<QDialog> dialog = f.Enter(QString::fromUtf8(text));
      // accept() runs the dialog's check. A refused text leaves the result Rejected and raises
      // exactly one message that quotes the text.
      dialog->accept();
      EXPECT_EQ(dialog->result(), QDialog::Rejected) << f.Name << " " << text << ": the dialog stays open";
      ASSERT_EQ(messages.size(), 1) << f.Name << " " << text;
      EXPECT_TRUE(messages[0].contains(QString::fromUtf8(text))) << f.Name;
    }
  for (const Field& f : fields) {
    messages.clear();
    // The micro, degree and euro signs all exist in Windows-1252, so this mix must be accepted
    // without any message.
    const std::unique_ptr<QDialog> dialog = f.Enter(QString::fromUtf8("µA °C €"));
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << f.Name;
    EXPECT_TRUE(messages.isEmpty()) << f.Name;
  }
  // Drops the capturing handler so it cannot outlive the lambdas' captured list.
  SetMessageDlgHandler(nullptr);
}

} // namespace
