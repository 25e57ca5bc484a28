#pragma once
// "vazovi dig": the one service every removal of dirt goes through. A dig finds the dirt cells and
// dirt-like objects an area touches, hits them in a fixed order, tidies the dirt around the hole and
// reports what it touched. A dig asked for while another runs (from the hits it sets off) is queued
// for the next fixed step; the caller gets the empty result.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Query.hpp"

namespace engine {
class Collider;
}
class ITerrainLevel;
class MovingDiggableTileGroup;
class Player;

class Vazovi : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "vazovi dig";
    static constexpr std::string_view DIRT_TAG = "dirt";
    static constexpr std::string_view DESTRUCTIBLE_TAG = "destructible";
    static constexpr int digResultMaxSize = 800;
    // Deferred digs kept for the next fixed step; more are dropped (logged).
    static constexpr size_t kMaxDeferredDigs = 32;
    // Every set but CELLS and MAGIC: the hero's shovel mask.
    static constexpr uint32_t kHeroDigMask = static_cast<uint32_t>(-97);

    struct DigData {
        bool digging = false;
        bool hitDirtTile = false;
        float lowestTilePosY = 0.0f;
        uint32_t dirtIDs = 0;
        MovingDiggableTileGroup* movingTileGroupInDig = nullptr;
        bool hitIndestructible = false;
        // A dug object asked to keep the digger standing on it.
        bool keepDiggerOnTop = false;
    };

    // Registers "vazovi dig" (the service on an object of its own, digging the dirt and
    // destructible layers).
    static void RegisterTemplate();
    // The live instance, made from "vazovi dig" in the active scene when there is none; nullptr
    // (logged once) when the template is missing.
    static Vazovi* Instance();
    // The instance when one lives, without making one.
    static Vazovi* Existing() { return m_Instance; }

    // Circle of radius (or a square of side 2 radius) around position.
    DigData Dig(engine::Vec3 position, ITerrainLevel* level, float radius, bool circle, bool detectOnly,
                uint32_t diggableId, Player* player = nullptr, engine::SceneObject* digObject = nullptr);
    // Axis-aligned box of the full size centred on position.
    DigData Dig(engine::Vec3 position, ITerrainLevel* level, engine::Vec2 size, bool detectOnly, uint32_t diggableId,
                int minDustPuffs, Player* player = nullptr, engine::SceneObject* digObject = nullptr);
    // The worker of both forms; it does not look at the lock.
    DigData CheckTileCollisions(engine::Vec3 position, ITerrainLevel* level, float radius, engine::Vec2 size,
                                bool circle, bool detectOnly, uint32_t diggableId, Player* player,
                                engine::SceneObject* digObject);

    bool Locked() const { return m_Locked; }
    bool DisableHitting = false;
    bool DisableHittingDestructibles = false;
    engine::LayerMask m_DiggingLayer;

    // Raised when a dig fully on screen cut spiky dirt: the stage's dirt spikes start warning.
    static inline engine::Event<> OnDirtSpikesWarning;

    // Shared by all digs for the program run.
    static inline int digResultMaxUsed = 0;
    static std::vector<engine::Collider*>& DigResults();
    size_t DeferredDigCount() const { return m_Deferred.size(); }

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    struct DeferredDig {
        bool rectangle = false;
        engine::Vec3 position;
        ITerrainLevel* level = nullptr;
        engine::Handle<engine::SceneObject> levelObject;   // the level goes with its scene
        float radius = 0.0f;
        engine::Vec2 size;
        bool circle = false;
        bool detectOnly = false;
        uint32_t diggableId = 0;
        int minDustPuffs = 0;
        engine::Handle<Player> player;
        engine::Handle<engine::SceneObject> digObject;
    };
    void Defer(const DeferredDig& dig);
    engine::Routine ScheduleDigCor();
    int Query(engine::Vec2 center, float radius, engine::Vec2 size, bool circle);

    bool m_Locked = false;
    bool m_ForceDustPuff = false;
    int m_MinDustPuffs = 0;
    int m_NumDustPuffs = 0;
    engine::RoutineHandle m_ScheduleRoutine;
    std::vector<DeferredDig> m_Deferred;
    engine::QueryFilter m_DigFilter;

    static inline Vazovi* m_Instance = nullptr;
};
