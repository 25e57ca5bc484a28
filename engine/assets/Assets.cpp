/*
 * Finds data files by address and reads them as text or JSON, either directly or on one background
 * thread. Each asynchronous call passes a job to Start, which creates the LoadState that the
 * handle and the loader share. The job fills in the result or the failure first and `done` is set
 * last, so whoever sees `done` may read the rest. In inline mode Start runs the job itself and the
 * loader thread is not involved.
 */
#include "engine/assets/Assets.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
// The order decides between files of the same stem: with foo.xml and foo.json both present, "foo"
// gives the XML. The empty first entry matches an address that already has its extension.
constexpr const char* kTextExtensions[] = {"", ".xml", ".txt", ".json", ".csv", ".bytes"};

// One background thread runs the loads in order; waiting threads sleep on one condition.
class Loader {
public:
    // Jobs still queued are run before the join returns, because Run leaves its loop once the
    // queue is empty.
    ~Loader()
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable()) m_Thread.join();
    }

    void Push(std::shared_ptr<detail::LoadState> state, std::function<void()> job)
    {
        std::lock_guard lock(m_Mutex);
        // The thread starts with the first job; testing under the lock keeps two callers from
        // starting two.
        if (!m_Thread.joinable()) m_Thread = std::thread([this] { Run(); });
        m_Jobs.push_back({std::move(state), std::move(job)});
        m_Wake.notify_all();
    }

    void Wait(const detail::LoadState& state)
    {
        std::unique_lock lock(m_Mutex);
        // Finish sets `done` under this same mutex, so the wake-up cannot slip in between the test
        // and the sleep.
        m_Done.wait(lock, [&] { return state.done.load(); });
    }

    void WaitAll()
    {
        std::unique_lock lock(m_Mutex);
        // A running job has already left the queue, so an empty queue alone does not mean the work
        // is over.
        m_Done.wait(lock, [&] { return m_Jobs.empty() && !m_Busy; });
    }

    void Finish(detail::LoadState& state)
    {
        std::lock_guard lock(m_Mutex);
        // Set before `done`, so a handle that reports done also reports full progress.
        state.progress = 1.0f;
        state.done = true;
        m_Done.notify_all();
    }

private:
    struct Job {
        std::shared_ptr<detail::LoadState> state;
        std::function<void()> run;
    };
    void Run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_Mutex);
                m_Wake.wait(lock, [&] { return m_Stop || !m_Jobs.empty(); });
                // Reached with an empty queue just when stopping; a stop with jobs left carries on
                // with them.
                if (m_Jobs.empty()) return;
                job = std::move(m_Jobs.front());
                m_Jobs.pop_front();
                m_Busy = true;
            }
            // Runs without the lock, so other threads can push and wait meanwhile.
            job.run();
            Finish(*job.state);
            // Lets go of the state and whatever the job captured before the loader reports itself
            // idle.
            job = {};
            {
                std::lock_guard lock(m_Mutex);
                m_Busy = false;
                m_Done.notify_all();
            }
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<Job> m_Jobs;
    std::thread m_Thread;
    bool m_Busy = false;
    bool m_Stop = false;
};

Loader& TheLoader()
{
    static Loader l;
    return l;
}

std::atomic<bool> s_LoadInline{false};

// A std::exception becomes a failed load carrying its message, and the caller still marks the load
// done, so waiters wake.
void RunJob(detail::LoadState& state, const std::function<void(detail::LoadState&)>& job)
{
    try {
        job(state);
    } catch (const std::exception& e) {
        state.failed = true;
        state.error = e.what();
        Log::Error(std::string("asset load failed: ") + e.what());
    }
}

std::shared_ptr<detail::LoadState> Start(std::function<void(detail::LoadState&)> job)
{
    auto state = std::make_shared<detail::LoadState>();
    detail::LoadState* raw = state.get();
    if (s_LoadInline) {
        RunJob(*raw, job);
        raw->progress = 1.0f;
        raw->done = true;
        raw->wait = [] {};
        return state;
    }
    // Captures the plain pointer because a shared one, stored inside the state itself, would keep
    // the state alive for good. The handle that calls `wait` holds the state meanwhile.
    state->wait = [raw] { TheLoader().Wait(*raw); };
    // The queued job owns a share of the state, so `raw` stays valid even if every handle is
    // released early.
    TheLoader().Push(state, [raw, job = std::move(job)] { RunJob(*raw, job); });
    return state;
}
} // namespace

