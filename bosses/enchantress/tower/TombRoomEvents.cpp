/*
 * Builds the tomb room's scenery from a template and carries out the cutscenes' orders on it. On
 * waking, the component stores a handle to itself in the nearest Level above it. The installed
 * cutscene link follows that handle back from the Level and turns each operation into one method
 * call, so both the template registration and the link must be in place before a cutscene acts.
 * Opening the floor works on the Level's list of boss-room blocks, while the other operations
 * switch off pieces kept in the component's own handles.
 */
#include "bosses/enchantress/tower/TombRoomEvents.hpp"

#include <string>

#include "bosses/framework/BossParts.hpp"
#include "enemies/framework/Destructible.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/WallCrack.hpp"
#include "story/cutscenes/CutsceneLinks.hpp"

namespace {

// The scenery's stand-in pictures, relative to the events object (the room's background spot).
struct Piece {
    const char* name;
    engine::Vec3 at;
    engine::Vec2 size;
    engine::Color color;
    const char* layer;
    int order;
};
constexpr engine::Color kStone{0.42f, 0.38f, 0.48f, 1.0f};
constexpr Piece kBallOfVines{"tomb ball of vines", {0.0f, 40.0f, 0.0f}, {96.0f, 96.0f}, {0.25f, 0.45f, 0.22f, 1.0f}, "Default", 30};
constexpr Piece kColumns[] = {
    {"tomb front column left", {-200.0f, 0.0f, 0.0f}, {24.0f, 160.0f}, kStone, "Foreground", 10},
    {"tomb front column right", {200.0f, 0.0f, 0.0f}, {24.0f, 160.0f}, kStone, "Foreground", 10},
};
constexpr Piece kWalls[] = {
    {"tomb front wall left", {-248.0f, 0.0f, 0.0f}, {40.0f, 240.0f}, kStone, "Foreground", 9},
    {"tomb front wall right", {248.0f, 0.0f, 0.0f}, {40.0f, 240.0f}, kStone, "Foreground", 9},
};
constexpr Piece kFloor{"tomb floor", {0.0f, -120.0f, 0.0f}, {528.0f, 16.0f}, kStone, "Default", 5};
// Its centre lies 16 below the floor's and both are 16 high, so the transition joins the floor's
// underside without a gap.
constexpr Piece kTransition{"tomb transition", {0.0f, -136.0f, 0.0f}, {528.0f, 16.0f}, {0.2f, 0.18f, 0.25f, 1.0f}, "Default", 6};

// The position is local, so a piece follows the events object wherever the room puts it.
engine::SceneObject& Make(engine::SceneObject& root, const Piece& p)
{
    engine::SceneObject& o = root.CreateChild(p.name);
    o.SetLocalPosition(p.at);
    BossParts::Picture(o, p.name, p.size, p.color, p.layer, p.order);
    return o;
}

void BuildEvents(engine::SceneObject& root, const engine::Value&)
{
    TombRoomEvents& events = root.AddComponent<TombRoomEvents>();
    events.m_BallOfVines = &Make(root, kBallOfVines);
    for (const Piece& p : kColumns) events.m_FrontColumns.emplace_back(&Make(root, p));
    for (const Piece& p : kWalls) events.m_FrontWalls.emplace_back(&Make(root, p));
    events.m_Floor = &Make(root, kFloor);
    events.m_Transition = &Make(root, kTransition);
}

void Deactivate(const engine::Handle<engine::SceneObject>& handle)
{
    // A piece that is already gone leaves an empty handle and is passed over, so an operation may
    // be repeated.
    if (engine::SceneObject* o = handle.Get()) o->SetActive(false);
}

void HidePictures(engine::SceneObject& object)
{
    // Switches off the renderers alone: the object stays active, and its block can still be
    // triggered afterwards.
    for (engine::SpriteRenderer* sr : object.GetComponentsInChildren<engine::SpriteRenderer>(true)) sr->SetEnabled(false);
}

} // namespace

void TombRoomEvents::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildEvents); }

