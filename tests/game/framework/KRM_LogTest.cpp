// Log switch: forwarding by level, the switch, absent messages.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "KRM/Scripts/Tools/KRM_Log.h"

using eng::LogLevel;
using KRM::KRM_Log;

// Checks that one static switch gates all three log calls, and that each call reaches the engine
// log at its own level with its argument turned into text.
TEST(KRM_LogTest, ForwardsByLevelOnlyWhileEnabled) {
    eng::LogCapture log;
    KRM_Log::_IsEnbled = false;
    KRM_Log::Log("a");
    KRM_Log::LogWarning("b");
    KRM_Log::LogError("c");
    EXPECT_TRUE(log.entries().empty());

    KRM_Log::_IsEnbled = true;
    KRM_Log::Log("a");
    KRM_Log::LogWarning(1.5f);
    KRM_Log::LogError(nullptr);
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Info);
    EXPECT_EQ(log.entries()[1].level, LogLevel::Warning);
    EXPECT_EQ(log.entries()[1].text, "1.5");
    EXPECT_EQ(log.entries()[2].level, LogLevel::Error);
    // A null message is still logged, as the word "Null".
    EXPECT_EQ(log.entries()[2].text, "Null");
}
