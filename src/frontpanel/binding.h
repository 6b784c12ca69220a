// The element of a component: created by class name in a designer when the
// component is placed or read, captioned with its designator, its record read
// and written behind the component's Boolean, removed with the component.
#pragma once

class TDesign;
class TIOBauteil;
class TPlatine;
class TReader;
class TWriter;

// Creates the element (not in library mode), then reads the Boolean and, when
// it is True, the element record. Throws EStreamError for an element class that
// doesn't exist and for a record no element can take.
void AddComponentElement(TDesign& design, const TPlatine& board, TIOBauteil& component, int fileVersion,
                         TReader& reader);
void WriteComponentElement(TDesign& design, TIOBauteil& component, TWriter& writer);
void RemoveComponentElement(TDesign& design, TIOBauteil& component);
// Installs the three on a board that has no other use for the events (tests, tools).
void BindBoardToDesign(TPlatine& board, TDesign& design);
