#include "_02_Scripts/Manager/Launcher.h"

#include "engine/core/App.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics2D.h"

ENG_REGISTER(Launcher);

void Launcher::Bind(eng::Fields& f) {
    eng::Script::Bind(f);
    f("_m开启Debug", _m开启Debug)("_m是固定遥感", _m是固定遥感)("_m开启歪瓜", _m开启歪瓜)("_m是PCUI", _m是PCUI);
    f("_m主菜单", _m主菜单)("_m关卡1", _m关卡1)("_m关卡2", _m关卡2)("_m关卡3", _m关卡3);
    f("_测试帧率", _测试帧率)("开启垂直同步", 开启垂直同步);
}

void Launcher::Awake() {
    // Ray and shape casts ignore trigger colliders.
    eng::Physics2D::setQueriesHitTriggers(false);

    _开启Debug = _m开启Debug;
    _是固定遥感 = _m是固定遥感;
    _开启歪瓜 = _m开启歪瓜;
    _是PCUI = _m是PCUI;
    _主菜单 = _m主菜单;
    _关卡1 = _m关卡1;
    _关卡2 = _m关卡2;
    _关卡3 = _m关卡3;

    eng::Log::SetEnabled(false);
    eng::App::SetTargetFrameRate(60);
    if (开启垂直同步) eng::App::SetVSyncCount(1);
}
