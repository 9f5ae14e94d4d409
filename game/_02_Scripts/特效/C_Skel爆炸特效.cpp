/*
 * Start's timer removes the object even if the animation never completes, and completion schedules
 * a second, shorter one.
 */
#include "_02_Scripts/特效/C_Skel爆炸特效.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

ENG_REGISTER(C_Skel爆炸特效);

void C_Skel爆炸特效::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Tsf_Model", _Tsf_Model)("_SkelAni", _SkelAni);
}

void C_Skel爆炸特效::Start() { eng::Destroy(object(), kLongest); }

void C_Skel爆炸特效::F_Init爆炸特效(const eng::Vec2& 模型位置) {
    if (_Tsf_Model) _Tsf_Model->setPosition({模型位置.x, 模型位置.y, 0});
    // Without a skeleton no completion handler is added, so Start's timer alone removes the
    // object.
    if (!_SkelAni || !_SkelAni->animationState()) return;
    eng::TrackEntryPtr e = _SkelAni->animationState()->SetAnimation(0, "default", false);
    e->setMixDuration(0);
    e->setTrackTime(0);
    eng::Ref<eng::SceneObject> self(object());
    e->onComplete.Add([self](eng::TrackEntry&) {
        if (self) eng::Destroy(*self, kAfterComplete);
    });
}
