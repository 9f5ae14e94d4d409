#pragma once
// Called by animation events of templates (by name): destroy or hide the own object.
#include "engine/core/Script.h"

class C_Ani事件 : public eng::Script {
public:
    void F_Ani_销毁();
    void F_Ani_隐藏();

    void Bind(eng::Fields& f) override;
};
