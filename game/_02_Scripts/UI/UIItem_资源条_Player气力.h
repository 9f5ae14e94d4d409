#pragma once
// The player's energy: a row of cells (the bar's direct children, each with an image), each
// one maximum/n of the value wide and filled by its opacity.
#include <vector>

#include "_02_Scripts/UI/UIItem_资源条.h"
#include "engine/core/Ref.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class UIItem_资源条_Player气力 : public UIItem_资源条 {
public:
    eng::Ref<eng::Text> _Text;

    void F_SetVal(float currVal, float maxVal) override;
    void Bind(eng::Fields& f) override;

    size_t F_格子数量() const { return _List_所有血量格子.size(); }

protected:
    void Awake() override;

private:
    std::vector<eng::Ref<eng::Image>> _List_所有血量格子;
};
