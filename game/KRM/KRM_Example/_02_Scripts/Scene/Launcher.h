#pragma once
// The component of the example's boot scene. When created it applies the global frame and
// logging settings; then it loads the scene "MainMenu" with activation held back, showing the
// progress as a text and a bar (both optional), fills the bar, waits and lets the scene
// activate. A load that fails is reported in the log and on the text; the boot scene then stays.
#include <string>

#include "engine/async/Routine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

namespace eng {
class Slider;
class Text;
}  // namespace eng

namespace KRM::Example {

class Launcher : public eng::Script {
public:
    static constexpr const char* kMainMenu = "MainMenu";

    bool _m开启Debug = false;
    static inline bool _开启Debug = false;
    bool _m是固定遥感 = false;
    static inline bool _是固定遥感 = false;
    bool _m开启歪瓜 = false;  // cheat panel
    static inline bool _开启歪瓜 = false;
    bool _m是PCUI = false;  // PC interface
    static inline bool _是PCUI = false;
    eng::Ref<eng::Slider> _Slider_进度;
    eng::Ref<eng::Text> _Text_进度;
    int _测试帧率 = 120;
    bool 开启垂直同步 = true;
    static inline float _镜头默认大小 = 9;  // read by the example's camera manager on a map switch
    static inline eng::Vec2 _镜头偏移{0, 3};

    // "搭建场景中... {0}%": progress / 0.9 clamped to 0..1, times 100, halves to even.
    static std::string F_进度文本(float progress);

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void Start() override;

private:
    eng::Routine Cor_加载主菜单();
    void SetText(const std::string& text);
};

}  // namespace KRM::Example
