/*
 * Keeps a minion's life and ends it. Hits, the drain each second and F_Init all go through the
 * _Curr血量 setter, which updates the bar and starts the death at zero. F_死亡 sets the dead flag, and
 * from then on the setter and BeAttack do nothing while Cor_死亡 plays the animation and destroys
 * the object.
 */
#include "_02_Scripts/Enemy/Enemy_小怪.h"

#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"


namespace {
void PlaySfx(Enum_音效 id) {
    if (Mgr_Audio* audio = Mgr_Audio::Instance()) audio->F_Play_SFX(id);
}
}  // namespace

// A base only: the two kinds are the registered types.
void Enemy_小怪::Bind(eng::Fields& f) {
    Script::Bind(f);
    f("_资源条", _资源条)("_SkelAni", _SkelAni)("_已经死亡", _m已经死亡)("_Max血量", _mMax血量);
    f("_每秒扣血", _m每秒扣血)("_mCurr血量", _mCurr血量)("_GO_碰撞", _GO_碰撞)("_mTsf_Player", _mTsf_Player);
    f.method("F_每秒扣血", &Enemy_小怪::F_每秒扣血);
}

void Enemy_小怪::_阵营(int) { eng::Log::Error("小怪阵营不可修复"); }

void Enemy_小怪::F_Init(float 生命, float 生命衰减, float) {
    // The maximum goes first, since the setter on the next line passes it to the bar.
    _mMax血量 = 生命;
    _Curr血量(生命);
    _m每秒扣血 = 生命衰减;
    PlaySfx(Enum_音效::小怪_出场_SFX);
}

void Enemy_小怪::_Curr血量(float value) {
    // Keeps a later drain or hit from starting the death a second time.
    if (_m已经死亡) return;
    _mCurr血量 = value;
    if (_资源条) _资源条->F_SetVal(value, _mMax血量);
    if (value <= 0) F_死亡();
}

bool Enemy_小怪::BeAttack(const AttackInfo& attackInfo) {
    if (_m已经死亡) return false;
    _Curr血量(_mCurr血量 - attackInfo.atk_伤害);
    return true;
}

void Enemy_小怪::F_死亡() {
    PlaySfx(Enum_音效::小怪_死亡_SFX);
    _m已经死亡 = true;
    StartRoutine(Cor_死亡());
    if (_GO_碰撞) _GO_碰撞->SetActive(false);
}

eng::Routine Enemy_小怪::Cor_死亡() {
    F_播放动画(0, "死亡", false);
    co_await eng::WaitSeconds(kDeathSeconds);
    eng::Destroy(object());
}

void Enemy_小怪::F_播放动画(int trackIndex, std::string_view aniName, bool loop) {
    if (!_SkelAni || !_SkelAni->animationState()) return;
    eng::AnimationState& state = *_SkelAni->animationState();
    eng::TrackEntryPtr cur = state.GetCurrent(trackIndex);
    // Setting the current animation again would restart it, so a repeated request is dropped.
    if (!cur || cur->animationName() != aniName) state.SetAnimation(trackIndex, aniName, loop);
}

eng::Transform* Enemy_小怪::_Tsf_Player() {
    if (!_mTsf_Player)
        if (Mgr_Game* game = Mgr_Game::Instance())
            if (PlayerController* pc = game->F_GetPlayer()) _mTsf_Player = eng::Ref<eng::Transform>(pc->transform());
    return _mTsf_Player.get();
}

// The first loss comes after one second: a minion with 30 life losing 5 per second dies on the
// sixth call if nothing hits it. The calls go on during the death animation, where the setter
// ignores them.
void Enemy_小怪::Start() { InvokeRepeating("F_每秒扣血", 1, 1); }

void Enemy_小怪::F_每秒扣血() { _Curr血量(_mCurr血量 - _m每秒扣血); }
