#include "bosses/black_zirove/BlackZiroveScenery.hpp"

#include <algorithm>
#include <string>

#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "bosses/black_zirove/BlackZiroveWallAttacks.hpp"
#include "bosses/framework/BossParts.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/DestroyMeEvents.hpp"
#include "levelgen/Level.hpp"
#include "player/PlayerReviveEffects.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/objects/PathInfoSign.hpp"

engine::EventList BlackZirovePlayerDeathManager::OnPlayerDeadEvent;
engine::EventList BlackZirovePlayerDeathManager::OnPlayerStopDeadEvent;
engine::EventList BlackZirovePlayerDeathManager::OnPlayerDeadAndWontReviveEvent;

namespace {
// Background easing, a share of the gap to the target per step.
constexpr float kScrollEaseWhileStopped = 0.08f;
constexpr float kScrollEase = 0.05f;

float ScrollStepLength() { return static_cast<float>(engine::Time::FixedDeltaTime()); }
} // namespace

// ---- background ----

float BlackZiroveBackground::CopyOffset(int copy, float height)
{
    const float steps = static_cast<float>((copy + 1) / 2);
    return (copy % 2 == 1 ? -1.0f : 1.0f) * steps * height;
}

void BlackZiroveBackground::SetUpGroups()
{
    for (ScrollingGroup& g : scrollingGroups) {
        g.runningTotal = 0.0f;
        std::erase_if(g.renderersToMove, [](const auto& r) { return !r; });
        std::stable_sort(g.renderersToMove.begin(), g.renderersToMove.end(),
                         [](const auto& a, const auto& b) { return a->Position().y > b->Position().y; });
    }
}

void BlackZiroveBackground::OnEnable()
{
    SetUpGroups();
    if (!listeners.empty()) return;
    auto listen = [this](engine::EventList& list, void (BlackZiroveBackground::*op)()) {
        engine::Handle<BlackZiroveBackground> self(this);
        const uint64_t token = list.AddListener([self, op] {
            if (BlackZiroveBackground* b = self.Get()) (b->*op)();
        });
        listeners.push_back({&list, token});
    };
    listen(Intro::OnStartIntroEvent, &BlackZiroveBackground::StartSlow);
    listen(Intro::OnStopIntroEvent, &BlackZiroveBackground::EndSlow);
    listen(WallCling::OnStartClingEvent, &BlackZiroveBackground::StartSlow);
    listen(WallCling::OnStopClingEvent, &BlackZiroveBackground::EndSlow);
    listen(RidurUnstick::OnStickInWallEvent, &BlackZiroveBackground::StartSlow);
    listen(RidurUnstick::OnUnstickFromWallEvent, &BlackZiroveBackground::EndSlow);
    listen(BlackZirovePlayerDeathManager::OnPlayerDeadEvent, &BlackZiroveBackground::StartStop);
    listen(BlackZirovePlayerDeathManager::OnPlayerStopDeadEvent, &BlackZiroveBackground::EndStop);
    listen(BlackZiroveBoss::OnDefeatedEvent, &BlackZiroveBackground::StartStop);
}

void BlackZiroveBackground::OnDisable()
{
    for (const Listener& l : listeners) l.list->RemoveListener(l.token);
    listeners.clear();
}

void BlackZiroveBackground::StartSlow()
{
    if (!slowDownRequests.IsRequested()) engine::Log::Info("black zirove background: slowed to 0.3 of its speed");
    slowDownRequests.Request();
    targetForegroundSpeed = defaultForegroundSpeed * kSlowProportion;
    targetBackgroundSpeed = defaultBackgroundSpeed * kSlowProportion;
}

void BlackZiroveBackground::EndSlow()
{
    slowDownRequests.Unrequest();
    if (slowDownRequests.IsRequested()) return;
    // Back to full speed at once, not eased.
    engine::Log::Info("black zirove background: back to full speed");
    targetForegroundSpeed = ForegroundSpeed = defaultForegroundSpeed;
    targetBackgroundSpeed = BackgroundSpeed = defaultBackgroundSpeed;
}

void BlackZiroveBackground::StartStop() { stopRequests.Request(); }
void BlackZiroveBackground::EndStop() { stopRequests.Unrequest(); }

