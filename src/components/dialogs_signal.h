// The property dialogs of the formula, averager, correction table and random
// generator. Free of widget headers; each runs through the platform's
// ShowModal, which tests replace, and copies the fields back only on OK.
#pragma once

#include <QString>

class TKorrekturwerte;

// TFormelDlg: the input count (1..16) and the formula as typed. OK checks the
// formula, as the component will store it, and stays open saying what is wrong.
bool EditFormula(int& inputs, QString& formula);
// TMittelwertDlg: the index into the interval list and the sample count.
bool EditMeanValue(int& intervalIndex, int& samples);
// TKorrekturtabelleDlg: edits the table in place; the caller hands it a working copy.
bool EditCorrectionTable(TKorrekturwerte& table);
// TRandomDlg: the mode and the bounds as entered.
bool EditRandom(bool& digital, int& from, int& to);

// The box caption over the formula edit for `inputs` inputs, in the current Language.
QString FormulaBoxCaption(int inputs);
