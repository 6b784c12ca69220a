// A name a record can't hold would come back as another file, with '?' for
// its letters or cut short, so it is refused where it is picked.
#include "core/storedname.h"

#include "core/sprachen.h"
#include "platform/codec.h"
#include "platform/dialogs.h"

bool StorableFileName(const QString& file, int maxLength, const QString& title) {
  bool ok = true;
  const QByteArray stored = ToCp1252(file, &ok);
  if (ok && stored.size() <= maxLength) return true;
  const QString problem =
      ok ? Tr("%1\rDer Name ist länger als die %2 Zeichen, die das Projekt speichern kann.",
              "%1\rThe name is longer than the %2 characters that the project can store.")
               .arg(file, QString::number(maxLength))
         : Tr("%1\rDer Name enthält Zeichen, die das Projekt nicht speichern kann. Bitte eine Datei "
              "wählen, deren Ordner und Name nur westeuropäische Zeichen enthalten.",
              "%1\rThe name holds characters that the project cannot store. Please choose a file whose "
              "folder and name hold only Western European characters.")
               .arg(file);
  MessageDlg(problem, title, TMsgIcon::Warning);
  return false;
}
