#pragma once
// A world on the game's assets with the Daru made by the game-flow manager, play allowed, a
// panel registry holding the in-game display (with an attack stick the test drives), the
// pause and the game-over panels, and helpers for keys and the bus.
#include <functional>
#include <string>
#include <vector>

#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Manager/Launcher.h"
#include "_02_Scripts/Manager/Mgr_Game.h"
#include "_02_Scripts/Manager/Mgr_Input.h"
#include "_02_Scripts/Manager/Mgr_UI.h"
#include "_02_Scripts/Player/C_攻击控制遥感.h"
#include "_02_Scripts/Player/PlayerController.h"
#include "_02_Scripts/UI/UI_InGame.h"
#include "_02_Scripts/UI/UI_Pause.h"
#include "_02_Scripts/UI/UI_游戏结束.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Canvas.h"
#include "support/WorldFixture.h"

class PlayerTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        eng::AudioRecorder::Clear();
        Mgr_Game::_CanPlay(true);
        Mgr_Game::_暂停游戏(false);
        Mgr_Game::_GameTime(0);
        Launcher::_是PCUI = false;
        MakePanels();
        Mgr_Input::Instance();
        game = Mgr_Game::Instance();
    }
    void TearDown() override {
        Launcher::_是PCUI = false;
        WorldTest::TearDown();
        Mgr_Game::_CanPlay(false);
        eng::Time::setTimeScale(1);
    }

    // A registry with the three panels the Daru and the game-flow manager use.
    void MakePanels() {
        eng::SceneObject& root = eng::CreateObject("Mgr_UI");
        auto panel = [&](const char* name) -> eng::SceneObject& {
            eng::SceneObject& o = eng::CreateObject(name, "RectTransform");
            o.transform().SetParent(&root.transform(), false);
            o.AddComponent<eng::Canvas>();
            return o;
        };
        eng::SceneObject& inGame = panel("UI_InGame");
        eng::SceneObject& stickObj = eng::CreateObject("攻击遥感", "RectTransform");
        stickObj.transform().SetParent(&inGame.transform(), false);
        stick = &stickObj.AddComponent<C_攻击控制遥感>();
        inGame.AddComponent<UI_InGame>()._C_攻击控制遥感 = eng::Ref<C_攻击控制遥感>(stick);
        pause = &panel("UI_Pause").AddComponent<UI_Pause>();
        over = &panel("UI_游戏结束").AddComponent<UI_游戏结束>();
        root.AddComponent<Mgr_UI>();
    }

    PlayerController& Player() {
        PlayerController* pc = game->F_GetPlayer();
        EXPECT_NE(pc, nullptr);
        return *pc;
    }
    // Holds the attack stick at `dir` (firing) or lets it go.
    void Aim(eng::Vec2 dir) {
        stick->Set_正在发射(dir.x != 0 || dir.y != 0);
        stick->Set_发射方向(dir);
    }
    // Device events ("key down d") applied now.
    static void Device(const std::string& line) {
        eng::InputEvent e;
        std::string error;
        ASSERT_TRUE(eng::InputEvent::Parse(line, &e, &error)) << line << ": " << error;
        eng::InputDevices::Get().Apply(e);
    }
    static eng::Vec2 Pos(const eng::Component& c) {
        eng::Vec3 p = c.transform().position();
        return {p.x, p.y};
    }
    template <class T> static int Count() { return static_cast<int>(eng::Scenes::FindObjectsOfType<T>().size()); }

    Mgr_Game* game = nullptr;
    C_攻击控制遥感* stick = nullptr;
    UI_Pause* pause = nullptr;
    UI_游戏结束* over = nullptr;
};

// Collects every record of type T published on the bus while it lives.
template <class T>
class BusLog : public eng::Script {
public:
    std::vector<KRM::EventArg<T>> got;
    void On(const KRM::EventArg<T>& e) { got.push_back(e); }
    void Awake() override {
        KRM::KRM_EventManager::Instance()->AddListener<T>(this, KRM_METHOD(&BusLog::On));
    }
};
