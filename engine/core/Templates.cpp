/*
 * Turns registered names into scene objects by running a builder with its authored values.
 * Registering stores the builder and defaults; the first request for values merges the data file
 * over them and keeps the result until a reload or a new registration. The instantiating calls all
 * end in Build and differ in whether failure throws or is logged and answered with nullptr, in the
 * name given, and in whether the object starts active.
 */
#include "engine/core/Templates.hpp"

#include <algorithm>
#include <array>
#include <set>

#include "engine/core/EventList.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/NameMap.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"

namespace engine {
namespace {
// The merged values are current only while loaded is true.
struct TemplateEntry {
    TemplateBuilder builder;
    Value defaults;
    Value merged;
    bool loaded = false;
};
NameMap<TemplateEntry>& Registry()
{
    // Created on first call, so other files can register templates during static initialisation.
    static NameMap<TemplateEntry> r;
    return r;
}

// Merges objects key by key; anything else in over, arrays included, replaces the base whole.
// {hp:3, size:{x:1, y:2}} with {size:{y:5}} gives {hp:3, size:{x:1, y:5}}. A null in over keeps
// the base, so a data file cannot erase a default with it.
Value Merge(const Value& base, const Value& over)
{
    if (!base.IsObject() || !over.IsObject()) return over.IsNull() ? base : over;
    Value out = base;
    for (const auto& [k, v] : over.Members()) out.Set(k, Merge(base[k], v));
    return out;
}

// The registry's entry for a name, or nullptr. A room asks for a few templates by the hundred, so
// the last few found are kept: entries are never removed and stay where they are as others join.
std::pair<const std::string, TemplateEntry>* FindEntry(std::string_view name)
{
    struct Found {
        std::string name;
        std::pair<const std::string, TemplateEntry>* entry = nullptr;
    };
    // Four slots per thread, refilled in turn. The name is copied because the caller's view may
    // not last, and misses are not kept, so a name registered later is still found.
    thread_local std::array<Found, 4> recent;
    thread_local size_t next = 0;
    for (const Found& f : recent) {
        if (f.entry && f.name == name) return f.entry;
    }
    auto it = Registry().find(name);
    if (it == Registry().end()) return nullptr;
    recent[next++ % recent.size()] = {std::string(name), &*it};
    return &*it;
}
} // namespace

void Templates::Register(std::string name, TemplateBuilder builder, Value defaults)
{
    // Registering a name again reuses its entry, so pointers held by FindEntry stay valid, and
    // clearing loaded makes the next request merge the new defaults.
    TemplateEntry& e = Registry()[std::move(name)];
    e.builder = std::move(builder);
    e.defaults = std::move(defaults);
    e.loaded = false;
}

bool Templates::Has(std::string_view name) { return FindEntry(name) != nullptr; }

std::vector<std::string> Templates::Names()
{
    std::vector<std::string> out;
    out.reserve(Registry().size());
    for (const auto& [k, v] : Registry()) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

namespace {
const Value& LoadedValues(std::string_view name, TemplateEntry& e)
{
    if (!e.loaded) {
        // Set before reading, so an absent or malformed file is not tried again on every request;
        // the defaults serve until a reload.
        e.loaded = true;
        e.merged = e.defaults;
        if (auto path = Paths::SafeJoin(Paths::DataPath() / "templates", std::string(name) + ".json")) {
            if (auto text = Files::ReadText(*path)) {
                std::string err;
                if (auto v = Value::Parse(*text, &err)) {
                    e.merged = Merge(e.defaults, *v);
                } else {
                    Log::Error("template values '" + path->string() + "' are malformed (" + err +
                               "); using the built-in values");
                }
            }
        }
    }
    return e.merged;
}
} // namespace

const Value& Templates::Values(std::string_view name)
{
    // Unknown names share this null value. For known ones the reference points at the entry's
    // merged values, which a later load overwrites in place.
    static const Value none;
    auto it = Registry().find(name);
    if (it == Registry().end()) return none;
    return LoadedValues(name, it->second);
}

void Templates::ReloadValues()
{
    // Only drops the flags; each file is read again when its template is next asked for.
    for (auto& [k, e] : Registry()) e.loaded = false;
}

namespace {
// Names asked for but not registered, reported once each per world: a spawner asking every step would
// otherwise fill the log with one line per request.
std::set<std::string, std::less<>>& ReportedMissing()
{
    static std::set<std::string, std::less<>> names;
    return names;
}
} // namespace

namespace detail {
// After this, a name that is still missing is logged once more.
void ForgetReportedMissingTemplates() { ReportedMissing().clear(); }
} // namespace detail

namespace {
// Creates the object, lets the builder fill it, then applies bindings, position and active state,
// all before EndConstruction releases the held life-cycle calls. A missing name throws or gives
// nullptr as the caller chose; a builder's exception always passes on.
SceneObject* Build(std::string_view name, Vec3 position, SceneObject* parent, bool throwIfMissing, bool active,
                   std::string objectName = {})
{
    auto* it = FindEntry(name);
    if (!it) {
        std::string msg = "template '" + std::string(name) + "' is not registered";
        if (throwIfMissing) throw EngineError(msg);
        if (ReportedMissing().emplace(name).second) Log::Error(msg);
        return nullptr;
    }
    World& world = World::Get();
    const Value& values = LoadedValues(name, it->second);
    // Noted now, because objectName is moved from on the next line.
    const bool cloneName = objectName.empty();
    SceneObject& obj = world.CreateObject(std::move(objectName), parent);
    // Hold life-cycle calls until the builder has finished the whole object.
    obj.SetTemplateName(&it->first);
    // "NAME(Clone)", spelt out only when asked for.
    if (cloneName) obj.NameAsCloneOfTemplate();
    obj.BeginConstruction();
    try {
        it->second.builder(obj, values);
    } catch (...) {
        // Removes the half-built object, so a failed builder leaves no partial instance in the
        // scene.
        DestroyImmediate(&obj);
        throw;
    }
    if (const Value* b = values.Find("bindings")) EventLists::BindFromData(obj, *b, "template '" + std::string(name) + "'");
    obj.SetPosition(position);
    if (const Value* a = values.Find("active")) obj.SetActive(a->AsBool(true));
    // Applied after the file's own "active" value, so a caller asking for an inactive object wins.
    if (!active) obj.SetActive(false);
    obj.EndConstruction();
    return &obj;
}
} // namespace

SceneObject& Templates::Instantiate(std::string_view name, Vec3 position, SceneObject* parent)
{
    // The dereference holds because a missing name throws here instead of giving nullptr.
    return *Build(name, position, parent, true, true);
}

namespace {
// Logs standard exceptions and answers nullptr; a thrown type not derived from std::exception
// still reaches the caller.
SceneObject* TryBuild(std::string_view name, Vec3 position, SceneObject* parent, bool active, std::string objectName = {})
{
    try {
        return Build(name, position, parent, false, active, std::move(objectName));
    } catch (const std::exception& e) {
        Log::Error("instantiating '" + std::string(name) + "' failed: " + e.what());
        return nullptr;
    }
}
} // namespace

SceneObject* Templates::TryInstantiate(std::string_view name, Vec3 position, SceneObject* parent)
{
    return TryBuild(name, position, parent, true);
}

// An empty objectName falls back to the clone name, since Build takes empty to mean unnamed.
SceneObject* Templates::TryInstantiateNamed(std::string_view name, std::string objectName, Vec3 position,
                                            SceneObject* parent)
{
    return TryBuild(name, position, parent, true, std::move(objectName));
}

SceneObject* Templates::TryInstantiateInactive(std::string_view name, Vec3 position, SceneObject* parent)
{
    return TryBuild(name, position, parent, false);
}

SceneObject* Templates::Clone(const SceneObject& object, Vec3 position, SceneObject* parent)
{
    if (object.TemplateName().empty()) {
        Log::Error("object '" + object.Name() + "' was not built from a template and cannot be cloned");
        return nullptr;
    }
    // Builds afresh from the template's values, so changes made to the object since it was built,
    // its name included, are not carried over.
    return TryInstantiate(object.TemplateName(), position, parent);
}

} // namespace engine
