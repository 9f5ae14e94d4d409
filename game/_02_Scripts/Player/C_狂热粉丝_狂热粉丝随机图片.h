#pragma once
// Gives a fan one random picture of its list whenever it is enabled.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Script.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class C_狂热粉丝_狂热粉丝随机图片 : public eng::Script {
public:
    eng::Ref<eng::SpriteRenderer> _SR_Model;
    std::vector<std::shared_ptr<eng::Sprite>> _List_随机图片;

    void Bind(eng::Fields& f) override;

protected:
    void OnEnable() override;
};
