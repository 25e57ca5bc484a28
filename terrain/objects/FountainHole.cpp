/*
 * Runs a wall dispenser as one long routine. On a fixed step, an idle hole under its pattern limit
 * with the hero in range starts DispenseCor, which waits for room under the entity cap, opens,
 * telegraphs and spawns its pattern, then closes and rests. m_Activated guards the cycle: it is
 * set before the routine starts and cleared at its end or on disable, so two cycles can't overlap.
 * SetLevel supplies the parent for the objects and gems thrown.
 */
#include "terrain/objects/FountainHole.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"
#include "terrain/objects/IGroundLevel.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/TerrainLayers.hpp"

namespace {

constexpr int kWiggleSteps = 18;
constexpr float kWiggleX = 1.8f;
constexpr int kBigGemValue = 50;

} // namespace

void FountainHole::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        FountainHole& hole = root.AddComponent<FountainHole>();
        root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName(TerrainLayers::kSolid);
        Animated& anim = root.AddComponent<Animated>();
        // The library names carry the "fountain hole " prefix; each animation is renamed to the
        // short form that Play asks for.
        for (const char* name : {"idle", "open", "telegraph", "close"}) anim.AddAnimationFromLibrary(std::string("fountain hole ") + name).name = name;
        hole.m_Anim = &anim;
        hole.m_Squisher = &root.CreateChild("squisher");
        hole.m_Pattern = {DispenseType::Gem, DispenseType::Bomb, DispenseType::Gem};
        GroundObjects::AddImporter<FountainHole>(root);
    });
}

std::vector<FountainHole::DispenseType> FountainHole::ParsePattern(const std::vector<std::string>& names,
                                                                   std::string_view owner)
{
    // The index of a name here is cast straight to DispenseType, so the order must match the
    // enum's values: "Food" at index 2 becomes Food = 2.
    static constexpr std::string_view kNames[] = {"Bomb", "Gem", "Food", "SpikeBall", "CogOrBigGem", "Fish"};
    std::vector<DispenseType> pattern;
    for (const std::string& name : names) {
        auto it = std::find(std::begin(kNames), std::end(kNames), name);
        if (it == std::end(kNames)) {
            engine::Log::Error("FountainHole '" + std::string(owner) + "': unknown dispense type \"" + name +
                               "\" in its pattern; that element is skipped");
            continue;
        }
        pattern.push_back(static_cast<DispenseType>(it - std::begin(kNames)));
    }
    return pattern;
}

void FountainHole::Init(const ObjectImporter::INIT_DATA& data) { SetLevel(GroundLevelOf(data.level)); }

void FountainHole::SetLevel(IGroundLevel* level)
{
    m_Level = level;
    m_LevelObject = level ? &level->Terrain().LevelObject() : nullptr;
}

engine::SceneObject* FountainHole::LevelObject() const { return m_LevelObject.Get(); }

void FountainHole::Play(std::string_view animation, bool restart)
{
    if (m_Anim) m_Anim->PlayAnimation(animation, restart);
}

bool FountainHole::PlayerInRange() const
{
    // A running cycle with this flag counts as in range wherever the hero is, which keeps the loop
    // in DispenseCor going. It doesn't help an idle hole, which still has to pass the tests below
    // to start.
    if (m_Activated && m_DontInterruptWhenOutOfRange) return true;
    const engine::Vec3 p = GetObject().Position();
    const GroundObjectServices& services = GroundObjectLinks::Services();
    // A hole level with or above the camera's top edge doesn't start, however near the hero is.
    if (!(p.y < services.cameraPosition().y + services.cameraHalfHeight())) return false;
    const std::optional<engine::Vec2> hero = StageLink::HeroPosition();
    if (!hero) return false;
    return std::abs(p.x - hero->x) < m_ActivationDistance.x && std::abs(p.y - hero->y) < m_ActivationDistance.y &&
           (!m_TriggerBelow || hero->y < p.y);
}

void FountainHole::OnFixedUpdate()
{
    if (m_Activated || LimitReached() || !PlayerInRange()) return;
    if (m_DispenseCor) StopRoutine(m_DispenseCor);
    m_Activated = true;
    m_DispenseCor = StartRoutine(DispenseCor());
}

void FountainHole::OnDisable()
{
    // The routine is stopped part-way, so its own clean-up at the end never runs and the state is
    // put back here. The pattern and gem counts are kept, so disabling a hole doesn't renew its
    // limits.
    if (m_DispenseCor) StopRoutine(m_DispenseCor);
    m_DispenseCor = {};
    m_Activated = false;
    Play("idle", true);
}

