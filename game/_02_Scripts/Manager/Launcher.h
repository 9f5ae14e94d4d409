#pragma once
// The boot scene's component. When created it applies the global engine settings and copies
// its designer-set switches and scene names into statics that the rest of the game reads.
// When it starts it creates the managers, loads the main menu with a progress text and bar,
// shows the menu and then lets the menu scene replace the boot scene.
#include <memory>
#include <string>

#include "engine/async/Routine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

namespace eng {
class SceneLoad;
class Slider;
class Text;
}  // namespace eng

class Launcher : public eng::Script {
public:
    // Copies of the designer-set fields, written when a launcher is created.
    static inline bool _开启Debug = false;
    static inline bool _是固定遥感 = false;
    static inline bool _开启歪瓜 = false;  // cheat panel
    static inline bool _是PCUI = false;    // PC interface (the cheat panel may change it)
    static inline std::string _主菜单;
    static inline std::string _关卡1;
    static inline std::string _关卡2;
    static inline std::string _关卡3;

    static inline float _镜头默认大小 = 9;  // the camera's default orthographic size
    static inline eng::Vec2 _镜头偏移{0, 3};

    // Designer-set fields.
    bool _m开启Debug = false;
    bool _m是固定遥感 = false;
    bool _m开启歪瓜 = false;
    bool _m是PCUI = false;
    std::string _m主菜单 = "MainMenu_New";
    std::string _m关卡1 = "MainMenu_New";
    std::string _m关卡2 = "MainMenu_New";
    std::string _m关卡3 = "MainMenu_New";
    int _测试帧率 = 120;
    bool 开启垂直同步 = true;
    eng::Ref<eng::Slider> _Slider_进度;  // optional
    eng::Ref<eng::Text> _Text_进度;

    static inline const std::string kText_搭建场景 = "搭建场景中...";

    // The shown percentage of a load's progress: progress / 0.9 clamped to 0..1, times 100,
    // to the nearest integer with halves to even (62.5 -> 62).
    static int F_进度百分比(float progress);
    // One poll of the load: below 0.9 it writes the percentage and answers false; at 0.9 or
    // more it leaves the text and answers true.
    bool F_轮询进度(float progress);

    // The main-menu load of the start-up sequence (null before it starts).
    const std::shared_ptr<eng::SceneLoad>& F_主菜单加载() const { return _加载; }

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void Start() override;

private:
    eng::Routine Cor_启动();
    void F_报告加载失败();

    std::shared_ptr<eng::SceneLoad> _加载;
};
