/*
 * Ends an object from a named animation event: one method destroys it, the other only deactivates
 * it.
 */
#include "_02_Scripts/Enemy/C_Ani事件.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

ENG_REGISTER(C_Ani事件);

void C_Ani事件::Bind(eng::Fields& f) {
    Script::Bind(f);
    f.method("F_Ani_销毁", &C_Ani事件::F_Ani_销毁).method("F_Ani_隐藏", &C_Ani事件::F_Ani_隐藏);
}

void C_Ani事件::F_Ani_销毁() { eng::Destroy(object()); }

void C_Ani事件::F_Ani_隐藏() { object().SetActive(false); }
