#pragma once
// Shows the picture of the Daru's current main attack. The first entry of the list is the
// fallback for a kind that has none; the list must not be empty.
#include <memory>
#include <vector>

#include "_02_Scripts/Event/Enum_Player主要攻击.h"
#include "_02_Scripts/Event/Event_Player_主要攻击_Change.h"
#include "engine/core/Ref.h"
#include "engine/core/Script.h"

namespace eng {
class Image;
class Sprite;
}  // namespace eng

class C_主要攻击图标 : public eng::Script {
public:
    struct 主要攻击图标 {
        Enum_Player主要攻击 _Enum_Player主要攻击 = Enum_Player主要攻击::手雷;
        std::shared_ptr<eng::Sprite> _Sprite;
        void Bind(eng::Fields& f);
    };

    eng::Ref<eng::Image> _Img_主要攻击图标;
    std::vector<主要攻击图标> _List_主要攻击图标;

    void F_Event_Player_主要攻击_Change(const Event_Player_主要攻击_Change& args);

    void Bind(eng::Fields& f) override;

protected:
    void Awake() override;
    void Start() override;
};
