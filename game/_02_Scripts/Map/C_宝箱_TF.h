#pragma once
// A chest that yields only to the Daru's baptism spray.
#include "_02_Scripts/Map/C_宝箱.h"

class C_宝箱_TF : public C_宝箱 {
public:
    bool BeAttack(const AttackInfo& attackInfo) override;
};
