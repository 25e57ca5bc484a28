/*
 * Builds and runs the moving surroundings of the fight: wall strips that scroll down in a loop,
 * smoke, a floor for a fallen hero, and drifting embers. Templates lay out the strips, and the
 * background then eases its two speeds on each fixed step, moves the strips and lifts the lowest
 * one back on top. The components talk mainly through static event lists: the death manager turns
 * changes in the hero's state into events, and the background answers those, and others from the
 * fight, with slow and stop requests. Listeners are added on enable and removed on disable by
 * stored token. The groups must be filled in before BuildGroups runs, and the death manager and
 * ember spawner do their work only after Init.
 */
#include "bosses/black_zirove/BlackZiroveScenery.hpp"

#include <algorithm>
#include <string>

#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "bosses/black_zirove/BlackZiroveMeteorFlash.hpp"
#include "bosses/black_zirove/BlackZiroveRocketRidur.hpp"
#include "bosses/black_zirove/BlackZiroveWallAttacks.hpp"
#include "bosses/framework/BossParts.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteMask.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/DestroyMeEvents.hpp"
#include "levelgen/Level.hpp"
#include "player/PlayerReviveEffects.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/objects/PathInfoSign.hpp"

// Static, so other components can subscribe without finding a manager first. The lists outlive any
// single fight, which is why subscribers keep their tokens and remove them when disabled.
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
    // The integer division pairs the copies up: copies 1 and 2 are one step away, 3 and 4 are two.
    // Copy 5 of a strip 64 high gives (5 + 1) / 2 = 3 steps and, being odd, stands at -192.
    const float steps = static_cast<float>((copy + 1) / 2);
    return (copy % 2 == 1 ? -1.0f : 1.0f) * steps * height;
}

void BlackZiroveBackground::BuildGroups()
{
    // An empty list does not use up the single build, so a call made before the groups are filled
    // in can be followed by one that does the work.
    if (built || scrollingGroups.empty()) return;
    built = true;
    for (ScrollingGroup& g : scrollingGroups) {
        engine::SceneObject* strip = g.renderer.Get();
        // A group that arrives with its strips listed also keeps the height it was given; Step
        // moves it only if that height is above zero.
        if (!strip || !g.renderersToMove.empty()) continue;
        const engine::SpriteRenderer* look = strip->GetComponent<engine::SpriteRenderer>();
        // The group's own first picture decides the height, and the strip's current one is used
        // only when the list is empty. One height serves the whole group, so its pictures need to
        // be equally tall to meet without gaps or overlaps.
        const engine::SpritePtr first = !g.sprites.empty() ? g.sprites.front().sprite : (look ? look->GetSprite() : nullptr);
        g.height = first ? first->LocalBounds().height : 0.0f;
        if (g.height <= 0.0f) {
            engine::Log::Error("black zirove background: strip \"" + strip->Name() + "\" has no sprite to take its height from; it stands still");
            continue;
        }
        g.renderersToMove.emplace_back(strip);
        engine::SceneObject* parent = strip->Parent();
        const engine::Vec3 at = strip->LocalPosition();
        for (int i = 1; i <= g.duplicates && parent && look; ++i) {
            // Copies are siblings of the strip, not its children, so their local positions share
            // one origin. Step compares and sets local positions and depends on this.
            engine::SceneObject& copy = parent->CreateChild(strip->Name());
            copy.SetLayer(strip->Layer());
            copy.SetLocalPosition(engine::Vec3{at.x, at.y + CopyOffset(i, g.height), at.z});
            engine::SpriteRenderer& r = copy.AddComponent<engine::SpriteRenderer>();
            r.SetSprite(look->GetSprite());
            r.SetColor(look->GetColor());
            r.SetFlipX(look->FlipX());
            r.SetSortingLayerName(look->SortingLayerName());
            r.SetSortingOrder(look->SortingOrder());
            r.SetMaskInteraction(look->GetMaskInteraction());
            if (const engine::SpriteMask* mask = strip->GetComponent<engine::SpriteMask>()) copy.AddComponent<engine::SpriteMask>().SetSprite(mask->GetSprite());
            g.renderersToMove.emplace_back(&copy);
        }
    }
    // The strips were listed in the order 0, -h, +h, -2h and so on; they must be sorted by height
    // before Step can treat the first as highest and the last as lowest.
    SetUpGroups();
    for (ScrollingGroup& g : scrollingGroups) {
        for (const auto& h : g.renderersToMove) {
            engine::SceneObject* o = h.Get();
            if (!o) continue;
            // Pictures are drawn after the copying, so every strip, the first one included, gets
            // its own look.
            if (g.randomSprite && !g.sprites.empty()) SetRandomSprite(*o, g.sprites, g.flippable);
            if (auto* mask = o->GetComponent<engine::SpriteMask>()) mask->SetEnabled(false);
        }
    }
}