namespace Assets {

std::optional<std::string> Resolve(std::string_view address)
{
    for (const char* ext : kTextExtensions) {
        std::string rel = std::string(address) + ext;
        auto path = Paths::SafeJoin(Paths::DataPath(), rel);
        // An address SafeJoin refuses ends the search at once.
        if (!path) return std::nullopt;
        std::error_code ec;
        if (std::filesystem::is_regular_file(*path, ec)) return path->string();
    }
    // Pictures come last, so a text file of the same stem is preferred.
    auto png = Paths::SafeJoin(Paths::DataPath(), std::string(address) + ".png");
    std::error_code ec;
    if (png && std::filesystem::is_regular_file(*png, ec)) return png->string();
    return std::nullopt;
}

std::optional<TextAsset> LoadText(std::string_view address)
{
    auto path = Resolve(address);
    std::optional<std::string> text = path ? Files::ReadText(*path) : std::nullopt;
    if (!text) {
        Log::Error("text asset '" + std::string(address) + "' not found under " + Paths::DataPath().string());
        return std::nullopt;
    }
    std::filesystem::path p(*path);
    TextAsset t;
    t.name = p.stem().string();
    // Relative to the data folder with forward slashes, so "levels/foo" may give "levels/foo.xml".
    t.path = std::filesystem::relative(p, Paths::DataPath()).generic_string();
    t.text = std::move(*text);
    return t;
}

std::vector<TextAsset> LoadAllText(std::string_view folder)
{
    std::vector<TextAsset> out;
    auto dir = Paths::SafeJoin(Paths::DataPath(), folder);
    std::error_code ec;
    if (!dir || !std::filesystem::is_directory(*dir, ec)) {
        Log::Error("text asset folder '" + std::string(folder) + "' not found under " + Paths::DataPath().string());
        return out;
    }
    for (const auto& p : Files::List(*dir)) {
        std::string ext = p.extension().string();
        if (ext == ".png" || ext == ".meta") continue;
        auto text = Files::ReadText(p);
        if (!text) {
            Log::Error("text asset '" + p.string() + "' cannot be read; skipped");
            continue;
        }
        out.push_back({p.stem().string(), std::filesystem::relative(p, Paths::DataPath()).generic_string(), std::move(*text)});
    }
    return out;
}

std::optional<Value> LoadJson(std::string_view address)
{
    auto t = LoadText(address);
    if (!t) return std::nullopt;
    std::string error;
    auto v = Value::Parse(t->text, &error);
    // A parse failure is logged here and answered as the empty optional.
    if (!v) Log::Error("data file '" + t->path + "' is not valid JSON (" + error + ")");
    return v;
}

AssetHandle<TextAsset> LoadTextAsync(std::string_view address)
{
    // Copied because the caller's view may be gone by the time the loader thread runs the job.
    std::string a(address);
    return AssetHandle<TextAsset>(Start([a](detail::LoadState& s) {
        s.progress = 0.1f;
        auto t = LoadText(a);
        if (!t) {
            s.failed = true;
            s.error = "text asset '" + a + "' not found";
            return;
        }
        s.result = std::make_shared<TextAsset>(std::move(*t));
    }));
}

AssetHandle<Value> LoadJsonAsync(std::string_view address)
{
    std::string a(address);
    return AssetHandle<Value>(Start([a](detail::LoadState& s) {
        s.progress = 0.1f;
        auto v = LoadJson(a);
        if (!v) {
            s.failed = true;
            s.error = "data file '" + a + "' is missing or not valid JSON";
            return;
        }
        s.result = std::make_shared<Value>(std::move(*v));
    }));
}

AssetHandle<Sprite> LoadSpriteAsync(std::string_view name)
{
    std::string n(name);
    return AssetHandle<Sprite>(Start([n](detail::LoadState& s) {
        s.progress = 0.1f;
        SpritePtr sprite = SpriteLibrary::Get(n);
        // The state stores a shared_ptr<void>, which cannot take a pointer to const; the handle's
        // Result adds the const back.
        s.result = std::const_pointer_cast<Sprite>(sprite);
    }));
}

AssetHandle<void> LoadAsync(std::function<std::shared_ptr<void>(std::function<void(float)> progress)> fn)
{
    return AssetHandle<void>(Start([fn = std::move(fn)](detail::LoadState& s) {
        // Capped at 0.99 so that 1 is left for the finished load: a report of 1.5 shows as 0.99.
        auto report = [&s](float p) { s.progress = std::min(0.99f, std::max(0.0f, p)); };
        s.result = fn(report);
        if (!s.result) {
            s.failed = true;
            s.error = "load answered nothing";
        }
    }));
}

void WaitAll() { TheLoader().WaitAll(); }

// Applies to loads started from now on; those already queued stay with the loader thread.
void SetLoadInline(bool inlineLoads) { s_LoadInline = inlineLoads; }

} // namespace Assets
} // namespace engine
