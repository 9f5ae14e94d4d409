#pragma once
// One panel with two roles. During a game (the in-game display shown) it is the pause panel
// with continue and home; from the main menu it is the settings panel with a back button. In
// both it shows the music and effect volume sliders, which act on the sound manager's sources
// at once and are stored ("_Slider_音乐", "_Slider_音效") whenever the panel hides.
#include <string>

#include "_02_Scripts/UI/UIPanelBase.h"
#include "engine/core/Ref.h"

namespace eng {
class Button;
class Slider;
}  // namespace eng

class UI_Pause : public UIPanelBase {
public:
    static inline const std::string kKey_音乐 = "_Slider_音乐";
    static inline const std::string kKey_音效 = "_Slider_音效";

    eng::Ref<eng::Slider> _Slider_音乐;
    eng::Ref<eng::Slider> _Slider_音效;
    eng::Ref<eng::Button> _Btn_继续游戏;
    eng::Ref<eng::Button> _Btn_返回主页;
    eng::Ref<eng::Button> _Btn_返回主页_设置;

    void F_显示() override;
    void F_隐藏() override;
    // Stores both slider values and writes the preference file.
    void F_保存设置();

    void Bind(eng::Fields& f) override;

protected:
    void Start() override;

private:
    // Whether a game is running: the in-game display is shown.
    bool _在游戏中();
    void F_Btn_继续游戏();
    void F_Btn_返回主页();
    void F_Btn_返回主页_设置();
    static void F_设置音乐音量(float v);
    static void F_设置音效音量(float v);
};
