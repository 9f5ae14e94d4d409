/*
 * Maps the current main attack to a sprite through a list filled by Bind. Start subscribes to the
 * change event, and its handler searches the list and swaps the image's sprite. An empty list is
 * reported by Bind and Awake, after which the handler leaves the image untouched.
 */
#include "_02_Scripts/Player/C_主要攻击图标.h"

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

ENG_REGISTER(C_主要攻击图标);

void C_主要攻击图标::主要攻击图标::Bind(eng::Fields& f) {
    f("_Enum_Player主要攻击", _Enum_Player主要攻击)("_Sprite", _Sprite);
}

void C_主要攻击图标::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_Img_主要攻击图标", _Img_主要攻击图标)("_List_主要攻击图标", _List_主要攻击图标);
    // Checked only while reading, when the list has just been filled.
    if (f.reading() && _List_主要攻击图标.empty())
        f.Error("主要攻击图标列表为空：至少需要一项（第一项是默认图标）", "_List_主要攻击图标");
}

void C_主要攻击图标::Awake() {
    if (_List_主要攻击图标.empty())
        eng::Log::Error("C_主要攻击图标的_List_主要攻击图标为空，无法显示主要攻击图标: " + object().Path());
}

void C_主要攻击图标::Start() {
    if (auto* bus = KRM::KRM_EventManager::Instance())
        bus->AddListener<Event_Player_主要攻击_Change>(this,
                                                      KRM_METHOD(&C_主要攻击图标::F_Event_Player_主要攻击_Change));
}

void C_主要攻击图标::F_Event_Player_主要攻击_Change(const Event_Player_主要攻击_Change& args) {
    if (_List_主要攻击图标.empty()) return;  // reported when the component was made
    // Starting from the first entry means pick is never null; if a kind is listed twice, the
    // earlier entry wins.
    const 主要攻击图标* pick = &_List_主要攻击图标.front();
    for (const 主要攻击图标& e : _List_主要攻击图标)
        if (e._Enum_Player主要攻击 == args._当前Val) {
            pick = &e;
            break;
        }
    if (_Img_主要攻击图标) _Img_主要攻击图标->sprite = pick->_Sprite;
}
