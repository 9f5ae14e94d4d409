/*
 * Refuses hits without the `_是王之洗礼` flag; flagged ones must still pass the base chest's camp and
 * broken checks.
 */
#include "_02_Scripts/Map/C_宝箱_TF.h"

#include "engine/core/Fields.h"

ENG_REGISTER(C_宝箱_TF);

bool C_宝箱_TF::BeAttack(const AttackInfo& attackInfo) {
    if (!attackInfo._是王之洗礼) return false;
    return C_宝箱::BeAttack(attackInfo);
}