void BlackZiroveBackground::Step()
{
    const bool stopped = stopRequests.IsRequested();
    const float ease = stopped ? kScrollEaseWhileStopped : kScrollEase;
    ForegroundSpeed += ((stopped ? 0.0f : targetForegroundSpeed) - ForegroundSpeed) * ease;
    BackgroundSpeed += ((stopped ? 0.0f : targetBackgroundSpeed) - BackgroundSpeed) * ease;
    for (ScrollingGroup& g : scrollingGroups) {
        if (g.renderersToMove.empty() || g.height <= 0.0f) continue;
        const float d = GetSpeedFromEnum(g.speed) * ScrollStepLength();
        g.runningTotal += d;
        for (const auto& r : g.renderersToMove) {
            if (engine::SceneObject* o = r.Get()) {
                const engine::Vec3 p = o->LocalPosition();
                o->SetLocalPosition(engine::Vec3{p.x, p.y - d, p.z});
            }
        }
        if (g.runningTotal > g.height) {
            engine::SceneObject* lowest = g.renderersToMove.back().Get();
            engine::SceneObject* highest = g.renderersToMove.front().Get();
            if (lowest && highest && lowest != highest) {
                const engine::Vec3 top = highest->LocalPosition();
                lowest->SetLocalPosition(engine::Vec3{top.x, top.y + g.height, top.z});
                std::rotate(g.renderersToMove.rbegin(), g.renderersToMove.rbegin() + 1, g.renderersToMove.rend());
            }
            g.runningTotal -= g.height;
        }
    }
}

// ---- player death manager ----

void BlackZirovePlayerDeathManager::OnAwake()
{
    if (solidFloor) return;
    engine::SceneObject& floor = GetObject().CreateChild("solid floor");
    floor.SetLayer(engine::Layers::NameToLayer("Default"));
    floor.AddComponent<engine::BoxCollider>();
    floor.SetActive(false);
    solidFloor = &floor;
}

void BlackZirovePlayerDeathManager::Init(Player* player, const Level* level, float camBottomY)
{
    OnAwake();
    engine::Handle<Player> hero(player);
    isDeadOrReviving = [hero] {
        const Player* p = hero.Get();
        if (!p) return false;
        const PlayerReviveEffects* revive = p->ReviveEffects();
        return p->IsDead() || (revive && revive->IsSequenceRunning());
    };
    isDeadAndWontRevive = [hero] {
        const Player* p = hero.Get();
        return p && p->IsDeadAndWontRevive();
    };
    const float leftX = level ? level->GetObject().Position().x : 0.0f;
    const float width = level ? static_cast<float>(level->m_Width) * 16.0f : 512.0f;
    GetObject().SetPosition(engine::Vec3{leftX + width * 0.5f, camBottomY, 0.0f});
    if (engine::SceneObject* floor = solidFloor.Get()) {
        if (auto* box = floor->GetComponent<engine::BoxCollider>()) {
            // Its top is the screen's foot when the fight starts.
            box->SetSize({width, kFloorHeight});
            box->SetOffset({0.0f, -kFloorHeight * 0.5f});
        }
    }
}

void BlackZirovePlayerDeathManager::OnEnable()
{
    if (listening) return;
    listening = true;
    engine::Handle<BlackZirovePlayerDeathManager> self(this);
    deadToken = OnPlayerDeadEvent.AddListener([self] {
        if (BlackZirovePlayerDeathManager* m = self.Get()) {
            m->EnableSolidFloor(true);
            RemoveBuffsAndRelics();
        }
    });
    stopDeadToken = OnPlayerStopDeadEvent.AddListener([self] {
        if (BlackZirovePlayerDeathManager* m = self.Get()) m->EnableSolidFloor(false);
    });
}

void BlackZirovePlayerDeathManager::OnDisable()
{
    if (!listening) return;
    listening = false;
    OnPlayerDeadEvent.RemoveListener(deadToken);
    OnPlayerStopDeadEvent.RemoveListener(stopDeadToken);
}

void BlackZirovePlayerDeathManager::Step()
{
    SetPlayerDead(isDeadOrReviving && isDeadOrReviving());
    SetPlayerDeadAndWontRevive(isDeadAndWontRevive && isDeadAndWontRevive());
}

void BlackZirovePlayerDeathManager::SetPlayerDead(bool dead)
{
    if (dead == playerDead) return;
    playerDead = dead;
    if (dead) {
        engine::Log::Info("black zirove: the hero is down; the floor over the lava catches him");
        OnPlayerDeadEvent.Invoke();
    } else {
        OnPlayerStopDeadEvent.Invoke();
    }
}

void BlackZirovePlayerDeathManager::SetPlayerDeadAndWontRevive(bool dead)
{
    const bool rising = dead && !playerDeadAndWontRevive;
    playerDeadAndWontRevive = dead;
    if (rising) OnPlayerDeadAndWontReviveEvent.Invoke();
}

bool BlackZirovePlayerDeathManager::IsFloorEnabled() const
{
    const engine::SceneObject* floor = solidFloor.Get();
    return floor && floor->ActiveSelf();
}

void BlackZirovePlayerDeathManager::EnableSolidFloor(bool enabled)
{
    if (engine::SceneObject* floor = solidFloor.Get()) floor->SetActive(enabled);
}

