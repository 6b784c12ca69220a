// Property dialogs of the components that reach outside the circuit: byte
// file names, the command line, the message's function number and the user
// library. Free of widget headers; each dialog runs through the platform's
// ShowModal, which tests replace, and changes its arguments only on OK.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// TOpenfileDlg: the byte file to read.
bool EditReadFile(QString& fileName);
// TDateiDlg: the byte file to write, browsed from `folder`; returns the name as typed or chosen.
bool EditWriteFile(QString& fileName, const QString& folder);
// TEXEDlg: the command line of the program starter.
bool EditCommandLine(QString& commandLine);
// TSendMessageDlg: the function number sent as wParam.
bool EditFunctionNumber(uint16_t& number);

// What TDLLDlg learns from its own copy of a library.
struct TUserLibraryInfo {
  QString Error;   // why the library did not load; empty when it did or no path is set
  QString Exports; // the memo's lines, one per export found
  bool CanConfigure = false;
};
// TDLLDlg: `inspect` loads a path and describes it, `configure` calls the
// library's own settings dialog with the component's user values.
bool EditUserLibrary(QString& path, const std::function<TUserLibraryInfo(const QString&)>& inspect,
                     const std::function<void(const QString&)>& configure);
