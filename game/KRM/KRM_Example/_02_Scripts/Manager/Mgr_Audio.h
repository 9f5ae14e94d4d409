#pragma once
// The example's sound manager: plays music, effects and interface sounds by sound id on three
// sources. Made from the example's resource object "Mgr_Audio". Its sound table comes from the
// example's sound table asset "SOData/SOData_Audio" when there is one, else it stays empty.
#include "KRM/KRM_Example/_02_Scripts/Manager/Enum_音效.h"
#include "KRM/KRM_Example/_02_Scripts/Manager/SO_Item_Audio.h"
#include "KRM/Scripts/Tools/KRM_Dictionary.h"
#include "KRM/Scripts/Tools/KRM_MonoSingleton.h"
#include "engine/audio/AudioSource.h"

namespace KRM::Example {

class Mgr_Audio : public KRM::KRM_MonoSingleton<Mgr_Audio> {
public:
    using Table = KRM::KRM_Dictionary<int, SO_Item_Audio>;

    static constexpr const char* kSoundTablePath = "SOData/SOData_Audio";  // in the example's root

    eng::Ref<eng::AudioSource> _AudioS_BGM;
    eng::Ref<eng::AudioSource> _AudioS_UISFX;
    eng::Ref<eng::AudioSource> _AudioS_SFX;

    // The live instance, else one made from the example's resource object "Mgr_Audio".
    static Mgr_Audio* Instance();

    void F_Play_BGM(Enum_音效 enum_音效);
    void F_Play_SFX(Enum_音效 enum_音效);
    void F_Play_UISFX(Enum_音效 enum_音效);

    void Bind(eng::Fields& f) override;

protected:
    void OnAwake() override;

private:
    // The sound table, filled from the sound table asset on first use.
    const Table& _Dict_Name_AudioC();
    const SO_Item_Audio* Find(Enum_音效 id);

    Table _mDict_Name_AudioC;
    bool _tableLoaded = false;
};

}  // namespace KRM::Example
