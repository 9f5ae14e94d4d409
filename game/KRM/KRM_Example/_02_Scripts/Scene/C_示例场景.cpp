/*
 * Wires the showcase scene together at start and reports on it while it runs. Start hands the
 * target and borders to the camera, starts the music, subscribes the key handlers and launches the
 * mask routine and the repeating report. Managers are fetched through Instance at each use and
 * skipped when absent, so the scene also runs with some of them missing. OnDestroy takes back the
 * input subscriptions, which would otherwise point at a destroyed script.
 */
#include "KRM/KRM_Example/_02_Scripts/Scene/C_示例场景.h"

#include <cstdio>
#include <string>

#include "KRM/KRM_Example/_02_Scripts/Event/Event_请求LoadingMask.h"
#include "KRM/KRM_Example/_02_Scripts/Manager/Mgr_Audio.h"
#include "KRM/KRM_Example/_02_Scripts/Manager/Mgr_Camera.h"
#include "KRM/KRM_Example/_02_Scripts/Manager/Mgr_Input.h"
#include "KRM/KRM_Example/_02_Scripts/UI/UIPanelBase.h"
#include "KRM/KRM_Example/_02_Scripts/UI/UI_帧率.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

ENG_REGISTER(KRM::Example::C_示例场景);

namespace KRM::Example {

namespace {
// Formats x and y with two decimals and leaves z out: (1.234, -5, 0) becomes "(1.23, -5.00)".
std::string Point(const eng::Vec3& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", p.x, p.y);
    return buf;
}
}  // namespace

void C_示例场景::Bind(eng::Fields& f) {
    eng::Script::Bind(f);
    f("_Tsf_目标", _Tsf_目标)("_Panel_说明", _Panel_说明);
    f("_左边界X", _左边界X)("_右边界X", _右边界X)("_上边界Y", _上边界Y)("_下边界Y", _下边界Y);
    f("_音乐", _音乐)("_按键音效", _按键音效)("_震动音效", _震动音效)("_报告间隔", _报告间隔);
    f.method("F_报告", &C_示例场景::F_报告);
}

void C_示例场景::Start() {
    if (Mgr_Camera* cam = Mgr_Camera::Instance()) {
        cam->_Tsf_跟随目标 = _Tsf_目标;
        // The arguments go left, right, top, bottom, so with the defaults the call is (-12, 12,
        // 15, -15).
        cam->F_刷新边界(_左边界X, _右边界X, _上边界Y, _下边界Y);
    }
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_BGM(static_cast<Enum_音效>(_音乐));
    if (Mgr_Input* input = Mgr_Input::Instance()) {
        // Each delegate is built from this object and a method, so OnDestroy can build an equal
        // one to unsubscribe with.
        input->_Key_Down_Tab += KRM_Delegate<>(this, KRM_METHOD(&C_示例场景::F_切换说明));
        input->_Key_Down_J += KRM_Delegate<>(this, KRM_METHOD(&C_示例场景::F_按键音效));
        input->_Key_Down_K += KRM_Delegate<>(this, KRM_METHOD(&C_示例场景::F_震动));
        _subscribed = true;
    }
    StartRoutine(Cor_打开遮罩());
    // The interval serves as first delay and as period; zero or less turns the report off. The
    // method is found by name, so the string must match the one registered in Bind.
    if (_报告间隔 > 0) InvokeRepeating("F_报告", _报告间隔, _报告间隔);
}

void C_示例场景::OnDestroy() {
    if (!_subscribed) return;
    // The input manager may already be gone at teardown, and then there is nothing left to
    // unsubscribe from.
    if (Mgr_Input* input = Mgr_Input::Instance()) {
        input->_Key_Down_Tab -= KRM_Delegate<>(this, KRM_METHOD(&C_示例场景::F_切换说明));
        input->_Key_Down_J -= KRM_Delegate<>(this, KRM_METHOD(&C_示例场景::F_按键音效));
        input->_Key_Down_K -= KRM_Delegate<>(this, KRM_METHOD(&C_示例场景::F_震动));
    }
}

eng::Routine C_示例场景::Cor_打开遮罩() {
    // One frame, so that the mask has started and listens.
    co_await eng::NextFrame();
    Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, false, true, [] { eng::Log::Info("示例：遮罩已打开"); });
}

void C_示例场景::F_切换说明() {
    UIPanelBase* panel = _Panel_说明.get();
    if (!panel) return;
    // The choice follows the panel's own visibility flag, so a panel shown or hidden elsewhere
    // through that flag still toggles correctly.
    if (panel->_可见性()) panel->F_隐藏();
    else panel->F_显示();
}

void C_示例场景::F_按键音效() {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_UISFX(static_cast<Enum_音效>(_按键音效));
}

// The shake and its sound are independent: without one manager the other effect still happens.
void C_示例场景::F_震动() {
    if (Mgr_Camera* cam = Mgr_Camera::Instance()) cam->F_屏幕震动();
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_SFX(static_cast<Enum_音效>(_震动音效));
}

// Builds one line, such as "示例 目标(0.00, 0.00) 镜头(0.00, 3.00) FPS:60". A missing target or camera
// rig reads "(无)", while a missing frame-rate display is left out. The display is searched for at
// each report, so nothing has to be cached across scene loads.
void C_示例场景::F_报告() {
    std::string line = "示例 目标";
    line += _Tsf_目标 ? Point(_Tsf_目标->position()) : std::string("(无)");
    Mgr_Camera* cam = Mgr_Camera::Instance();
    line += " 镜头";
    line += cam && cam->_Tsf_Camera ? Point(cam->_Tsf_Camera->position()) : std::string("(无)");
    if (UI_帧率* fps = eng::Scenes::FindObjectOfType<UI_帧率>(); fps && fps->_Text_帧率)
        line += " " + fps->_Text_帧率->text;
    eng::Log::Info(line);
}

}  // namespace KRM::Example
