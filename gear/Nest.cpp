/*
 * Builds the nest template and runs a nest from its awakening to the arrival of an egg. The
 * template fills the table of kinds from data, and on start DrawKind picks one of them, plays its
 * animation and records its type in the level's m_NestTypes, which later draws in that level read.
 * The draw must come before the fixed updates can count the nest as found, because it also looks
 * up m_Level. After that, contact by the hero or his coffer sends the first egg of the inventory
 * here, and the occupied flag, set through SetOccupied, ends further requests.
 */
#include "gear/Nest.hpp"

#include <algorithm>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/ObjectImporter.hpp"

using FamiliarType = Familiar::FamiliarType;

bool Nest::WeightedChanceNests::IsUnlocked() const
{
    // A kind without a requirement is open to everyone. One with a requirement stays locked while
    // there is no player 1 inventory, so a missing inventory narrows the draw instead of failing.
    if (!m_RequiredUnlockedFamiliar) return true;
    const Inventory* inventory = Inventory::Player1Inventory;
    return inventory && inventory->DoesPlayerHavePermItem(*m_RequiredUnlockedFamiliar);
}

std::vector<Nest::WeightedChanceNests> Nest::DefaultKinds()
{
    return {
        {1, FamiliarType::Grivane, "nest grivane", std::nullopt},
        {1, FamiliarType::Fruddle, "nest fruddle", std::nullopt},
        {1, FamiliarType::Fairy, "nest fairy", std::nullopt},
        {1, FamiliarType::Glubb, "nest glubb", std::nullopt},
    };
}

// Only reports: the table is left as it is, and the template logs each problem. DrawKind copes
// with the same cases itself, counting a negative weight as 0 and falling back to the first kind
// when nothing can be drawn.
std::vector<std::string> Nest::CheckKinds(const std::vector<WeightedChanceNests>& kinds)
{
    std::vector<std::string> problems;
    if (kinds.empty()) problems.push_back("it has no kinds");
    for (const WeightedChanceNests& kind : kinds) {
        if (kind.m_Weight < 0)
            problems.push_back("the kind \"" + kind.m_AnimationName + "\" has a negative weight");
    }
    // Kinds with a requirement do not count here, since they may all be locked. A table of one
    // locked kind of weight 5 and one open kind of weight 0 is therefore reported.
    const bool drawable = std::any_of(kinds.begin(), kinds.end(), [](const WeightedChanceNests& k) {
        return !k.m_RequiredUnlockedFamiliar && k.m_Weight > 0;
    });
    if (!kinds.empty() && !drawable) problems.push_back("no kind without a requirement has a positive weight");
    return problems;
}

namespace {

// The match is exact and case-sensitive, so "fairy" is logged as unknown and gives the fallback.
FamiliarType NestKindFromName(std::string_view name, FamiliarType fallback)
{
    static const std::pair<std::string_view, FamiliarType> kNames[] = {
        {"Grivane", FamiliarType::Grivane}, {"Fruddle", FamiliarType::Fruddle}, {"Fairy", FamiliarType::Fairy},
        {"Glubb", FamiliarType::Glubb}, {"Zudozeda", FamiliarType::Zudozeda},
    };
    for (const auto& [n, t] : kNames)
        if (n == name) return t;
    engine::Log::Error("nest: unknown familiar kind \"" + std::string(name) + "\"");
    return fallback;
}

std::vector<Nest::WeightedChanceNests> NestKindsFromValue(const engine::Value& v)
{
    const engine::Value& list = v["kinds"];
    // The defaults stand in only when "kinds" is not an array. An empty array stays empty, is
    // reported by CheckKinds and leaves the nest without a kind.
    if (!list.IsArray()) return Nest::DefaultKinds();
    std::vector<Nest::WeightedChanceNests> kinds;
    for (size_t i = 0; i < list.Size(); ++i) {
        const engine::Value& e = list[i];
        Nest::WeightedChanceNests kind;
        kind.m_Weight = e["weight"].AsInt(1);
        kind.m_Type = NestKindFromName(e["type"].AsString("Grivane"), FamiliarType::Grivane);
        kind.m_AnimationName = e["animation"].AsString("idle");
        const std::string required = e["requires"].AsString("");
        // The optional stays unset for an entry without a requirement, because IsUnlocked treats
        // any set value as an item to look for.
        if (!required.empty()) kind.m_RequiredUnlockedFamiliar = required;
        kinds.push_back(std::move(kind));
    }
    return kinds;
}

} // namespace

