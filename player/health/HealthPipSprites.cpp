/*
 * Reads six arrays of sprite names from JSON and hands out single names by index. Load answers a
 * struct even on failure: unreadable text is replaced by an empty object, which FromValue reads
 * like any other, logging each short array. PipSpriteAt checks the length again at draw time, so a
 * short array costs a log line and not an out-of-range read.
 */
#include "player/health/HealthPipSprites.hpp"

#include <set>
#include <utility>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"

namespace {
// Needed lengths, so that a short array is named when it is read rather than when a pip draws.
constexpr size_t kSmallNeeded = 2;
constexpr size_t kMediumNeeded = 3;
constexpr size_t kBigNeeded = 4;
// Temporary pips have no empty sprite, so they need one name fewer than the normal pip of their
// size.
constexpr size_t kTempSmallNeeded = 1;
constexpr size_t kTempMediumNeeded = 2;
constexpr size_t kTempBigNeeded = 3;

void ReadArray(const engine::Value& value, std::string_view key, size_t needed, std::string_view where,
               std::vector<std::string>& out)
{
    const engine::Value* array = value.Find(key);
    // A missing key or a value of another type leaves out as it was and is reported below as too
    // short.
    if (array && array->IsArray()) {
        for (const engine::Value& item : array->Items()) out.push_back(item.AsString());
    }
    if (out.size() < needed) {
        engine::Log::Error("health pip sprites " + std::string(where) + ": '" + std::string(key) + "' has " +
                           std::to_string(out.size()) + " of " + std::to_string(needed) + " sprites");
    }
}
} // namespace

HealthPipSprites HealthPipSprites::FromValue(const engine::Value& value, std::string_view where)
{
    HealthPipSprites s;
    ReadArray(value, "m_SmallHealthSprites", kSmallNeeded, where, s.m_SmallHealthSprites);
    ReadArray(value, "m_MediumHealthSprites", kMediumNeeded, where, s.m_MediumHealthSprites);
    ReadArray(value, "m_BigHealthSprites", kBigNeeded, where, s.m_BigHealthSprites);
    ReadArray(value, "m_TempSmallHealthSprites", kTempSmallNeeded, where, s.m_TempSmallHealthSprites);
    ReadArray(value, "m_TempHealthSprites", kTempMediumNeeded, where, s.m_TempHealthSprites);
    ReadArray(value, "m_TempBigHealthSprites", kTempBigNeeded, where, s.m_TempBigHealthSprites);
    return s;
}

HealthPipSprites HealthPipSprites::Load(std::string_view relativePath)
{
    auto path = engine::Paths::SafeJoin(engine::Paths::DataPath(), relativePath);
    // Each step runs only if the one before gave a value, so a refused path or unread file reaches
    // the log with no parse error to add.
    std::optional<std::string> text = path ? engine::Files::ReadText(*path) : std::nullopt;
    std::string error;
    std::optional<engine::Value> value = text ? engine::Value::Parse(*text, &error) : std::nullopt;
    if (!value) {
        engine::Log::Error("health pip sprites: could not read '" + std::string(relativePath) + "'" +
                           (error.empty() ? "" : ": " + error));
        return FromValue(engine::Value::MakeObject(), relativePath);
    }
    return FromValue(*value, relativePath);
}

const std::string& PipSpriteAt(const std::vector<std::string>& array, size_t index, std::string_view arrayName)
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    if (index < array.size()) return array[index];
    // The loader already named the short array; say which read fell through only once.
    static std::set<std::pair<std::string, size_t>> s_Reported;
    // emplace reports true only for a pair not yet in the set, so drawing every frame does not
    // flood the log.
    if (s_Reported.emplace(std::string(arrayName), index).second) {
        engine::Log::Error("health pip sprite " + std::string(arrayName) + "[" + std::to_string(index) +
                           "] is missing; the pip draws nothing");
    }
    return kNone;
}
