#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <system_error>
#include <thread>

#include "engine/audio/AudioCache.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER(eng::AudioClip);

namespace {
std::atomic<bool> gBackground{true};

const std::shared_ptr<const std::vector<float>>& NoSamples() {
    static const auto none = std::make_shared<const std::vector<float>>();
    return none;
}
}  // namespace

// One recipe's rendering: queued for a worker, or run by the first thread that needs it.
struct AudioClip::Synthesis {
    Synth::Recipe recipe;
    std::string key, path;  // the cache entry it fills ("" when the cache is off)
    std::atomic<bool> wanted{true};  // false once its clip is gone

    std::mutex mu;
    std::condition_variable done;
    enum class State { Queued, Running, Done } state = State::Queued;
    std::shared_ptr<const std::vector<float>> samples;

    // Renders unless another thread has begun; then keeps the result in the cache.
    void Run() {
        {
            std::lock_guard lock(mu);
            if (state != State::Queued) return;
            state = State::Running;
        }
        auto out = std::make_shared<const std::vector<float>>(Synth::Render(recipe));
        {
            std::lock_guard lock(mu);
            samples = out;
            state = State::Done;
        }
        done.notify_all();
        AudioCache::Store(path, key, *out);
    }
    std::shared_ptr<const std::vector<float>> Take() {
        Run();
        std::unique_lock lock(mu);
        done.wait(lock, [&] { return state == State::Done; });
        return samples;
    }
};

namespace {

// The background threads that render clips, started as work comes (a few, leaving a core to the
// game). At the end of the program the queue is worked off, so every clip is kept for the next.
class SynthQueue {
public:
    static SynthQueue& Get() {
        static SynthQueue q;
        return q;
    }
    ~SynthQueue() {
        {
            std::lock_guard lock(mu_);
            stop_ = true;
        }
        more_.notify_all();
        for (auto& t : workers_) t.join();
    }
    void Push(std::shared_ptr<AudioClip::Synthesis> s) {
        {
            std::lock_guard lock(mu_);
            if (workers_.size() < limit_ && workers_.size() <= unfinished_) {
                try {
                    workers_.emplace_back([this] { Work(); });
                } catch (const std::system_error&) {  // fewer threads, then
                }
            }
            if (!workers_.empty()) {
                jobs_.push_back(std::move(s));
                ++unfinished_;
                more_.notify_one();
                return;
            }
        }
        s->Run();  // no thread to be had: here and now
    }
    void WaitIdle() {
        std::unique_lock lock(mu_);
        idle_.wait(lock, [&] { return unfinished_ == 0; });
    }

private:
    void Work() {
        std::unique_lock lock(mu_);
        for (;;) {
            more_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing left
            auto s = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            // A clip dropped before its turn is still worth keeping, unless there is no cache.
            if (s->wanted || !s->path.empty()) s->Run();
            s.reset();
            lock.lock();
            if (--unfinished_ == 0) idle_.notify_all();
        }
    }

    std::mutex mu_;
    std::condition_variable more_, idle_;
    std::deque<std::shared_ptr<AudioClip::Synthesis>> jobs_;
    std::vector<std::thread> workers_;
    size_t unfinished_ = 0;
    bool stop_ = false;
    const size_t limit_ = std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 9) - 1;
};

}  // namespace

AudioClip::AudioClip() : samples_(NoSamples()) {}

AudioClip::~AudioClip() {
    if (synthesis_) synthesis_->wanted = false;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int sampleRate) {
    auto c = std::make_shared<AudioClip>();
    c->name_ = std::move(name);
    c->frames_ = samples.size();
    c->samples_ = std::make_shared<const std::vector<float>>(std::move(samples));
    c->sampleRate_ = sampleRate;
    return c;
}

std::shared_ptr<AudioClip> AudioClip::FromRecipe(std::string name, const Synth::Recipe& recipe) {
    auto c = std::make_shared<AudioClip>();
    c->name_ = std::move(name);
    c->recipe_ = recipe;
    c->OnAfterLoad();
    return c;
}

std::string AudioClip::name() const {
    if (!name_.empty()) return name_;
    auto slash = path().rfind('/');
    return slash == std::string::npos ? path() : path().substr(slash + 1);
}

void AudioClip::Bind(Fields& f) {
    Asset::Bind(f);
    recipe_.Bind(f);
}

const std::vector<float>& AudioClip::samples() const {
    if (!ready()) Finish();
    return *samples_;
}

void AudioClip::Finish() const {
    std::lock_guard lock(mu_);
    if (ready_.load(std::memory_order_relaxed)) return;
    samples_ = synthesis_->Take();
    synthesis_.reset();
    ready_.store(true, std::memory_order_release);
}

void AudioClip::OnAfterLoad() {
    std::lock_guard lock(mu_);
    if (synthesis_) synthesis_->wanted = false;
    synthesis_.reset();
    samples_ = NoSamples();
    ready_ = true;
    sampleRate_ = recipe_.sampleRate;
    frames_ = Synth::Frames(recipe_);
    if (frames_ == 0) {
        Log::Warning("audio clip " + (path().empty() ? name_ : path()) + " renders no sound");
        return;
    }
    auto s = std::make_shared<Synthesis>();
    if (!AudioCache::Folder().empty()) {
        s->key = AudioCache::KeyText(recipe_);
        s->path = AudioCache::EntryPath(s->key);
        std::vector<float> kept;
        if (AudioCache::Load(s->path, s->key, frames_, kept)) {
            samples_ = std::make_shared<const std::vector<float>>(std::move(kept));
            return;
        }
    }
    s->recipe = recipe_;
    if (!gBackground) {
        auto out = std::make_shared<const std::vector<float>>(Synth::Render(recipe_, 1));
        AudioCache::Store(s->path, s->key, *out);
        samples_ = std::move(out);
        return;
    }
    synthesis_ = s;
    ready_ = false;
    SynthQueue::Get().Push(std::move(s));
}

void AudioClip::FinishSyntheses() { SynthQueue::Get().WaitIdle(); }
void AudioClip::SetBackgroundSynthesis(bool on) { gBackground = on; }

}  // namespace eng