void Nest::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& v) {
        root.SetTag("nest");
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.SetType(engine::BodyType::KINEMATIC);
        auto& trigger = root.AddComponent<engine::BoxCollider>();
        trigger.SetSize({28.0f, 16.0f});
        trigger.SetOffset({0.0f, 8.0f});
        trigger.SetTrigger(true);
        auto& destructible = root.AddComponent<Destructible>();
        destructible.m_Boppable = true;

        engine::SceneObject& sprite = root.CreateChild("sprite");
        sprite.SetLocalPosition(engine::Vec3{0.0f, 8.0f, 0.0f});
        auto& renderer = sprite.AddComponent<engine::SpriteRenderer>();
        renderer.SetSortingLayerName("Default");
        auto& shake = sprite.AddComponent<Shake>();
        shake.SetScaledTime(true);
        auto& anim = sprite.AddComponent<Animated>();

        Nest& nest = root.AddComponent<Nest>();
        nest.m_WeightedChanceForType = NestKindsFromValue(v);
        nest.m_IsForced = v["forced"].AsBool(false);
        for (const std::string& problem : CheckKinds(nest.m_WeightedChanceForType))
            engine::Log::Error("nest template \"" + std::string(kTemplateName) + "\": " + problem);
        engine::PlaceholderDesc desc;
        desc.width = 28;
        desc.height = 16;
        for (const WeightedChanceNests& kind : nest.m_WeightedChanceForType) {
            // Kinds may share an animation name; the first one adds the animation and the rest
            // reuse it.
            if (anim.HasAnimation(kind.m_AnimationName)) continue;
            Animated::ANIMATION a;
            a.name = kind.m_AnimationName;
            a.sprites.push_back(engine::SpriteLibrary::Get("gear/" + kind.m_AnimationName, desc));
            anim.AddAnimation(std::move(a));
        }
        nest.m_Anim = {&anim};
        nest.m_Shake = &shake;
        Nest* self = &nest;
        // The Nest and the Destructible sit on the same root object, and the callback reaches the
        // nest through a plain pointer.
        destructible.m_OnHitEvent.Add([self](const Destructible::HitData& hit) { self->OnPlayerHit(hit); });
    });
}

void Nest::OnAwake()
{
    // Counted before the early returns below, so forced nests are part of the total too.
    GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::TOTAL_NESTS, 1);
    if (m_IsForced) return;
    StageController* stage = StageController::Instance();
    if (!stage) return;
    // The stage may still owe a number of forced nests. Each unforced nest that wakes takes one
    // off and stays out of EggNestMatches: with 2 left, the first two return here and the third is
    // listed for matching.
    if (stage->NumberOfNestsLeftToForce >= 1) {
        --stage->NumberOfNestsLeftToForce;
        return;
    }
    StageController::OBJECT_PAIR_MATCH pair;
    pair.objectToMatch = engine::Handle<engine::SceneObject>(&GetObject());
    stage->EggNestMatches.push_back(pair);
}

