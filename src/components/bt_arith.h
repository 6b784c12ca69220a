// Full adders of 2, 4 and 8 bits and magnitude comparators of 4 and 8 bits with
// cascade inputs; each family is one implementation at several widths.
#pragma once

#include "components/bt_pattern.h"

// A + B + C0 on n bits: the sum bits and the carry, written in every step.
class TBTAdder : public TBTTyped {
public:
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;
  void SetOutputNames() override;

protected:
  TBTAdder(const TTypeInfo& info, const char* symbol, const char* symbolEn);
};

// Compares the n-bit words A and B; equal words pass the cascade inputs on.
class TBTComparator : public TBTTyped {
public:
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;
  void SetOutputNames() override;

protected:
  TBTComparator(const TTypeInfo& info, const char* symbol, const char* symbolEn);
};

class TBTADD2 final : public TBTAdder {
public:
  TBTADD2();
};

class TBTADD4 final : public TBTAdder {
public:
  TBTADD4();
};

class TBTADD8 final : public TBTAdder {
public:
  TBTADD8();
};

class TBTVGL4 final : public TBTComparator {
public:
  TBTVGL4();
};

class TBTVGL8 final : public TBTComparator {
public:
  TBTVGL8();
};

void RegisterArithClasses();
