/*
 * Boots the example: Awake applies the global settings, then Start runs a routine that loads the
 * main menu behind a progress display. The routine polls the load once a frame, and leaves on
 * failure or once the scene is ready to activate. It then animates the bar to full and releases
 * the scene. Text and slider are optional, so the load runs the same without them.
 */
#include "KRM/KRM_Example/_02_Scripts/Scene/Launcher.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/App.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scenes.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTargets.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

ENG_REGISTER(KRM::Example::Launcher);

namespace KRM::Example {

void Launcher::Bind(eng::Fields& f) {
    eng::Script::Bind(f);
    f("_m开启Debug", _m开启Debug)("_m是固定遥感", _m是固定遥感)("_m开启歪瓜", _m开启歪瓜)("_m是PCUI", _m是PCUI);
    f("_Slider_进度", _Slider_进度)("_Text_进度", _Text_进度);
    f("_测试帧率", _测试帧率)("开启垂直同步", 开启垂直同步);
}

std::string Launcher::F_进度文本(float progress) {
    // Progress 0.9 counts as complete, so 0.45 shows 50% and values above 0.9 stay at 100%.
    const float percent = std::clamp(progress / 0.9f, 0.0f, 1.0f) * 100.0f;
    // nearbyint in the default rounding mode: halves go to the even number (0.5 -> 0, 62.5 -> 62).
    return "搭建场景中... " + std::to_string(static_cast<int>(std::nearbyint(percent))) + "%";
}

// Copies the scene's switches into static members, so that other code can read them without
// finding this object.
void Launcher::Awake() {
    // Physics queries ignore trigger colliders from here on; the setting is global, not limited to
    // this scene.
    eng::Physics2D::setQueriesHitTriggers(false);
    _开启Debug = _m开启Debug;
    eng::Log::SetEnabled(_m开启Debug);
    _是固定遥感 = _m是固定遥感;
    _开启歪瓜 = _m开启歪瓜;
    _是PCUI = _m是PCUI;
    eng::Log::SetEnabled(false);  // logging is off after start-up, whatever the debug switch says
    eng::App::SetTargetFrameRate(60);
    if (开启垂直同步) eng::App::SetVSyncCount(1);
}

void Launcher::Start() { StartRoutine(Cor_加载主菜单()); }

void Launcher::SetText(const std::string& text) {
    if (_Text_进度) _Text_进度->text = text;
}

eng::Routine Launcher::Cor_加载主菜单() {
    co_await eng::WaitSeconds(0.1f);

    std::shared_ptr<eng::SceneLoad> load = eng::Scenes::LoadAsync(kMainMenu);
    // With activation held back the load waits at 0.9, which is why the loop below ends there and
    // not at 1.
    load->allowSceneActivation = false;
    eng::Log::Info("搭建场景中...");
    SetText("搭建场景中...");
    if (_Slider_进度) _Slider_进度->setValue(0);

    for (;;) {
        // Failure is tested before progress, so a failed load ends the routine and never reaches
        // the activation below.
        if (load->failed()) {
            // Reported where the player looks; the boot scene stays and keeps running.
            eng::Log::Error(std::string("场景加载失败: ") + kMainMenu + " (" + load->error() + ")");
            SetText(std::string("场景加载失败: ") + kMainMenu);
            co_return;
        }
        if (load->progress() >= 0.9f) break;
        SetText(F_进度文本(load->progress()));
        co_await eng::NextFrame();
    }

    // Runs the bar from its current value to 1 in half a second, while the routine goes on.
    if (eng::Slider* slider = _Slider_进度.get())
        eng::TweenOn(
            *slider, [slider] { return slider->value(); }, [slider](float v) { slider->setValue(v); }, 1.0f, 0.5f)
            .SetEase(eng::Ease::Linear);
    // The first wait covers the bar's animation and the second leaves the full bar on screen
    // before the scene changes.
    co_await eng::WaitSeconds(0.5f);
    co_await eng::WaitSeconds(0.5f);
    load->allowSceneActivation = true;
}

}  // namespace KRM::Example