void BlackZiroveBackground::SetRandomSprite(engine::SceneObject& strip, const std::vector<BackgroundSprite>& sprites, bool flippable)
{
    int total = 0;
    // A negative weight counts as zero here and in the loop below; both must treat it alike or the
    // draw could run past the last entry.
    for (const BackgroundSprite& b : sprites) total += std::max(0, b.weight);
    // With no weight to draw from, the strip keeps the picture it has.
    if (total <= 0) return;
    // Walks the weights, taking off each one passed. With weights 5, 3 and 2 the total is 10; a
    // draw of 6 is not below 5, becomes 1, and 1 is below 3, so the second picture is chosen.
    int pick = draws.Next(total);
    const BackgroundSprite* chosen = &sprites.front();
    for (const BackgroundSprite& b : sprites) {
        if (pick < std::max(0, b.weight)) {
            chosen = &b;
            break;
        }
        pick -= std::max(0, b.weight);
    }
    const bool flipped = flippable && draws.Next(2) == 0;
    if (auto* r = strip.GetComponent<engine::SpriteRenderer>()) {
        r->SetSprite(chosen->sprite);
        r->SetFlipX(flipped);
    }
    if (auto* mask = strip.GetComponent<engine::SpriteMask>()) mask->SetSprite(chosen->sprite);
}

void BlackZiroveBackground::OnMeteorFlash(bool flashing)
{
    for (ScrollingGroup& g : scrollingGroups) {
        // Masks on far strips, if a group has them, stay off as BuildGroups left them.
        if (g.speed != SPEED::FOREGROUND) continue;
        for (const auto& h : g.renderersToMove) {
            if (engine::SceneObject* o = h.Get()) {
                if (auto* mask = o->GetComponent<engine::SpriteMask>()) mask->SetEnabled(flashing);
            }
        }
    }
}

void BlackZiroveSmoke::OnMeteorFlash(bool flashing)
{
    // The setting has to return to NONE after the flash: the near strips' masks are off by then,
    // and smoke visible only inside masks would disappear.
    if (backSmoke) backSmoke->SetMaskInteraction(flashing ? engine::MaskInteraction::VISIBLE_INSIDE_MASK : engine::MaskInteraction::NONE);
}

void BlackZiroveSmoke::OnEnable()
{
    // A token of 0 means not subscribed, so enabling twice does not add a second listener.
    if (flashToken != 0) return;
    // The listener holds a handle and looks the smoke up at call time, so a call that comes after
    // the smoke is gone does nothing.
    engine::Handle<BlackZiroveSmoke> self(this);
    flashToken = BlackZiroveMeteorFlash::OnFlashEvent.Add([self](bool flashing) {
        if (BlackZiroveSmoke* smoke = self.Get()) smoke->OnMeteorFlash(flashing);
    });
}

void BlackZiroveSmoke::OnDisable()
{
    if (flashToken != 0) BlackZiroveMeteorFlash::OnFlashEvent.RemoveListener(flashToken);
    flashToken = 0;
}

void BlackZiroveBackground::SetUpGroups()
{
    for (ScrollingGroup& g : scrollingGroups) {
        g.runningTotal = 0.0f;
        // Strips that no longer exist must go before the sort, because the comparison dereferences
        // both handles.
        std::erase_if(g.renderersToMove, [](const auto& r) { return !r; });
        std::stable_sort(g.renderersToMove.begin(), g.renderersToMove.end(),
                         [](const auto& a, const auto& b) { return a->Position().y > b->Position().y; });
    }
}

