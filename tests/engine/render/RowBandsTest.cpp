// Rows of large drawing calls shared between threads: every row once, whatever the count, from
// two callers at once and from inside a piece.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/render/RowBands.h"

using namespace eng;

namespace {

struct Count {
    int was;
    explicit Count(int n) : was(row_bands::SetCount(n)) {}
    ~Count() { row_bands::SetCount(was); }
};

// How often each row of [0, rows) was handed out by one call over [y0, y1); -1 marks a bad slot.
std::vector<int> Coverage(int rows, int y0, int y1) {
    std::vector<std::atomic<int>> hits(static_cast<size_t>(rows));
    std::atomic<bool> badSlot{false};
    auto f = [&](int slot, int a, int b) {
        if (slot < 0 || slot >= row_bands::Count()) badSlot = true;
        for (int y = a; y < b; ++y) ++hits[static_cast<size_t>(y)];
    };
    row_bands::For(y0, y1, f);
    std::vector<int> out;
    for (auto& h : hits) out.push_back(badSlot ? -1 : h.load());
    return out;
}

}  // namespace

TEST(RowBandsTest, EveryRowOnceWhateverTheThreadsAndTheSize) {
    const struct {
        int threads, y0, y1;
    } cases[] = {{1, 0, 100}, {2, 0, 100}, {4, 3, 97}, {7, 0, 1920}, {4, 10, 12}, {3, 5, 6}, {4, 50, 50}};
    for (const auto& c : cases) {
        Count n(c.threads);
        for (int round = 0; round < 50; ++round) {  // the helpers sleeping and awake
            const std::vector<int> got = Coverage(2000, c.y0, c.y1);
            for (int y = 0; y < 2000; ++y)
                ASSERT_EQ(got[static_cast<size_t>(y)], y >= c.y0 && y < c.y1 ? 1 : 0)
                    << c.threads << " threads, rows " << c.y0 << ".." << c.y1 << ", row " << y;
            if (round % 10 == 9) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

TEST(RowBandsTest, TwoCallersAndNestedCallsEachGetEveryRow) {
    Count n(4);
    std::atomic<int> nestedBad{0};
    auto nested = [&](int, int a, int b) {
        for (int y = a; y < b; ++y) {
            std::vector<int> inner = Coverage(64, 0, 64);  // a call from inside a piece
            for (int v : inner) nestedBad += v != 1;
        }
    };
    std::atomic<int> otherBad{0};
    std::thread other([&] {
        for (int i = 0; i < 200; ++i)
            for (int v : Coverage(500, 0, 500)) otherBad += v != 1;
    });
    for (int i = 0; i < 20; ++i) row_bands::For(0, 40, nested);
    other.join();
    EXPECT_EQ(nestedBad.load(), 0);
    EXPECT_EQ(otherBad.load(), 0);
}