void BlackZirovePlayerDeathManager::RemoveBuffsAndRelics()
{
    if (StageController* stage = StageController::Instance()) {
        stage->CallDestroyElementEvent(DestroyMeEvents::DESTROY_EVENT_TYPE::PLAYER_RELIC);
        stage->CallDestroyElementEvent(DestroyMeEvents::DESTROY_EVENT_TYPE::PLAYER_BUFF);
    }
}

// ---- embers ----

void BlackZiroveZirovemareEmberParticleSpawner::Init(BlackZiroveBackground* bg)
{
    if (init) return;
    init = true;
    background = bg;
    if (const CameraController* camera = CameraController::Instance()) halfWidth = camera->WIDTH;
}

void BlackZiroveZirovemareEmberParticleSpawner::OnFixedUpdate() { Step(engine::Time::FrameCount()); }

engine::SceneObject* BlackZiroveZirovemareEmberParticleSpawner::Step(uint64_t frame)
{
    if (!init || frame % kEveryFrames != 0) return nullptr;
    const engine::Vec3 at = GetObject().Position();
    const float dx = static_cast<float>(draws.NextDouble() * 2.0 - 1.0) * halfWidth;
    const float dy = static_cast<float>(draws.Next(-50, 50));
    const bool flipped = draws.Next(2) == 0;
    engine::SceneObject* ember = ObjectPool::CreateIfPooled(zirovemare_ember, 0, {at.x + dx, at.y + dy, at.z}, nullptr, flipped);
    if (!ember) return nullptr;
    if (auto* particle = ember->GetComponent<ZirovemareEmberParticle>()) {
        // Drifts down with the strips nearest the view, slowing and stopping with them.
        engine::Handle<BlackZiroveBackground> bg = background;
        particle->DoBlackZiroveBossMotion([bg] {
            const BlackZiroveBackground* b = bg.Get();
            return b ? b->ForegroundSpeed : BlackZiroveBackground::defaultForegroundSpeed;
        });
    }
    return ember;
}

// ---- templates ----

namespace {

struct ShaftStripDesc {
    const char* name;
    BlackZiroveBackground::SPEED speed;
    float x;
    engine::Vec2 size;
    float height;   // the stand-in's cell: taller than its picture, so the scroll shows
    engine::Color colour;
    int order;
};

// The shaft's stand-in strips: the far walls scroll slower than the near ones.
const ShaftStripDesc kShaftStrips[] = {
    {"black zirove far wall left", BlackZiroveBackground::SPEED::BACKGROUND, -150.0f, {36.0f, 40.0f}, 64.0f, {0.16f, 0.1f, 0.12f, 1.0f}, -49},
    {"black zirove far wall right", BlackZiroveBackground::SPEED::BACKGROUND, 150.0f, {36.0f, 40.0f}, 64.0f, {0.16f, 0.1f, 0.12f, 1.0f}, -49},
    {"black zirove near wall left", BlackZiroveBackground::SPEED::FOREGROUND, -176.0f, {32.0f, 56.0f}, 80.0f, {0.24f, 0.14f, 0.12f, 1.0f}, -48},
    {"black zirove near wall right", BlackZiroveBackground::SPEED::FOREGROUND, 176.0f, {32.0f, 56.0f}, 80.0f, {0.24f, 0.14f, 0.12f, 1.0f}, -48},
};
constexpr float kShaftHeight = 270.0f;

void BuildShaftBackground(engine::SceneObject& root, const engine::Value&)
{
    BossParts::Picture(root, "black zirove background", {384.0f, kShaftHeight}, {0.1f, 0.06f, 0.08f, 1.0f}, "Background", -50);
    BlackZiroveBackground& bg = root.AddComponent<BlackZiroveBackground>();
    for (const ShaftStripDesc& s : kShaftStrips) {
        BlackZiroveBackground::ScrollingGroup g;
        g.speed = s.speed;
        g.height = s.height;
        // Enough copies to cover the view and one strip beyond each end.
        g.duplicates = static_cast<int>(kShaftHeight / s.height) + 2;
        for (int i = 0; i <= g.duplicates; ++i) {
            engine::SceneObject& strip = root.CreateChild(s.name);
            strip.SetLocalPosition(engine::Vec3{s.x, BlackZiroveBackground::CopyOffset(i, s.height), 0.0f});
            BossParts::Picture(strip, s.name, s.size, s.colour, "Background", s.order);
            if (i == 0) g.renderer = &strip;
            g.renderersToMove.emplace_back(&strip);
        }
        bg.scrollingGroups.push_back(std::move(g));
    }
}

void BuildShaftDeathManager(engine::SceneObject& root, const engine::Value&) { root.AddComponent<BlackZirovePlayerDeathManager>(); }

} // namespace

void BlackZiroveSceneryParts::RegisterTemplates()
{
    engine::Templates::Register(std::string(BlackZiroveBackground::kTemplate), BuildShaftBackground);
    engine::Templates::Register(std::string(BlackZirovePlayerDeathManager::kTemplate), BuildShaftDeathManager);
}
