// The element of a component: created by class name in a designer when the
// component is placed or read, captioned with its designator, its record read
// and written behind the component's Boolean, removed with the component.
// Every board carries its designer; a macro's designer is an element of the
// designer of the board that holds the macro.
#pragma once

class TDesign;
class TIOBauteil;
class TMakro;
class TPlatine;
class TReader;
class TWriter;

// Creates the element (not in library mode), then reads the Boolean and, when
// it is True, the element record. Throws EStreamError for an element class that
// doesn't exist and for a record no element can take.
void AddComponentElement(TDesign& design, const TPlatine& board, TIOBauteil& component, int fileVersion,
                         TReader& reader);
// Writes the record through the designer that holds the element.
void WriteComponentElement(TIOBauteil& component, TWriter& writer);
// Removes the element from the designer that holds it.
void RemoveComponentElement(TIOBauteil& component);
// Installs the events on a board that has no other use for them (tests, tools):
// elements go to the designer of the board they are read on, macros get designers
// of their own.
void BindBoardToDesign(TPlatine& board, TDesign& design);

// The designer a board carries, or null.
TDesign* DesignOf(const TPlatine& board);
void SetBoardDesign(TPlatine& board, TDesign* design);

// Reads a macro's inner circuit and its panel's decorations. With a designer on
// `board` the macro gets its designer as an element of it, captioned "Makro n:
// designation", on the active page of that designer, sized to its elements and
// hidden while it has none; the inner board carries it. Without one the panel
// may hold no decorations. A failed read leaves no designer behind.
void ReadMacroCircuit(TPlatine& board, TMakro& macro, TReader& reader, int fileVersion);
// Takes the macro's designer out of the designer that holds it, with every
// element of the components inside; their links are cleared first, since the
// inner boards go after the designer.
void RemoveMacroDesign(TMakro& macro);
