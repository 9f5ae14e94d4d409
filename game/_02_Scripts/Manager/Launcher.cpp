#include "_02_Scripts/Manager/Launcher.h"

#include <algorithm>
#include <cmath>

#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Camera.h"
#include "_02_Scripts/Manager/Mgr_Data.h"
#include "_02_Scripts/Manager/Mgr_Input.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/UI/UI_MainMenu.h"
#include "engine/core/App.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runner.h"
#include "engine/core/Scenes.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/TweenTargets.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

ENG_REGISTER(Launcher);

namespace {
// The boot scene is nothing but its Launcher: without one the program would sit on the boot
// screen for ever. A fatal data error naming the scene's file instead.
void RequireLauncherInBoot(const std::string& scene, const std::string& file) {
    const auto& build = eng::Scenes::BuildList();
    if (build.empty() || scene != build.front()) return;
    if (eng::Scenes::FindObjectOfType<Launcher>()) return;
    eng::App::FatalError(file + ": the boot scene has no active Launcher (启动场景缺少 Launcher)");
}
[[maybe_unused]] const bool kBootCheck =
    (eng::Runner::hooks().firstSceneLoaded.push_back(RequireLauncherInBoot), true);
}  // namespace

void Launcher::Bind(eng::Fields& f) {
    eng::Script::Bind(f);
    f("_m开启Debug", _m开启Debug)("_m是固定遥感", _m是固定遥感)("_m开启歪瓜", _m开启歪瓜)("_m是PCUI", _m是PCUI);
    f("_m主菜单", _m主菜单)("_m关卡1", _m关卡1)("_m关卡2", _m关卡2)("_m关卡3", _m关卡3);
    f("_测试帧率", _测试帧率)("开启垂直同步", 开启垂直同步);
    f("_Slider_进度", _Slider_进度)("_Text_进度", _Text_进度);
}

void Launcher::Awake() {
    // Ray and shape casts ignore trigger colliders.
    eng::Physics2D::setQueriesHitTriggers(false);

    // Copied here because Cor_启动, begun in Start, already reads _主菜单.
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

void Launcher::Start() { StartRoutine(Cor_启动()); }

int Launcher::F_进度百分比(float progress) {
    // A progress of 0.9 counts as complete. For example 0.3 / 0.9 gives 0.333, shown as 33; 0.95
    // is clamped to 100.
    const float share = std::clamp(progress / 0.9f, 0.0f, 1.0f);
    const float percent = share * 100.0f;
    return static_cast<int>(std::nearbyint(percent));  // default rounding: halves to even
}

bool Launcher::F_轮询进度(float progress) {
    if (progress >= 0.9f) return true;
    if (_Text_进度) _Text_进度->text = kText_搭建场景 + " " + std::to_string(F_进度百分比(progress)) + "%";
    return false;
}

void Launcher::F_报告加载失败() {
    const std::string why = _加载 ? _加载->error() : std::string();
    eng::Log::Error("无法加载主菜单场景「" + _主菜单 + "」: " + why);
    if (_Text_进度) _Text_进度->text = "无法加载主菜单场景「" + _主菜单 + "」";
}

eng::Routine Launcher::Cor_启动() {
    // The managers, in this order; each one that does not exist yet is created.
    Mgr_Data::Instance();
    Mgr_Camera::Instance();
    Mgr_Input::Instance();
    Mgr_UI::Instance();
    Mgr_Audio::Instance();

    co_await eng::WaitSeconds(0.1f);

    _加载 = eng::Scenes::LoadAsync(_主菜单);
    // Held back so the boot scene stays until the menu panel is shown; the loop below therefore
    // waits for 0.9, not for the end of the load.
    _加载->allowSceneActivation = false;
    eng::Log::Info(kText_搭建场景);
    if (_Text_进度) _Text_进度->text = kText_搭建场景;
    if (_Slider_进度) _Slider_进度->setValue(0);

    // A load that fails (a name outside the build, an unreadable file) never reaches 0.9:
    // the sequence reports it and stops, and the program keeps running.
    while (!F_轮询进度(_加载->progress())) {
        if (_加载->failed()) {
            F_报告加载失败();
            co_return;
        }
        co_await eng::NextFrame();
    }

    // The bar stays at 0 while loading and fills only now, in half a second.
    if (eng::Slider* bar = _Slider_进度.get())
        eng::TweenOn(
            *bar, [bar] { return bar->value(); }, [bar](float v) { bar->setValue(v); }, 1.0f, 0.5f)
            .SetEase(eng::Ease::Linear);
    // The first wait covers the bar's tween, the second leaves the full bar on screen. Both also
    // run without a slider.
    co_await eng::WaitSeconds(0.5f);
    co_await eng::WaitSeconds(0.5f);

    Mgr_UI* ui = Mgr_UI::Instance();
    if (ui) {
        ui->F_Init();
        ui->F_GetUIPanel<UI_MainMenu>().F_显示();
    }
    // Released last, and also when there is no UI manager, so the load is not left waiting.
    _加载->allowSceneActivation = true;
}