void BlackZiroveBackground::OnEnable()
{
    BuildGroups();
    SetUpGroups();
    // A filled list means the subscriptions are in place. The check also covers the meteor flash
    // listener below, which is added in the same pass.
    if (!listeners.empty()) return;
    // Subscribes one member function and records the list together with its token, so OnDisable
    // can undo every entry without knowing which event it came from.
    auto listen = [this](engine::EventList& list, void (BlackZiroveBackground::*op)()) {
        engine::Handle<BlackZiroveBackground> self(this);
        const uint64_t token = list.AddListener([self, op] {
            if (BlackZiroveBackground* b = self.Get()) (b->*op)();
        });
        listeners.push_back({&list, token});
    };
    // Starts and ends must stay paired, since each start files a request that its end takes back.
    // Slowing and stopping are separate requests, so a wall cling during the hero's death does not
    // disturb the stop.
    listen(Intro::OnStartIntroEvent, &BlackZiroveBackground::StartSlow);
    listen(Intro::OnStopIntroEvent, &BlackZiroveBackground::EndSlow);
    listen(WallCling::OnStartClingEvent, &BlackZiroveBackground::StartSlow);
    listen(WallCling::OnStopClingEvent, &BlackZiroveBackground::EndSlow);
    listen(RidurUnstick::OnStickInWallEvent, &BlackZiroveBackground::StartSlow);
    listen(RidurUnstick::OnUnstickFromWallEvent, &BlackZiroveBackground::EndSlow);
    listen(BlackZirovePlayerDeathManager::OnPlayerDeadEvent, &BlackZiroveBackground::StartStop);
    listen(BlackZirovePlayerDeathManager::OnPlayerStopDeadEvent, &BlackZiroveBackground::EndStop);
    // The defeat has no matching end among these listeners, so its stop request is not taken back
    // here.
    listen(BlackZiroveBoss::OnDefeatedEvent, &BlackZiroveBackground::StartStop);
    engine::Handle<BlackZiroveBackground> self(this);
    meteorFlashToken = BlackZiroveMeteorFlash::OnFlashEvent.Add([self](bool flashing) {
        if (BlackZiroveBackground* b = self.Get()) b->OnMeteorFlash(flashing);
    });
}

void BlackZiroveBackground::OnDisable()
{
    for (const Listener& l : listeners) l.list->RemoveListener(l.token);
    listeners.clear();
    if (meteorFlashToken != 0) BlackZiroveMeteorFlash::OnFlashEvent.RemoveListener(meteorFlashToken);
    meteorFlashToken = 0;
}

void BlackZiroveBackground::StartSlow()
{
    if (!slowDownRequests.IsRequested()) engine::Log::Info("black zirove background: slowed to 0.3 of its speed");
    slowDownRequests.Request();
    // Targets are worked out from the defaults, not from the current targets, so overlapping
    // slowdowns do not multiply: 600 becomes 180 and 420 becomes 126 however many are active. Step
    // eases the real speeds towards them.
    targetForegroundSpeed = defaultForegroundSpeed * kSlowProportion;
    targetBackgroundSpeed = defaultBackgroundSpeed * kSlowProportion;
}

void BlackZiroveBackground::EndSlow()
{
    slowDownRequests.Unrequest();
    // Another cause may still want the slowdown, for example a stuck drill after a cling has
    // ended; the speed returns only with the last request.
    if (slowDownRequests.IsRequested()) return;
    // Back to full speed at once, not eased.
    engine::Log::Info("black zirove background: back to full speed");
    targetForegroundSpeed = ForegroundSpeed = defaultForegroundSpeed;
    targetBackgroundSpeed = BackgroundSpeed = defaultBackgroundSpeed;
}

// Stopping leaves the target speeds alone; Step puts zero in their place while a request stands.
// When it ends, the scroll eases back to whatever target holds then, slowed or full.
void BlackZiroveBackground::StartStop() { stopRequests.Request(); }
void BlackZiroveBackground::EndStop() { stopRequests.Unrequest(); }

