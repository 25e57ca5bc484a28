/*
 * Reads the fields of a JSON set file leniently: what is missing or of the wrong type is passed
 * over without an error, leaving the caller's default or a shorter or empty list.
 */
#pragma once
// Small readers shared by the two tile set loaders.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.hpp"

namespace tileset_json {

// Items that are not strings are dropped and the rest close up: ["a", 3, "b"] gives "b" index 1,
// not 2.
inline std::vector<std::string> Names(const engine::Value* v)
{
    std::vector<std::string> out;
    if (!v || !v->IsArray()) return out;
    for (const engine::Value& item : v->Items()) {
        if (item.IsString()) out.push_back(item.AsString());
    }
    return out;
}

// Serves any struct with name, sprites and prefabs. A dropped non-object entry moves the later
// ones down, which matters for lists read by index.
template <typename DigSet>
std::vector<DigSet> DigSets(const engine::Value* v)
{
    std::vector<DigSet> out;
    if (!v || !v->IsArray()) return out;
    for (const engine::Value& item : v->Items()) {
        if (!item.IsObject()) continue;
        DigSet set;
        set.name = item["name"].AsString();
        set.sprites = Names(item.Find("sprites"));
        set.prefabs = Names(item.Find("prefabs"));
        out.push_back(std::move(set));
    }
    return out;
}

// Writes out only on a matching type, so the caller sets the default beforehand. A number is not
// taken for a bool.
inline void Read(const engine::Value& v, std::string_view key, bool& out)
{
    if (const engine::Value* f = v.Find(key); f && f->IsBool()) out = f->AsBool();
}
inline void Read(const engine::Value& v, std::string_view key, int& out)
{
    if (const engine::Value* f = v.Find(key); f && f->IsNumber()) out = f->AsInt();
}
inline void Read(const engine::Value& v, std::string_view key, float& out)
{
    if (const engine::Value* f = v.Find(key); f && f->IsNumber()) out = f->AsFloat();
}
inline void Read(const engine::Value& v, std::string_view key, std::string& out)
{
    if (const engine::Value* f = v.Find(key); f && f->IsString()) out = f->AsString();
}

} // namespace tileset_json
