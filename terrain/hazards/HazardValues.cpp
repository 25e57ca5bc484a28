/*
 * Reads typed settings from a template's values and falls back to built-in ones when a setting is
 * unusable. A missing key is normal and gives the default silently. A key that is present but has
 * the wrong type or range goes to Refuse, which logs what was expected and what is used instead.
 * Lists and pairs are taken whole or not at all, so a caller does not get a half-read value. The
 * set of reported keys is shared by all HazardValues objects.
 */
#include "terrain/hazards/HazardValues.hpp"

#include <cmath>
#include <cstdio>
#include <set>

#include "engine/core/Log.hpp"

namespace {

// %g drops trailing zeros, so 2.0 is logged as 2 and 0.5 as 0.5. Its default six significant
// digits fit easily in the buffer.
std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string Pair(double x, double y) { return "{\"x\": " + Number(x) + ", \"y\": " + Number(y) + "}"; }

// What has been reported, so that a template built many times logs its bad key once.
std::set<std::string>& Reported()
{
    static std::set<std::string> reported;
    return reported;
}

// Leaves x and y untouched on failure, since both members are checked before either is written.
bool ReadPair(const engine::Value& v, double& x, double& y)
{
    if (!v.IsObject() || !v["x"].IsNumber() || !v["y"].IsNumber()) return false;
    x = v["x"].AsDouble();
    y = v["y"].AsDouble();
    return true;
}

} // namespace

// After this, a bad key that was already logged is logged again the next time it is read.
void HazardValues::ForgetReported() { Reported().clear(); }

void HazardValues::Refuse(std::string_view key, std::string_view expected, std::string_view fallback) const
{
    // The line break keeps template and key apart: without it, "ab" with "c" and "a" with "bc"
    // would count as the same entry. A failed insert means this key was reported before.
    if (!Reported().insert(m_Template + '\n' + std::string(key)).second) return;
    engine::Log::Error("template '" + m_Template + "' (data/templates/" + m_Template + ".json): \"" + std::string(key) +
                       "\" should be " + std::string(expected) + "; using " + std::string(fallback));
}

bool HazardValues::Bool(std::string_view key, bool def) const
{
    const engine::Value* v = m_Values.Find(key);
    if (!v) return def;
    if (v->IsBool()) return v->AsBool();
    Refuse(key, "true or false", def ? "true" : "false");
    return def;
}

float HazardValues::Float(std::string_view key, float def, float min) const
{
    const engine::Value* v = m_Values.Find(key);
    if (!v) return def;
    // The finite test comes first because infinity would otherwise pass the minimum.
    if (v->IsNumber() && std::isfinite(v->AsDouble()) && v->AsFloat() >= min) return v->AsFloat();
    // With the lowest float as minimum there is no real bound, so the message leaves it out.
    Refuse(key, min == std::numeric_limits<float>::lowest() ? "a number" : "a number of at least " + Number(min), Number(def));
    return def;
}

int HazardValues::Int(std::string_view key, int def, int min) const
{
    const engine::Value* v = m_Values.Find(key);
    if (!v) return def;
    const double d = v->AsDouble(-1.5);
    // The range is checked while the number is still a double, because casting one that does not
    // fit an int is undefined. A value of 3.0 gives 3, while 3.5 differs from its floor and is
    // refused.
    if (v->IsNumber() && d == std::floor(d) && d >= static_cast<double>(min) &&
        d <= static_cast<double>(std::numeric_limits<int>::max())) {
        return static_cast<int>(d);
    }
    Refuse(key, min == std::numeric_limits<int>::min() ? "a whole number" : "a whole number of at least " + std::to_string(min),
           std::to_string(def));
    return def;
}

std::string HazardValues::String(std::string_view key, std::string_view def) const
{
    const engine::Value* v = m_Values.Find(key);
    if (!v) return std::string(def);
    // An empty string is refused like a wrong type.
    if (v->IsString() && !v->AsString().empty()) return v->AsString();
    Refuse(key, "a name", "\"" + std::string(def) + "\"");
    return std::string(def);
}

engine::Vec2 HazardValues::Vec2(std::string_view key, engine::Vec2 def) const
{
    const engine::Value* v = m_Values.Find(key);
    if (!v) return def;
    double x = 0.0;
    double y = 0.0;
    if (ReadPair(*v, x, y)) return {static_cast<float>(x), static_cast<float>(y)};
    Refuse(key, "a point {\"x\": .., \"y\": ..}", Pair(def.x, def.y));
    return def;
}

