// The user library component: a Linux shared library written to the interface
// of include/kestra_userlib.h gives the pins and computes the outputs. The
// library is loaded only while the simulation runs (and briefly when the user
// picks it), so opening a project never runs its code.
#pragma once

#include "core/grundbt.h"
#include "platform/dynlib.h"

#include <array>

constexpr int DLLArraySize = 101;
using TDLLArray = std::array<Extended, DLLArraySize>;

class TBTDLL final : public TGrundBT {
public:
  TBTDLL();
  const char* ClassName() const override { return "TBTDLL"; }
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
  void SimStop() override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void EditProperties() override;
  QStringList ReferencedFiles() const override;
  QString GetInfoText() const override;

  // Takes the library at `path` for this component: its pin counts and names.
  // A library with more than 101 inputs or outputs is refused with a message
  // and leaves the component as it was; one that doesn't load keeps the pins.
  void LoadDLL(const QString& path);
  // The library file a run loads: the stored name in the project folder, in
  // the current folder, or as stored.
  QString LibraryFile() const;

  QString DLLPath;
  TDLLArray PInput{}, POutput{}, PUser{};
  QString Problem; // why the last start left the library unused; empty when none

private:
  using TCountFn = unsigned char (*)();
  using TNameFn = void (*)(int, unsigned char*);
  using TCallFn = void (*)(Extended*, Extended*, Extended*);
  // Loads the library and binds its exports; sets Problem and returns false when it doesn't load.
  bool Bind(const QString& file);
  void Unbind();
  int LibraryInputs() const { return NumInputs_ ? NumInputs_() : 0; }
  int LibraryOutputs() const { return NumOutputs_ ? NumOutputs_() : 0; }
  void CallLibrary(TCallFn fn);
  void NamePins(std::vector<TPinRec>& pins, TNameFn fn, bool fromTop);

  TDynLib library_;
  TCallFn SimStart_ = nullptr, SimStop_ = nullptr, Calculate_ = nullptr;
  TCountFn NumInputs_ = nullptr, NumOutputs_ = nullptr;
  TNameFn InputName_ = nullptr, OutputName_ = nullptr;
};

void RegisterDLLClasses();
