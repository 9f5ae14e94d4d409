/*
 * Picks the sprite in OnEnable, so a fan that is disabled and enabled again may change its look.
 */
#include "_02_Scripts/Player/C_狂热粉丝_狂热粉丝随机图片.h"

#include "KRM/Scripts/Extensions/ListExts.h"
#include "engine/core/Fields.h"

ENG_REGISTER(C_狂热粉丝_狂热粉丝随机图片);

void C_狂热粉丝_狂热粉丝随机图片::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_SR_Model", _SR_Model)("_List_随机图片", _List_随机图片);
}

void C_狂热粉丝_狂热粉丝随机图片::OnEnable() {
    if (_SR_Model) _SR_Model->sprite = KRM::ListExts::GetRanVal(_List_随机图片);
}