void TombRoomEvents::InstallLinks()
{
    CutsceneLinks::Get().tombRoomEvent = [](Level& level, CutsceneLinks::TombRoomOp op) {
        TombRoomEvents* events = Of(&level);
        // A room without this component is left to the default hook, whose answer is handed on as
        // it is.
        if (!events) return CutsceneLinks::Hooks::NoTombRoomEvents(level, op);
        using Op = CutsceneLinks::TombRoomOp;
        // OpenFloor writes its own log line with the block count, so it is left out here.
        if (op != Op::OPEN_FLOOR) engine::Log::Info("tomb room: " + std::string(CutsceneLinks::TombRoomOpName(op)));
        switch (op) {
        case Op::OPEN_FLOOR: events->OpenFloor(); break;
        case Op::DISABLE_BALL_OF_VINES: events->DisableBallOfVines(); break;
        case Op::DISABLE_FRONT_COLUMNS: events->DisableFrontColumns(); break;
        case Op::DISABLE_FRONT_WALLS: events->DisableFrontWalls(); break;
        case Op::DISABLE_FLOOR: events->DisableFloor(); break;
        case Op::DISABLE_TRANSITION: events->DisableTransition(); break;
        }
        // True means the room has events, even if no block broke or the piece was already gone.
        return true;
    };
}

TombRoomEvents* TombRoomEvents::Of(const Level* level)
{
    // The Level holds a plain Component handle; the cast yields nullptr for an empty handle as
    // well as for another type.
    return level ? dynamic_cast<TombRoomEvents*>(level->m_TombRoomEvents.Get()) : nullptr;
}

void TombRoomEvents::OnAwake()
{
    // The search starts at the parent and stops at the first Level found. With none above, m_Level
    // stays null and OpenFloor answers 0.
    for (engine::SceneObject* up = GetObject().Parent(); up; up = up->Parent()) {
        if (Level* level = up->GetComponent<Level>()) {
            m_Level = level;
            level->m_TombRoomEvents = engine::Handle<engine::Component>(this);
            return;
        }
    }
}

void TombRoomEvents::OnDestroy()
{
    // The handle is cleared only while it still points here, so another events object that has
    // registered since keeps its place.
    if (m_Level && m_Level->m_TombRoomEvents.Get() == this) m_Level->m_TombRoomEvents.Reset();
}

int TombRoomEvents::OpenFloor()
{
    int triggered = 0;
    if (!m_Level) return triggered;
    for (const engine::Handle<engine::SceneObject>& handle : m_Level->m_BossRoomDestructs) {
        engine::SceneObject* object = handle.Get();
        if (!object) continue;
        // Done before the trigger, so that a block waiting inactive is live when it breaks.
        object->SetActive(true);
        if (Destructible* block = object->GetComponent<Destructible>()) {
            // Debris, effect and pictures must go before ManualTrigger, or the break could still
            // show them. An object with both a Destructible and a WallCrack takes this branch
            // alone.
            block->m_Debris.clear();
            block->m_EffectName.clear();
            HidePictures(*object);
            block->ManualTrigger(false, nullptr);
            ++triggered;
        } else if (const WallCrack* crack = object->GetComponent<WallCrack>(); crack && crack->m_AutoTile) {
            // A breakable wall of the chunk: it goes at once with its crack hidden.
            HidePictures(*object);
            crack->m_AutoTile->Hit(true, false, 1.0f);
            ++triggered;
        }
    }
    engine::Log::Info("tomb room: the floor opens (" + std::to_string(triggered) + " blocks)");
    // Two destructibles, one crack with its tile and one dead handle give 3. A crack without a
    // tile is activated but neither hidden nor counted.
    return triggered;
}

void TombRoomEvents::DisableBallOfVines() { Deactivate(m_BallOfVines); }

void TombRoomEvents::DisableFrontColumns()
{
    for (const auto& column : m_FrontColumns) Deactivate(column);
}

void TombRoomEvents::DisableFrontWalls()
{
    for (const auto& wall : m_FrontWalls) Deactivate(wall);
}

void TombRoomEvents::DisableFloor() { Deactivate(m_Floor); }

void TombRoomEvents::DisableTransition() { Deactivate(m_Transition); }
