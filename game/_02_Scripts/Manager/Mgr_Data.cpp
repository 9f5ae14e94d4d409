/*
 * Loads both assets when the manager awakes, so readers find them ready afterwards, and keeps one
 * preference behind a cached number.
 */
#include "_02_Scripts/Manager/Mgr_Data.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Preferences.h"
#include "engine/core/Resources.h"

ENG_REGISTER(Mgr_Data);

void Mgr_Data::OnAwake() {
    _SOData_数值 = eng::Resources::LoadAsset<SOData_数值>(kPath数值);
    _SOData_Audio = eng::Resources::LoadAsset<SOData_Audio>(kPathAudio);
    // Every reader needs both: without them the game cannot start.
    for (auto [ok, path] : {std::pair{static_cast<bool>(_SOData_数值), kPath数值},
                            std::pair{static_cast<bool>(_SOData_Audio), kPathAudio}})
        if (!ok)
            eng::App::FatalError(std::string("缺少数据资源 ") + path + " (" + eng::Resources::ResourcesDir() + "/" +
                                 path + ".json 不存在或无法读取)");
}

float Mgr_Data::Get已三连() {
    // The cache starts at 0, below the valid range, which marks it as unread. A stored 5000 is
    // read as 999.
    if (_m已三连 < 1) _m已三连 = std::clamp(eng::Preferences::GetFloat(_已三连_Key, 1), 1.0f, 999.0f);
    return _m已三连;
}

void Mgr_Data::Set已三连(float value) {
    // Stored without clamping; after writing 0.4 the next read goes to the preference and gives 1.
    _m已三连 = value;
    eng::Preferences::SetFloat(_已三连_Key, value);
    eng::Preferences::Save();
}