engine::Routine FountainHole::DispenseCor()
{
    m_Activated = true;
    while (true) {
        // Objects that are gone or inactive free their place under the cap. While the cap is full
        // the routine waits here with m_Activated set, before the hole has opened. A cap below 1
        // means no cap, and it is not tested again during the cycle.
        std::erase_if(m_SpawnedObjectsList, [](const engine::Handle<engine::SceneObject>& h) {
            return !h.Get() || !h->ActiveInHierarchy();
        });
        if (m_MaxEntitiesSpawnedAtOnce < 1 || static_cast<int>(m_SpawnedObjectsList.size()) < m_MaxEntitiesSpawnedAtOnce) break;
        co_await engine::NextFixedStep{};
    }
    StartRoutine(Wiggle());
    co_await engine::WaitSeconds(0.2f);
    Play("open", false);
    co_await engine::WaitSeconds(0.75f);
    do {
        if (m_UsePatternAsRandomSelection) {
            co_await TelegraphCor();
            if (!m_Pattern.empty()) {
                // The upper bound of Range is exclusive, so the pattern's size gives a valid
                // index.
                SpawnObject(m_Pattern[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_Pattern.size())))]);
            }
            co_await engine::WaitSeconds(GetModifiedEmitDelay());
        } else {
            for (size_t i = 0; i < m_Pattern.size(); ++i) {
                const DispenseType type = m_Pattern[i];
                bool skip = false;
                if (type == DispenseType::Gem) {
                    // The test comes before the count goes up: with a maximum of 9, the gems that
                    // find 0 to 8 are thrown and the tenth is skipped.
                    skip = m_GemSpawns >= m_MaximumGemSpawnedInSideRoom;
                    ++m_GemSpawns;
                }
                if (skip) {
                    // A skipped gem shakes the hole for 0.5 seconds, as long as a telegraph lasts,
                    // so the pattern keeps its rhythm.
                    StartRoutine(Wiggle());
                    co_await engine::WaitSeconds(0.5f);
                } else {
                    co_await TelegraphCor();
                    SpawnObject(type);
                }
                const bool last = i + 1 == m_Pattern.size();
                // No pause follows the element that ends the run. IsLastPattern adds one because
                // the total is raised only after this loop: with a limit of 3 it answers true once
                // 2 are done. The delay already has 0.5 seconds taken off for the next telegraph,
                // so an m_EmitDelay of 1 puts throws about 1 second apart.
                if (!(last && (IsLastPattern() || !m_ContinuousFlow))) co_await engine::WaitSeconds(GetModifiedEmitDelay());
            }
        }
        ++m_TotalPatternsEmitted;
    } while (m_ContinuousFlow && !LimitReached() && PlayerInRange());
    co_await engine::WaitSeconds(0.5f);
    Play("close", true);
    co_await engine::WaitSeconds(m_PauseBetweenPatterns);
    // Clearing this last makes the rest count: until now OnFixedUpdate returned early, and from
    // here it may start a new cycle.
    m_Activated = false;
    m_DispenseCor = {};
}

engine::Routine FountainHole::TelegraphCor()
{
    Play("telegraph", true);
    co_await engine::WaitSeconds(TelegraphDuration);
}

engine::Routine FountainHole::Wiggle()
{
    engine::SceneObject* squisher = m_Squisher;
    if (!squisher) co_return;
    const engine::Handle<engine::SceneObject> handle(squisher);
    float target = kWiggleX;
    // The share of the remaining way covered per step, capped at 1 so that a long step can't
    // overshoot. With a step of 0.02 seconds it is 0.26, and x goes 0, 0.47, 0.81; that is within
    // 1 of the 1.8 target, so the swing turns round.
    const float fraction = std::clamp(13.0f * static_cast<float>(engine::Time::FixedDeltaTime()), 0.0f, 1.0f);
    for (int i = 0; i < kWiggleSteps; ++i) {
        engine::SceneObject* s = handle.Get();
        if (!s) co_return;
        engine::Vec3 p = s->LocalPosition();
        p.x += (target - p.x) * fraction;
        p.y += (0.0f - p.y) * fraction;
        p.z += (0.0f - p.z) * fraction;
        s->SetLocalPosition(p);
        if (std::abs(target - p.x) < 1.0f) target = -target;
        co_await engine::NextFixedStep{};
    }
    // The swing can stop anywhere, so the squisher is put back to its rest position.
    if (engine::SceneObject* s = handle.Get()) s->SetLocalPosition({0.0f, 0.0f, 0.0f});
}

engine::SceneObject* FountainHole::SpawnObject(DispenseType type)
{
    const engine::Vec3 at = GetObject().Position();
    if (GroundObjectLinks::Services().isOnScreen(at, {16.0f, 16.0f})) GroundObjects::PlaySound("wall_hole_dispense", 0.4f, 8);
    m_Thrown.push_back(type);
    engine::SceneObject* made = nullptr;
    auto instantiate = [&](const std::string& name) {
        engine::SceneObject* o = engine::Templates::TryInstantiate(name, {}, LevelObject());
        if (o) o->SetPosition(at);
        return o;
    };
    GroundGemSpawn gems;
    gems.position = at;
    gems.minHeight = 70.0f;
    gems.maxHeight = 100.0f;
    gems.collectDelay = 5;
    gems.parent = LevelObject();
    switch (type) {
    case DispenseType::Bomb: made = instantiate(m_BombPrefab); break;
    case DispenseType::Gem:
        // The +1 makes the top value reachable: {1, 5} draws from 1 to 5.
        gems.value = engine::Random::Range(m_GemValueRange[0], m_GemValueRange[1] + 1);
        gems.horSpeed = m_HorSpeed;
        gems.activeTimer = 100;
        GroundObjectLinks::SpawnGems(gems);
        break;
    case DispenseType::Food:
        if (s_SpawnFood) s_SpawnFood(m_FoodType, at, m_HorSpeed);
        break;
    case DispenseType::SpikeBall:
        made = instantiate(m_SpikeBall);
        if (made && s_DestroyOnReset) s_DestroyOnReset(*made);
        break;
    case DispenseType::CogOrBigGem:
        if (m_AllowedToSpawnCog) {
            made = instantiate(m_CogPrefab);
        } else {
            gems.value = kBigGemValue;
            gems.horSpeed = 20.0f;
            GroundObjectLinks::SpawnGems(gems);
        }
        break;
    case DispenseType::Fish:
        made = instantiate(m_FishPrefab);
        if (made && s_InitFish) s_InitFish(*made, m_Level);
        break;
    }
    GroundObjects::FromPool(kSpawnEffectPool, 0, at);
    // Gems and small food leave made null, so they never count towards the entity cap.
    if (made) m_SpawnedObjectsList.emplace_back(made);
    return made;
}