Int2 HazardValues::Cells(std::string_view key, Int2 def, int min, int max) const
{
    const engine::Value* v = m_Values.Find(key);
    if (!v) return def;
    double x = 0.0;
    double y = 0.0;
    // Both coordinates must be whole and within the limits, which are inclusive. With limits 1 to
    // 8, x 2 and y 9 refuses the pair and returns def, not a clamped 8.
    if (ReadPair(*v, x, y) && x == std::floor(x) && y == std::floor(y) && x >= min && y >= min && x <= max && y <= max) {
        return {static_cast<int>(x), static_cast<int>(y)};
    }
    Refuse(key, "whole numbers {\"x\": .., \"y\": ..} from " + std::to_string(min) + " to " + std::to_string(max),
           Pair(def.x, def.y));
    return def;
}

std::vector<engine::Vec2> HazardValues::Points(std::string_view key, std::vector<engine::Vec2> def) const
{
    const engine::Value* v = m_Values.Find(key);
    if (!v) return def;
    std::vector<engine::Vec2> points;
    // An empty list is refused here, unlike in Layers and Flags.
    bool ok = v->IsArray() && v->Size() > 0;
    for (size_t i = 0; ok && i < v->Size(); ++i) {
        double x = 0.0;
        double y = 0.0;
        ok = ReadPair((*v)[i], x, y);
        // A failed entry is pushed too, but the loop then ends and the whole list is dropped.
        points.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    if (ok) return points;
    Refuse(key, "a list of points {\"x\": .., \"y\": ..}", "the built-in points");
    return def;
}

engine::LayerMask HazardValues::Layers(std::string_view key, engine::LayerMask def) const
{
    const engine::Value* v = m_Values.Find(key);
    if (!v) return def;
    engine::LayerMask mask = engine::LayerMask::Nothing();
    // An empty list is valid and gives a mask with no layers.
    bool ok = v->IsArray();
    for (size_t i = 0; ok && i < v->Size(); ++i) {
        const int layer = (*v)[i].IsString() ? engine::Layers::NameToLayer((*v)[i].AsString()) : -1;
        ok = layer >= 0;
        mask = mask | engine::LayerMask::Of(layer);
    }
    if (ok) return mask;
    Refuse(key, "a list of physics layer names", "the built-in layers");
    return def;
}

uint32_t HazardValues::Flags(std::string_view key, uint32_t def,
                             std::initializer_list<std::pair<std::string_view, uint32_t>> table) const
{
    const engine::Value* v = m_Values.Find(key);
    if (!v) return def;
    uint32_t flags = 0;
    bool ok = v->IsArray();
    for (size_t i = 0; ok && i < v->Size(); ++i) {
        // Cleared for each entry, so a single unknown name refuses the whole list. Repeating a
        // name changes nothing, because its bits are merged with OR.
        ok = false;
        for (const auto& [name, bits] : table) {
            if ((*v)[i].IsString() && (*v)[i].AsString() == name) {
                flags |= bits;
                ok = true;
            }
        }
    }
    if (ok) return flags;
    std::string names;
    for (const auto& [name, bits] : table) names += (names.empty() ? "" : ", ") + std::string(name);
    Refuse(key, "a list of names from " + names, "the built-in flags");
    return def;
}

// Returns -1 both for a missing key and for a refused one, so the caller must apply its own
// default. defIndex only words the log message, and a negative one is described as the built-in
// value.
int HazardValues::ChoiceIndex(std::string_view key, const std::vector<std::string_view>& names, int defIndex) const
{
    const engine::Value* v = m_Values.Find(key);
    if (!v) return -1;
    // The type test sits in the loop condition, so a value that is not a string skips the search
    // and is refused below.
    for (size_t i = 0; v->IsString() && i < names.size(); ++i) {
        if (v->AsString() == names[i]) return static_cast<int>(i);
    }
    std::string list;
    for (std::string_view n : names) list += (list.empty() ? "\"" : ", \"") + std::string(n) + "\"";
    Refuse(key, "one of " + list, defIndex >= 0 ? "\"" + std::string(names[static_cast<size_t>(defIndex)]) + "\"" : "the built-in value");
    return -1;
}
