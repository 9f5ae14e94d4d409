#pragma once
// A frame-rate display kept across scene loads: the mean of the real frame rates of the frames
// counted in each interval of 0.33 s of scaled time, shown as "FPS:60". Frames with no scaled
// time (time scale 0) are not counted, and the text keeps its last value while they last.
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

namespace eng {
class Text;
}

namespace KRM::Example {

class UI_帧率 : public eng::Script {
public:
    eng::Ref<eng::Text> _Text_帧率;

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static constexpr float _更新间隔 = 0.33f;
    float _累积时间 = 0;  // sum of the per-frame rates counted since the last refresh
    int _间隔内运行帧数 = 0;
    float _Timer = 0;
};

}  // namespace KRM::Example
