#pragma once
// Loading from the data folder. By address (a path under data/, with or without extension), in the
// background with progress and a handle; text assets by path; every text asset of a folder.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {

struct TextAsset {
    std::string name;   // file name without extension
    std::string path;   // address under data/, with extension
    std::string text;
};

namespace detail {
struct LoadState {
    std::atomic<float> progress{0.0f};
    std::atomic<bool> done{false};
    bool failed = false;        // read after done
    std::string error;
    std::shared_ptr<void> result;
    std::function<void()> wait;   // blocks until done
};
} // namespace detail

// A load in progress or finished. Copies share the load; Release drops this handle's hold.
template <class T>
class AssetHandle {
public:
    AssetHandle() = default;
    explicit AssetHandle(std::shared_ptr<detail::LoadState> s) : m_State(std::move(s)) {}

    bool IsValid() const { return m_State != nullptr; }
    bool IsDone() const { return m_State && m_State->done.load(); }
    // 0..1; 1 once done.
    float Progress() const { return m_State ? m_State->progress.load() : 0.0f; }
    // False for a failed load (missing file, bad data); the result is then a fallback or null.
    bool Succeeded() const { return IsDone() && !m_State->failed; }
    const std::string& Error() const;
    // Null until done.
    std::shared_ptr<const T> Result() const
    {
        if (!IsDone()) return nullptr;
        return std::static_pointer_cast<const T>(m_State->result);
    }
    // Blocks until the load ends and answers the result.
    std::shared_ptr<const T> WaitForCompletion() const
    {
        if (!m_State) return nullptr;
        if (!m_State->done.load() && m_State->wait) m_State->wait();
        return Result();
    }
    void Release() { m_State.reset(); }

private:
    std::shared_ptr<detail::LoadState> m_State;
};

template <class T>
const std::string& AssetHandle<T>::Error() const
{
    static const std::string kNone;
    return m_State && IsDone() ? m_State->error : kNone;
}

namespace Assets {
// Resolves an address to a file under the data folder: exact, then with .json, .txt, .xml, .png.
std::optional<std::string> Resolve(std::string_view address);

// Text of a data file ("levels/foo" finds levels/foo.xml, .txt or .json); nullopt (logged) when missing.
std::optional<TextAsset> LoadText(std::string_view address);
// Every text asset directly under a folder ("levels/conveyor_dirt_patterns/"), sorted by name.
std::vector<TextAsset> LoadAllText(std::string_view folder);
// A JSON document (catalogues, tables); nullopt (logged naming the file) when missing or corrupt.
std::optional<Value> LoadJson(std::string_view address);

// Background loads. Text and JSON fail (logged) on a missing file; sprites fall back to a placeholder.
AssetHandle<TextAsset> LoadTextAsync(std::string_view address);
AssetHandle<Value> LoadJsonAsync(std::string_view address);
AssetHandle<Sprite> LoadSpriteAsync(std::string_view name);
// Loads of any kind: fn runs on the loader thread and answers the result (null for a failure).
AssetHandle<void> LoadAsync(std::function<std::shared_ptr<void>(std::function<void(float)> progress)> fn);
// Waits for every pending load (tests, shutdown).
void WaitAll();
// Inline loads run on the caller's thread and are done when started, so a replayed run sees every
// load finish on the same frame each time. Off by default (a loader thread).
void SetLoadInline(bool inlineLoads);
} // namespace Assets

} // namespace engine
