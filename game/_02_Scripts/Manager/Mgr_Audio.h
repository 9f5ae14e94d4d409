#pragma once
// Plays every sound by id on one of three sources (music, effects, interface effects), with
// the clips of the sound table. Made from the resource object "Mgr_Audio".
#include "KRM/Scripts/Tools/KRM_MonoSingleton.h"
#include "_05_Data/Enum_音效.h"
#include "_05_Data/SOData_Audio.h"
#include "engine/audio/AudioSource.h"

class Mgr_Audio : public KRM::KRM_MonoSingleton<Mgr_Audio> {
public:
    using Table = KRM::KRM_Dictionary<int, SO_Item_Audio>;

    eng::Ref<eng::AudioSource> _AudioS_BGM;
    eng::Ref<eng::AudioSource> _AudioS_UISFX;
    eng::Ref<eng::AudioSource> _AudioS_SFX;

    // The live instance, else one made from the resource object "Mgr_Audio".
    static Mgr_Audio* Instance();

    // The data manager's sound table, bound on first use.
    Table* _Dict_Name_AudioC();

    void F_Play_BGM(Enum_音效 id);
    void F_Play_SFX(Enum_音效 id);
    void F_Play_UISFX(Enum_音效 id);

    void Bind(eng::Fields& f) override;

protected:
    void OnAwake() override;

private:
    const SO_Item_Audio* Find(Enum_音效 id);
    Table* _mDict_Name_AudioC = nullptr;
    std::shared_ptr<SOData_Audio> _tableOwner;  // keeps the bound table alive
};
