/*
 * Plays sounds by id on three sources. Each play method asks Find for the id's row, and the first
 * lookup loads the table. An unknown id is logged and plays nothing, while an unset source is
 * passed over silently.
 */
#include "KRM/KRM_Example/_02_Scripts/Manager/Mgr_Audio.h"

#include <string>

#include "KRM/KRM_Example/_02_Scripts/Manager/Example_Resources.h"
#include "KRM/KRM_Example/_02_Scripts/Manager/SOData_Audio.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

ENG_REGISTER(KRM::Example::Mgr_Audio);

namespace KRM::Example {

Mgr_Audio* Mgr_Audio::Instance() {
    // Nothing is created while the application quits, so callers can get null here, as they do
    // when the template is missing.
    if (!_instance && !eng::App::isQuitting()) {
        if (eng::SceneObject* proto = eng::Resources::LoadTemplate(F_资源路径("Mgr_Audio"))) eng::Instantiate(*proto);
        else eng::Log::Error("缺少资源 " + F_资源路径("Mgr_Audio"));
    }
    return _instance.get();
}

void Mgr_Audio::Bind(eng::Fields& f) {
    KRM_MonoSingleton::Bind(f);
    f("_AudioS_BGM", _AudioS_BGM)("_AudioS_UISFX", _AudioS_UISFX)("_AudioS_SFX", _AudioS_SFX);
}

void Mgr_Audio::OnAwake() {
    // Music and interface sounds keep playing while the listener is paused; the effects source is
    // left with its own setting.
    if (_AudioS_BGM) _AudioS_BGM->setIgnoreListenerPause(true);
    if (_AudioS_UISFX) _AudioS_UISFX->setIgnoreListenerPause(true);
}

const Mgr_Audio::Table& Mgr_Audio::_Dict_Name_AudioC() {
    if (!_tableLoaded) {
        // Set before loading, so a missing or mistyped asset is tried only once per instance and
        // the table then stays empty.
        _tableLoaded = true;
        const std::string path = F_资源路径(kSoundTablePath);
        if (eng::Resources::Exists(path)) {
            if (auto table = eng::Resources::LoadAsset<SOData_Audio>(path)) _mDict_Name_AudioC = table->_Dict_Audio;
            else eng::Log::Error("音效表不是 KRM.Example.SOData_Audio: " + path);
        }
    }
    return _mDict_Name_AudioC;
}

const SO_Item_Audio* Mgr_Audio::Find(Enum_音效 id) {
    const Table& t = _Dict_Name_AudioC();
    auto it = t.find(static_cast<int>(id));
    return it == t.end() ? nullptr : &it->second;
}

void Mgr_Audio::F_Play_BGM(Enum_音效 enum_音效) {
    const SO_Item_Audio* row = Find(enum_音效);
    if (!row) {
        eng::Log::Error("没有BGM>>" + eng::EnumName(enum_音效));
        return;
    }
    if (!_AudioS_BGM) return;
    _AudioS_BGM->setClip(row->_音效);
    _AudioS_BGM->Play();
}

void Mgr_Audio::F_Play_SFX(Enum_音效 enum_音效) {
    const SO_Item_Audio* row = Find(enum_音效);
    if (!row) {
        eng::Log::Error("没有音效>>" + eng::EnumName(enum_音效));
        return;
    }
    if (_AudioS_SFX) _AudioS_SFX->PlayOneShot(row->_音效);
}

void Mgr_Audio::F_Play_UISFX(Enum_音效 enum_音效) {
    const SO_Item_Audio* row = Find(enum_音效);
    if (!row) {
        eng::Log::Error("没有音效>>" + eng::EnumName(enum_音效));
        return;
    }
    if (_AudioS_UISFX) _AudioS_UISFX->PlayOneShot(row->_音效);
}

}  // namespace KRM::Example
