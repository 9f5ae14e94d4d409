#pragma once
// Rows of one large drawing call shared between the calling thread and a few helper threads:
// the rows are cut into contiguous pieces that the threads take one at a time, so every pixel is
// written by one thread and gets the same value whatever the number of threads.
//
// The caller takes pieces too and never waits for a helper to wake up: a helper that comes late
// finds its pieces taken. After a call the helpers spin a short while (the next large call of a
// frame usually comes soon) and then sleep. Calls from two threads at once, or from inside a
// piece, run every piece on their caller.
namespace eng::row_bands {

// Threads that share a large call, the caller included (1: the caller draws every row). By
// default the processor's threads, at most 4; DARU_RASTER_THREADS=N sets it (1 to 7).
int Count();
// For tests and benchmarks: sets the count (clamped to 1..7) and returns the previous one.
int SetCount(int threads);

// fn(ctx, slot, y0, y1) for the pieces of the rows [y0, y1) (four a thread, each thread taking
// its own run of them first); returns when every piece is done. `slot` (0 .. Count() - 1) tells
// the threads apart, for their scratch memory.
using PieceFn = void (*)(void* ctx, int slot, int y0, int y1);
void Run(int y0, int y1, PieceFn fn, void* ctx);

// Run with a callable taking (slot, y0, y1).
template <class F> void For(int y0, int y1, F& f) {
    Run(y0, y1, [](void* c, int slot, int a, int b) { (*static_cast<F*>(c))(slot, a, b); }, &f);
}

}  // namespace eng::row_bands
