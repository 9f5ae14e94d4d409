// The game's event records: mask requests, value versus shared records, enumeration names.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FrameworkFixture.h"
#include "KRM/Scripts/Tools/KRM_EventManager.h"
#include "_02_Scripts/Event/Event_BossHP_Change.h"
#include "_02_Scripts/Event/Event_Player_子弹攻击.h"
#include "_02_Scripts/Event/Event_切换地图_开始.h"
#include "_02_Scripts/Event/Event_请求LoadingMask.h"

using eng::LogLevel;
using KRM::KRM_EventManager;
using KRM::KRM_Handler;

// A listener collects each mask request in a list, so tests can inspect the records without a mask
// in the scene. The list shares ownership, which keeps the records readable after Trigger has
// returned.
class EventRecordsTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        bus = KRM_EventManager::Instance();
        bus->AddListener(KRM_Handler<Event_请求LoadingMask>(
            [this](const std::shared_ptr<Event_请求LoadingMask>& e) { masks.push_back(e); }));
        // Cleared last, so that the warning counts in the tests leave out whatever the set-up
        // logged.
        log.Clear();
    }
    KRM_EventManager* bus = nullptr;
    std::vector<std::shared_ptr<Event_请求LoadingMask>> masks;
};

TEST_F(EventRecordsTest, RectangleRequestCarriesTheDirectionsGridVector) {
    struct Case {
        Enum_矩形运动方向 dir;
        eng::IVec2 grid;
    };
    const Case cases[] = {{Enum_矩形运动方向::上, {0, 1}},
                          {Enum_矩形运动方向::右, {1, 0}},
                          {Enum_矩形运动方向::下, {0, -1}},
                          {Enum_矩形运动方向::左, {-1, 0}},
                          {Enum_矩形运动方向::NULL_, {1, 0}},
                          {static_cast<Enum_矩形运动方向>(9), {1, 0}}};
    // The requests are sent in table order and delivered at once, so masks[i] belongs to cases[i].
    // The size is asserted first, because a missing record would shift the pairs or run past the
    // end.
    for (const Case& c : cases) Event_请求LoadingMask::Trigger_矩形遮罩(0.75f, true, c.dir, nullptr);
    ASSERT_EQ(masks.size(), std::size(cases));
    for (size_t i = 0; i < masks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(masks[i]->_Enum_过度类型, Enum_过度类型::矩形遮罩);
        EXPECT_EQ(masks[i]->_dir_矩形运动方向, cases[i].grid);
        EXPECT_FLOAT_EQ(masks[i]->_time, 0.75f);
        EXPECT_FALSE(masks[i]->_结束后隐藏);
    }
    // Null and 9 fall back to the vector of the right direction, and the warning is what tells
    // them from a real one. The four named directions log nothing.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "未知的矩形运动方向 NULL"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "未知的矩形运动方向 9"), 1);
}

// The first request covers and the second reveals, and the hide flag is set for the second alone.
TEST_F(EventRecordsTest, CircleRequestHidesAfterARevealOnly) {
    int done = 0;
    Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, true, false, [&] { ++done; });
    Event_请求LoadingMask::Trigger_圆形遮罩(0.5f, false, true, nullptr);
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_FALSE(masks[0]->_结束后隐藏);
    EXPECT_TRUE(masks[1]->_结束后隐藏);
    EXPECT_TRUE(masks[1]->_圆形遮罩_是往外扩);
    EXPECT_EQ(masks[0]->_dir_矩形运动方向, eng::IVec2(0, 0));
    // Sending a request does not run its callback; that is left to whoever handles it. No mask is
    // present here, so the test calls it to show that the record carried it along.
    masks[0]->_action();
    EXPECT_EQ(done, 1);
}

TEST_F(EventRecordsTest, ValueRecordsAreCopiedAndSharedRecordsAreNot) {
    std::vector<float> seen;
    // Taken by value: the first handler sets its own copy to -1, and the second still reads 30.
    // Both are separate registrations of the same lambda.
    auto change = [&](Event_BossHP_Change e) {
        seen.push_back(e._当前Val);
        e._当前Val = -1;
    };
    bus->AddListener(KRM_Handler<Event_BossHP_Change>(change));
    bus->AddListener(KRM_Handler<Event_BossHP_Change>(change));
    Event_BossHP_Change::Trigger(30, 0, 100);
    EXPECT_EQ(seen, (std::vector<float>{30, 30}));

    std::vector<float> shots;
    // Taken as a shared pointer: both handlers work on one record, so the first reads 5 and leaves
    // 6, and the second reads 6 and leaves 7.
    auto shot = [&](const std::shared_ptr<Event_Player_子弹攻击>& e) {
        shots.push_back(e->_Val);
        e->_Val += 1;
    };
    bus->AddListener(KRM_Handler<Event_Player_子弹攻击>(shot));
    bus->AddListener(KRM_Handler<Event_Player_子弹攻击>(shot));
    auto record = std::make_shared<Event_Player_子弹攻击>();
    record->_Val = 5;
    record->Trigger();
    EXPECT_EQ(shots, (std::vector<float>{5, 6}));
    EXPECT_EQ(record->_Val, 7) << "the publisher's own record went out";
}

// This event is a bare signal. Its handlers receive a null pointer and must not read fields from
// it. The notice is logged at error level, so a test that expects no errors will count it.
TEST_F(EventRecordsTest, MapSwitchNoticeLogsAndGoesOutWithoutARecord) {
    int calls = 0;
    bus->AddListener(KRM_Handler<Event_切换地图_开始>([&](const std::shared_ptr<Event_切换地图_开始>& e) {
        EXPECT_EQ(e, nullptr);
        ++calls;
    }));
    Event_切换地图_开始::Trigger();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Event_切换地图_开始"), 1);
}

// NULL is a macro in C++, so the member is spelt NULL_ in the code and its name is given as
// "NULL". Text that is built from the name, such as the direction warning, depends on this.
TEST(EnumNamesTest, NullMembersAreWrittenNull) {
    EXPECT_EQ(eng::EnumName(Enum_Player主要攻击::NULL_), "NULL");
    EXPECT_EQ(eng::EnumName(Enum_Player主要攻击::猪咪炒饭), "猪咪炒饭");
    EXPECT_EQ(static_cast<int>(Enum_Player主要攻击::NULL_), -1);
    EXPECT_EQ(eng::EnumName(Enum_矩形运动方向::NULL_), "NULL");
}
