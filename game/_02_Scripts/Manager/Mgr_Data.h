#pragma once
// Loads the tuning asset and the sound table when created and hands them out; offers the
// "已三连" preference and save-game and dialogue operations that do nothing.
#include <memory>
#include <string>

#include "KRM/Scripts/Tools/KRM_MonoSingleton.h"
#include "_05_Data/SOData_Audio.h"
#include "_05_Data/SOData_数值.h"

class Mgr_Data : public KRM::KRM_MonoSingleton<Mgr_Data> {
public:
    static inline const std::string _PlayerData_Key = "PlayerData-0.1";
    static inline const std::string _已三连_Key = "已三连";
    static inline const char* const kPath数值 = "SOData/SOData_数值";
    static inline const char* const kPathAudio = "SOData/SOData_Audio";

    std::shared_ptr<SOData_数值> _SOData_数值;
    std::shared_ptr<SOData_Audio> _SOData_Audio;

    // Read: cached value, refreshed from the preference (default 1, clamped to 1..999) while it
    // is below 1. Write: cache and preference, saved at once.
    float Get已三连();
    void Set已三连(float value);

    void F_读取数据() {}
    void F_保存数据() {}
    void F_重置存档() {}
    void F_完成对话(int 对话ID) { (void)对话ID; }
    bool F_判断对话(int 对话ID) {
        (void)对话ID;
        return false;
    }

protected:
    void OnAwake() override;

private:
    float _m已三连 = 0;
};