void BlackZiroveBackground::Step()
{
    const bool stopped = stopRequests.IsRequested();
    const float ease = stopped ? kScrollEaseWhileStopped : kScrollEase;
    // Each step closes a fixed share of the gap. Stopping from 600 gives 552, then about 508;
    // slowing from 600 towards 180 gives 579 first. The share is per step and not scaled by time,
    // so a different fixed step length would change how quickly the scroll settles.
    ForegroundSpeed += ((stopped ? 0.0f : targetForegroundSpeed) - ForegroundSpeed) * ease;
    BackgroundSpeed += ((stopped ? 0.0f : targetBackgroundSpeed) - BackgroundSpeed) * ease;
    for (ScrollingGroup& g : scrollingGroups) {
        // The empty check also protects the front and back reads below.
        if (g.renderersToMove.empty() || g.height <= 0.0f) continue;
        const float d = GetSpeedFromEnum(g.speed) * ScrollStepLength();
        g.runningTotal += d;
        for (const auto& r : g.renderersToMove) {
            if (engine::SceneObject* o = r.Get()) {
                const engine::Vec3 p = o->LocalPosition();
                o->SetLocalPosition(engine::Vec3{p.x, p.y - d, p.z});
            }
        }
        // At most one strip is moved up per step, so a step's distance has to stay below the strip
        // height for the loop to keep pace.
        if (g.runningTotal > g.height) {
            engine::SceneObject* lowest = g.renderersToMove.back().Get();
            engine::SceneObject* highest = g.renderersToMove.front().Get();
            // A group with a single strip has nothing to stack it on, so that strip is not lifted
            // back.
            if (lowest && highest && lowest != highest) {
                const engine::Vec3 top = highest->LocalPosition();
                // Placed from the highest strip's position after this step's movement, so the
                // spacing stays exactly one height and the overshoot needs no correction.
                lowest->SetLocalPosition(engine::Vec3{top.x, top.y + g.height, top.z});
                // Rotating through reverse iterators brings the last entry to the front: A B C D
                // becomes D A B C. The highest-first order is kept without sorting again.
                std::rotate(g.renderersToMove.rbegin(), g.renderersToMove.rbegin() + 1, g.renderersToMove.rend());
                // A new picture is drawn just as the strip jumps from the bottom to the top.
                if (g.randomSprite && !g.sprites.empty()) SetRandomSprite(*lowest, g.sprites, g.flippable);
            }
            // Subtracted, not reset, so the overshoot counts towards the next turn: a total of 70
            // with a height of 64 leaves 6.
            g.runningTotal -= g.height;
        }
    }
}

// ---- player death manager ----

void BlackZirovePlayerDeathManager::OnAwake()
{
    // Init calls this as well, so the floor is made once whichever of the two runs first.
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
    // The hero is read through a handle; once he is gone he counts as neither dead nor reviving,
    // and the next step ends a running death state.
    isDeadOrReviving = [hero] {
        const Player* p = hero.Get();
        if (!p) return false;
        const PlayerReviveEffects* revive = p->ReviveEffects();
        // The revive sequence counts as still down, so the floor stays in place after he stops
        // being dead until the sequence has finished.
        return p->IsDead() || (revive && revive->IsSequenceRunning());
    };
    isDeadAndWontRevive = [hero] {
        const Player* p = hero.Get();
        return p && p->IsDeadAndWontRevive();
    };
    const float leftX = level ? level->GetObject().Position().x : 0.0f;
    // The level's width is counted in tiles of 16 units and measured from its object's x, taken as
    // the left edge. A width of 32 tiles at x = 100 gives 512 units centred on 356.
    const float width = level ? static_cast<float>(level->m_Width) * 16.0f : 512.0f;
    GetObject().SetPosition(engine::Vec3{leftX + width * 0.5f, camBottomY, 0.0f});
    if (engine::SceneObject* floor = solidFloor.Get()) {
        if (auto* box = floor->GetComponent<engine::BoxCollider>()) {
            // Its top is the screen's foot when the fight starts.
            box->SetSize({width, kFloorHeight});
            // Shifting the box down by half its height puts its top edge at the object's y. With
            // camBottomY at 100, the floor fills -700 to 100.
            box->SetOffset({0.0f, -kFloorHeight * 0.5f});
        }
    }
}