void Nest::DrawKind()
{
    // A second call must not draw again: it would change the kind and add a second entry to the
    // level's m_NestTypes.
    if (m_Drawn) return;
    m_Drawn = true;
    engine::SceneObject* parent = GetObject().Parent();
    m_Level = parent ? parent->GetComponentInParent<Level>() : nullptr;
    if (!m_Level) engine::Log::Error("nest \"" + GetObject().Name() + "\": not inside a level; it is never counted as found");

    // These point into m_WeightedChanceForType, so the table must not change during the draw.
    std::vector<const WeightedChanceNests*> unlocked;
    int total = 0;
    for (const WeightedChanceNests& kind : m_WeightedChanceForType) {
        if (!kind.IsUnlocked()) continue;
        unlocked.push_back(&kind);
        total += std::max(0, kind.m_Weight);
    }
    const WeightedChanceNests* chosen = nullptr;
    if (unlocked.empty() || total <= 0) {
        // A table that cannot be drawn from keeps the level building: the first kind stands in.
        engine::Log::Error("nest \"" + GetObject().Name() + "\": no unlocked kind with a positive weight; the first kind is taken");
        // An empty table leaves m_Type at None, plays no animation and adds nothing to the level.
        if (m_WeightedChanceForType.empty()) return;
        chosen = &m_WeightedChanceForType.front();
    } else {
        // The upper bound is exclusive, so r runs from 0 to total - 1. With four kinds of weight 1
        // and r = 2, the running sum goes 1, 2, 3 and the third kind is taken, as 2 < 3. A kind of
        // weight 0 never raises the sum and cannot be hit.
        const int r = engine::Random::Range(0, total);
        int sum = 0;
        for (const WeightedChanceNests* kind : unlocked) {
            sum += std::max(0, kind->m_Weight);
            if (r < sum) {
                chosen = kind;
                break;
            }
        }
        // Once the level has a nest, an even pick among the unlocked kinds replaces the weighted
        // one and repeats while the level already has that type. With four unlocked and Grivane
        // and Fairy present, 2 < 4, so it goes on until Fruddle or Glubb comes up. With four
        // entries present the first pick stands, repeats included. The loop counts on each
        // unlocked entry having its own type, which leaves at least one to find.
        if (m_Level && !m_Level->m_NestTypes.empty()) {
            const std::vector<int32_t>& present = m_Level->m_NestTypes;
            auto inLevel = [&present](const WeightedChanceNests* k) {
                return std::find(present.begin(), present.end(), static_cast<int32_t>(k->m_Type)) != present.end();
            };
            do {
                chosen = unlocked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(unlocked.size())))];
            } while (inLevel(chosen) && present.size() < unlocked.size());
        }
    }
    m_Type = chosen->m_Type;
    for (Animated* anim : m_Anim) {
        if (anim) anim->PlayAnimation(chosen->m_AnimationName, true);
    }
    if (m_Level) m_Level->m_NestTypes.push_back(static_cast<int32_t>(m_Type));
}

void Nest::OnFixedUpdate()
{
    // The flag makes this count once per nest, in the first step in which the hero's current level
    // is the nest's own.
    if (!m_RoomHasBeenFound && m_Level) {
        StageController* stage = StageController::Instance();
        if (stage && stage->m_CurrentLevel == m_Level) {
            m_RoomHasBeenFound = true;
            GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::NESTS_FOUND, 1);
        }
    }
    // StopShake runs once after a shake has died down, and m_ShouldResetShake keeps it from being
    // called in each idle step.
    if (m_ShouldResetShake && m_Shake && !m_Shake->IsShaking()) {
        m_Shake->StopShake();
        m_ShouldResetShake = false;
    }
}

void Nest::OnTriggerStay(engine::Collider& other) { OnContact(other.GetObject()); }

void Nest::OnContact(engine::SceneObject& other)
{
    // Called for as long as something stays in the trigger. The flag is not set here but through
    // SetOccupied.
    if (m_IsOccupied) return;
    if (!other.CompareTag(StageController::PLAYER) && !other.CompareTag(StageController::COFFER)) return;
    Inventory* inventory = Inventory::Player1Inventory;
    // The egg comes from player 1's inventory, also when it was the coffer that touched the nest.
    ItemFollow* egg = inventory ? inventory->FindFirstEgg() : nullptr;
    if (!egg) return;
    egg->TravelToNest(*this, NestPosition() + engine::Vec3{0.0f, kEggTargetHeight, 0.0f});
}

void Nest::OnPlayerHit(const Destructible::HitData& hit)
{
    // Bops and hits that do not come from a player leave the nest still.
    if (!hit.player || hit.bopped || !m_Shake) return;
    m_Shake->StartShake(kShakeRadius, 0.0f, false, kShakeSpeed, kShakeDecrease);
    m_ShouldResetShake = true;
}
