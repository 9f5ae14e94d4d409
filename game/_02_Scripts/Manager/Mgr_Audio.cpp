/*
 * Resolves a sound id to a table row and hands the row's clip to one of three optional sources.
 * The table comes from the data manager on the first successful lookup and stays bound from then
 * on. An unknown id is logged, while a missing source is passed over silently.
 */
#include "_02_Scripts/Manager/Mgr_Audio.h"

#include "_02_Scripts/Manager/ManagerTemplate.h"
#include "_02_Scripts/Manager/Mgr_Data.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

ENG_REGISTER(Mgr_Audio);

Mgr_Audio* Mgr_Audio::Instance() {
    // Nothing is made while the program quits, so callers can receive null.
    if (!_instance && !eng::App::isQuitting()) {
        ManagerTemplate::Instantiate("Mgr_Audio");
    }
    return _instance.get();
}

void Mgr_Audio::Bind(eng::Fields& f) {
    KRM_MonoSingleton::Bind(f);
    f("_AudioS_BGM", _AudioS_BGM)("_AudioS_UISFX", _AudioS_UISFX)("_AudioS_SFX", _AudioS_SFX);
}

// Music and interface sounds go on while the listener is paused; the effects source keeps its own
// setting.
void Mgr_Audio::OnAwake() {
    if (_AudioS_BGM) _AudioS_BGM->setIgnoreListenerPause(true);
    if (_AudioS_UISFX) _AudioS_UISFX->setIgnoreListenerPause(true);
}

Mgr_Audio::Table* Mgr_Audio::_Dict_Name_AudioC() {
    // A failed bind is not remembered: the result is null and the next lookup tries again. The raw
    // pointer points into the asset that _tableOwner holds, so the two must change together.
    if (!_mDict_Name_AudioC) {
        Mgr_Data* data = Mgr_Data::Instance();
        if (data && data->_SOData_Audio) {
            _tableOwner = data->_SOData_Audio;
            _mDict_Name_AudioC = &_tableOwner->_Dict_Audio;
        }
    }
    return _mDict_Name_AudioC;
}

const SO_Item_Audio* Mgr_Audio::Find(Enum_音效 id) {
    Table* t = _Dict_Name_AudioC();
    if (!t) return nullptr;
    auto it = t->find(static_cast<int>(id));
    return it == t->end() ? nullptr : &it->second;
}

void Mgr_Audio::F_Play_BGM(Enum_音效 id) {
    const SO_Item_Audio* row = Find(id);
    if (!row) {
        eng::Log::Error("没有BGM>>" + eng::EnumName(id));
        return;
    }
    if (!_AudioS_BGM) return;
    _AudioS_BGM->setClip(row->_音效);
    _AudioS_BGM->Play();
}

void Mgr_Audio::F_Play_SFX(Enum_音效 id) {
    const SO_Item_Audio* row = Find(id);
    if (!row) {
        eng::Log::Error("没有音效>>" + eng::EnumName(id));
        return;
    }
    if (_AudioS_SFX) _AudioS_SFX->PlayOneShot(row->_音效);
}

void Mgr_Audio::F_Play_UISFX(Enum_音效 id) {
    const SO_Item_Audio* row = Find(id);
    if (!row) {
        eng::Log::Error("没有音效>>" + eng::EnumName(id));
        return;
    }
    if (_AudioS_UISFX) _AudioS_UISFX->PlayOneShot(row->_音效);
}