void BlackZirovePlayerDeathManager::OnEnable()
{
    // A separate flag guards the pair of subscriptions, so a repeated enable cannot overwrite the
    // tokens needed to remove them.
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
    // Before Init both functions are empty and read as false. The ordinary death is handled first,
    // so on a step where both turn true the floor is raised before the final death is announced.
    SetPlayerDead(isDeadOrReviving && isDeadOrReviving());
    SetPlayerDeadAndWontRevive(isDeadAndWontRevive && isDeadAndWontRevive());
}

void BlackZirovePlayerDeathManager::SetPlayerDead(bool dead)
{
    // Step calls this every time, so only a change may pass; otherwise the events would fire on
    // each step and listeners would pile up requests.
    if (dead == playerDead) return;
    // Stored before the event goes out, so a listener that asks PlayerDead gets the new answer.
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
    // Only the change from false to true is announced; falling back is silent but allows a later
    // announcement.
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
    // Without a stage nothing is cleared, and the rest of the death handling goes on.
    if (StageController* stage = StageController::Instance()) {
        stage->CallDestroyElementEvent(DestroyMeEvents::DESTROY_EVENT_TYPE::PLAYER_RELIC);
        stage->CallDestroyElementEvent(DestroyMeEvents::DESTROY_EVENT_TYPE::PLAYER_BUFF);
    }
}

// ---- embers ----

void BlackZiroveZirovemareEmberParticleSpawner::Init(BlackZiroveBackground* bg)
{
    // The first call decides the background; later ones are ignored, even with a different one.
    if (init) return;
    init = true;
    background = bg;
    if (const CameraController* camera = CameraController::Instance()) halfWidth = camera->WIDTH;
}

// The count is of rendered frames while this runs on fixed steps, so several steps within one
// frame see the same number.
void BlackZiroveZirovemareEmberParticleSpawner::OnFixedUpdate() { Step(engine::Time::FrameCount()); }

engine::SceneObject* BlackZiroveZirovemareEmberParticleSpawner::Step(uint64_t frame)
{
    // Frames 0, 7, 14 and so on make an ember.
    if (!init || frame % kEveryFrames != 0) return nullptr;
    const engine::Vec3 at = GetObject().Position();
    // Maps a draw from 0 to 1 onto the full width around the spawner: with a half width of 192, a
    // draw of 0.75 gives 0.5 and lands 96 to the right.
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
            // The ember may outlast the background; it then goes on at the default speed.
            return b ? b->ForegroundSpeed : BlackZiroveBackground::defaultForegroundSpeed;
        });
    }
    return ember;
}

// ---- templates ----

