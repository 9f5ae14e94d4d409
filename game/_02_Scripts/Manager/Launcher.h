#pragma once
// The boot scene's component. When created it applies the global engine settings and copies
// its designer-set switches and scene names into statics that the rest of the game reads.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Script.h"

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

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;

    // ---- start-up sequence hook -------------------------------------------------
    // The start-up step function (create the managers, load the main menu with its progress
    // bar and text) starts from Start(); it comes with the managers, together with the
    // designer fields _Slider_进度 and _Text_进度.
};
