#include "KRM/KRM_Example/_02_Scripts/UI/UI_帧率.h"

#include <charconv>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

ENG_REGISTER(KRM::Example::UI_帧率);

namespace KRM::Example {

void UI_帧率::Bind(eng::Fields& f) {
    eng::Script::Bind(f);
    f("_Text_帧率", _Text_帧率);
}

void UI_帧率::Awake() { eng::Scenes::KeepAcrossLoads(object()); }

void UI_帧率::Start() { _Timer = _更新间隔; }

void UI_帧率::Update() {
    const float dt = eng::Time::deltaTime();
    _Timer -= dt;
    if (dt > 0) {
        _累积时间 += eng::Time::timeScale() / dt;  // this frame's real rate, whatever the time scale
        ++_间隔内运行帧数;
    }
    if (_Timer > 0) return;
    // The timer only runs down on counted frames, so the mean always has frames behind it.
    if (_Text_帧率 && _间隔内运行帧数 > 0) {
        char buf[32] = "FPS:";
        const auto end = std::to_chars(buf + 4, buf + sizeof buf, std::lround(_累积时间 / _间隔内运行帧数)).ptr;
        _Text_帧率->text.assign(buf, end);  // in place: no allocation once the text has its size
    }
    _累积时间 = 0;
    _间隔内运行帧数 = 0;
    _Timer = _更新间隔;
}

}  // namespace KRM::Example