namespace {

// The shaft's stand-in strips: the far walls scroll slower than the near ones. Each strip is
// stacked by its pictures' height and picks one of three weighted looks as it comes round; the
// near strips carry masks for the meteor flash.
struct ShaftStripDesc {
    const char* name;
    BlackZiroveBackground::SPEED speed;
    float x;
    // The height here becomes the group's stacking height, through the picture built from it.
    engine::Vec2 size;
    // One colour per look, in the same order as kShaftStripWeights.
    engine::Color colours[3];
    int order;
    bool masked;
};
// The sorting orders put the far walls, at -49, above the backdrop at -50 and below the near walls
// at -48.
const ShaftStripDesc kShaftStrips[] = {
    {"black zirove far wall left", BlackZiroveBackground::SPEED::BACKGROUND, -150.0f, {36.0f, 48.0f},
     {{0.16f, 0.1f, 0.12f, 1.0f}, {0.2f, 0.12f, 0.13f, 1.0f}, {0.12f, 0.08f, 0.1f, 1.0f}}, -49, false},
    {"black zirove far wall right", BlackZiroveBackground::SPEED::BACKGROUND, 150.0f, {36.0f, 48.0f},
     {{0.16f, 0.1f, 0.12f, 1.0f}, {0.2f, 0.12f, 0.13f, 1.0f}, {0.12f, 0.08f, 0.1f, 1.0f}}, -49, false},
    {"black zirove near wall left", BlackZiroveBackground::SPEED::FOREGROUND, -176.0f, {32.0f, 64.0f},
     {{0.24f, 0.14f, 0.12f, 1.0f}, {0.3f, 0.17f, 0.13f, 1.0f}, {0.19f, 0.11f, 0.1f, 1.0f}}, -48, true},
    {"black zirove near wall right", BlackZiroveBackground::SPEED::FOREGROUND, 176.0f, {32.0f, 64.0f},
     {{0.24f, 0.14f, 0.12f, 1.0f}, {0.3f, 0.17f, 0.13f, 1.0f}, {0.19f, 0.11f, 0.1f, 1.0f}}, -48, true},
};
// They add up to 10, so the looks come up in about half, three tenths and a fifth of the draws.
constexpr int kShaftStripWeights[3] = {5, 3, 2};
constexpr float kShaftHeight = 270.0f;

engine::SpritePtr ShaftStripSprite(const ShaftStripDesc& s, int look)
{
    engine::PlaceholderDesc art;
    art.width = static_cast<int>(s.size.x);
    art.height = static_cast<int>(s.size.y);
    art.hasColor = true;
    // The look must be 0 to 2, as it indexes the three colours directly.
    art.color = s.colours[look];
    art.shape = look == 0 ? engine::PlaceholderShape::BLOCK : look == 1 ? engine::PlaceholderShape::ROCK : engine::PlaceholderShape::BOX;
    // The look's number is part of the name, so a strip's three pictures are requested under
    // different names.
    return engine::SpriteLibrary::Get(std::string(s.name) + " " + std::to_string(look), art);
}

void BuildShaftBackground(engine::SceneObject& root, const engine::Value&)
{
    BossParts::Picture(root, "black zirove background", {384.0f, kShaftHeight}, {0.1f, 0.06f, 0.08f, 1.0f}, "Background", -50);
    BlackZiroveBackground& bg = root.AddComponent<BlackZiroveBackground>();
    for (const ShaftStripDesc& s : kShaftStrips) {
        BlackZiroveBackground::ScrollingGroup g;
        g.speed = s.speed;
        g.randomSprite = true;
        g.flippable = true;
        for (int look = 0; look < 3; ++look) g.sprites.push_back({ShaftStripSprite(s, look), kShaftStripWeights[look]});
        // Enough copies to cover the view and one strip beyond each end.
        g.duplicates = static_cast<int>(kShaftHeight / s.size.y) + 2;
        engine::SceneObject& strip = root.CreateChild(s.name);
        strip.SetLocalPosition(engine::Vec3{s.x, 0.0f, 0.0f});
        engine::SpriteRenderer& look = strip.AddComponent<engine::SpriteRenderer>();
        look.SetSprite(g.sprites.front().sprite);
        look.SetSortingLayerName("Background");
        look.SetSortingOrder(s.order);
        // BuildGroups gives each copy a mask when the first strip has one, so setting it here is
        // enough for the whole stack.
        if (s.masked) strip.AddComponent<engine::SpriteMask>().SetSprite(g.sprites.front().sprite);
        g.renderer = &strip;
        bg.scrollingGroups.push_back(std::move(g));
    }
    // Called by hand because the component was added before its groups existed. It has to come
    // after the loop: once built, groups added later would not be stacked.
    bg.BuildGroups();
}

void BuildShaftSmoke(engine::SceneObject& root, const engine::Value&)
{
    BlackZiroveSmoke& smoke = root.AddComponent<BlackZiroveSmoke>();
    smoke.backSmoke = &BossParts::Picture(root, "black_zirove_smoke", {512.0f, 24.0f}, {0.3f, 0.3f, 0.3f, 0.6f}, "Effects", 35);
}

// The manager still needs Init from whoever creates it; until then its checks are empty and it
// reports a living hero.
void BuildShaftDeathManager(engine::SceneObject& root, const engine::Value&) { root.AddComponent<BlackZirovePlayerDeathManager>(); }

} // namespace

void BlackZiroveSceneryParts::RegisterTemplates()
{
    engine::Templates::Register(std::string(BlackZiroveBackground::kTemplate), BuildShaftBackground);
    engine::Templates::Register(std::string(BlackZirovePlayerDeathManager::kTemplate), BuildShaftDeathManager);
    engine::Templates::Register(std::string(BlackZiroveSmoke::kTemplate), BuildShaftSmoke);
}
