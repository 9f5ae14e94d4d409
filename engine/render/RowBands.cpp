#include "engine/render/RowBands.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace eng::row_bands {
namespace {

constexpr int kMaxThreads = 7;  // a call's pieces, at most 28, are bits of one word
// How long a helper spins for the next call before it sleeps.
constexpr auto kSpin = std::chrono::microseconds(50);

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

int DefaultCount() {
    if (const char* e = std::getenv("DARU_RASTER_THREADS"); e && *e) {
        char* end = nullptr;
        const long n = std::strtol(e, &end, 10);
        if (end && !*end && n >= 1) return static_cast<int>(std::min<long>(n, kMaxThreads));
    }
    const unsigned hw = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(hw, 1u, 4u));
}

std::atomic<int>& CountRef() {
    static std::atomic<int> count{DefaultCount()};
    return count;
}

constexpr int kPiecesPerThread = 4;

// A call's rows [y0, y1) are cut into `count` pieces; thread s owns the s-th of `threads` equal
// runs of them.
struct Job {
    PieceFn fn = nullptr;
    void* ctx = nullptr;
    int y0 = 0, y1 = 0, count = 1;
};

void RunPiece(const Job& j, int slot, int piece) {
    const int h = j.y1 - j.y0;
    const int a = j.y0 + static_cast<int>(int64_t(h) * piece / j.count);
    const int b = j.y0 + static_cast<int>(int64_t(h) * (piece + 1) / j.count);
    if (a < b) j.fn(j.ctx, slot, a, b);
}

// Helper threads, detached: a pool is never destroyed (the process's end stops them while they
// sleep), and a child process after fork() makes a pool of its own.
//
// A call is published as one word, `claim_`: its id, the threads taking part, how many pieces
// it has and which of them are taken. A thread takes its own pieces first, then
// the others' from the far end: a helper that wakes late finds its pieces taken. Once the call is
// over its id is gone from `claim_`, so a late helper takes nothing, and the call's description
// stays as it is while any of its pieces runs (the caller waits for `done_` to count them all).
class Pool {
public:
    const pid_t pid = getpid();

    // Only between calls (the caller holds the busy flag).
    void Grow(int helpers) {
        while (threads_ < helpers) {
            const int slot = ++threads_;
            std::thread([this, slot] { Work(slot); }).detach();
        }
    }

    void Run(const Job& j, int threads) {
        job_ = j;
        done_.store(0, std::memory_order_relaxed);
        uint64_t id;
        do id = ++calls_ & kIdMask;
        while (!id);
        claim_.store(id << 42 | uint64_t(threads) << 38 | uint64_t(j.count) << 32, std::memory_order_release);
        epoch_.fetch_add(1, std::memory_order_release);
        epoch_.notify_all();
        TakePieces(claim_.load(std::memory_order_acquire), 0);
        while (done_.load(std::memory_order_acquire) < j.count) Pause();
        claim_.store(0, std::memory_order_release);  // no call: late helpers take nothing
    }

private:
    static constexpr uint64_t kIdMask = (uint64_t(1) << 22) - 1;

    // The pieces of the call `word` describes, own ones first, until none is left.
    void TakePieces(uint64_t word, int slot) {
        const uint64_t id = word >> 42;
        const int threads = int((word >> 38) & 15), count = int((word >> 32) & 63);
        if (!id || slot >= threads) return;
        const int own0 = count * slot / threads, own1 = count * (slot + 1) / threads;
        uint64_t c = word;
        for (;;) {
            if ((c >> 42) != id) return;
            const uint32_t taken = uint32_t(c);
            int piece = -1;
            for (int p = own0; p < own1 && piece < 0; ++p)
                if (!((taken >> p) & 1u)) piece = p;
            for (int p = count - 1; p >= 0 && piece < 0; --p)
                if (!((taken >> p) & 1u)) piece = p;
            if (piece < 0) return;
            if (!claim_.compare_exchange_weak(c, c | (uint64_t(1) << piece), std::memory_order_acq_rel,
                                              std::memory_order_acquire))
                continue;
            RunPiece(job_, slot, piece);
            done_.fetch_add(1, std::memory_order_release);
            c = claim_.load(std::memory_order_acquire);
        }
    }

    void Work(int slot) {
        uint32_t seen = epoch_.load(std::memory_order_acquire);
        for (;;) {
            auto start = std::chrono::steady_clock::now();
            uint32_t e;
            for (int i = 1;; ++i) {
                e = epoch_.load(std::memory_order_acquire);
                if (e != seen) break;
                if ((i & 255) == 0 && std::chrono::steady_clock::now() - start > kSpin) {
                    epoch_.wait(seen, std::memory_order_acquire);
                    start = std::chrono::steady_clock::now();
                } else {
                    Pause();
                }
            }
            seen = e;
            TakePieces(claim_.load(std::memory_order_acquire), slot);
        }
    }

    Job job_;
    uint64_t calls_ = 0;
    std::atomic<uint64_t> claim_{0};
    alignas(64) std::atomic<int> done_{0};
    alignas(64) std::atomic<uint32_t> epoch_{0};
    int threads_ = 0;
};

std::atomic_flag gBusy = ATOMIC_FLAG_INIT;
Pool* gPool = nullptr;        // used under gBusy
std::vector<Pool*> gParents;  // pools of a parent process, kept (their threads are not here)

}  // namespace

int Count() { return CountRef().load(std::memory_order_relaxed); }

int SetCount(int threads) { return CountRef().exchange(std::clamp(threads, 1, kMaxThreads)); }

void Run(int y0, int y1, PieceFn fn, void* ctx) {
    if (y0 >= y1) return;
    const int threads = Count();
    const Job j{fn, ctx, y0, y1, std::min(threads * kPiecesPerThread, y1 - y0)};
    if (threads > 1 && j.count > 1 && !gBusy.test_and_set(std::memory_order_acquire)) {
        if (gPool && gPool->pid != getpid()) gParents.push_back(std::exchange(gPool, nullptr));
        if (!gPool) gPool = new Pool;
        gPool->Grow(threads - 1);
        gPool->Run(j, threads);
        gBusy.clear(std::memory_order_release);
        return;
    }
    for (int p = 0; p < j.count; ++p) RunPiece(j, 0, p);
}

}  // namespace eng::row_bands
