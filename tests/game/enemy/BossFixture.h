#pragma once
// The Daru's world (panels, play allowed) plus the data and sound managers, a boss made by the
// game-flow manager, one physics step per frame, and a record of every error logged.
#include <string>
#include <vector>

#include "_02_Scripts/Enemy/Enemy_Boss.h"
#include "_02_Scripts/Manager/Mgr_Audio.h"
#include "_02_Scripts/Manager/Mgr_Data.h"
#include "game/player/PlayerFixture.h"

class BossTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Mgr_Data::Instance();
        Mgr_Audio::Instance();
        eng::AudioRecorder::Clear();
        sink = eng::Log::AddSink([this](eng::LogLevel level, const std::string& text) {
            if (level == eng::LogLevel::Error && text != "实例化Player") errors.push_back(text);
        });
    }
    void TearDown() override {
        eng::Log::RemoveSink(sink);
        PlayerTest::TearDown();
    }

    // n physics steps, one per frame.
    static void Steps(int n) { Frames(n, 0.02f); }

    // The Daru at `player`, the boss at `at` after its start (one step), standing still.
    Enemy_Boss& Boss(eng::Vec2 at, eng::Vec2 player = {0, 0}) {
        Player().transform().setPosition({player.x, player.y, 0});
        Enemy_Boss* b = game->F_GetBoss();
        EXPECT_NE(b, nullptr);
        b->transform().setPosition({at.x, at.y, 0});
        Steps(1);
        b->_Rb2D->setVelocity({0, 0});
        eng::AudioRecorder::Clear();
        return *b;
    }
    static AttackInfo Hit(float damage, int camp = 1) {
        AttackInfo a;
        a.atk_阵营 = camp;
        a.atk_伤害 = damage;
        return a;
    }
    static int Sfx(const char* clip) { return eng::AudioRecorder::Count(clip); }
    // The shipped tuning, which the boss copies when it starts.
    static const SOData_数值& Tuning() { return *Mgr_Data::Instance()->_SOData_数值; }
    static std::string Track(BossModel& m, int track) {
        eng::TrackEntryPtr e = m._SkelAni->animationState()->GetCurrent(track);
        return e ? std::string(e->animationName()) : std::string();
    }

    std::vector<std::string> errors;
    int sink = 0;
};
