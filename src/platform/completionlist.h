// A field's completion list that leaves the keys with the field. Qt's list is a
// popup that takes the keys while it shows; as it closes, GNOME's compositor sends
// the keys typed in the next moment to the list that is gone, and a name typed
// at a person's pace lost letters.
#pragma once

class QLineEdit;

// Makes the list of the field's completer one that shows below the field and
// never takes the keys: the keys that move in the list, pick from it or close it
// go from the field to the list while it shows. Does nothing for a field without
// a list; once per field.
void KeepKeysInField(QLineEdit& field);
