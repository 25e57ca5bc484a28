/*
 * Keeps a small number of background pixies in the air. Events refresh the mood, the fixed step
 * waits out a random interval while there is room, and SpawnPixie launches one on a planned
 * flight. The mood is handed over at launch, so pixies already flying keep theirs.
 */
#include "hub/guild/GuildBackgroundPixieManager.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/util/Utilities.hpp"
#include "hub/guild/GuildBackgroundPixie.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

// Half of each draw becomes height. With both anchors at height 0, draws of 80 and -100 and a
// limit of 48, the start is 40 and the end of -50 is pulled up to -8. The limit must not be
// negative, or std::clamp has no valid range.
GuildBackgroundPixieManager::Flight GuildBackgroundPixieManager::PlanFlight(engine::Vec3 from, engine::Vec3 to, float r1, float r2,
                                                                             float maxVerticalMovement)
{
    Flight f;
    const float startY = from.y + r1 * 0.5f;
    const float endY = std::clamp(to.y + r2 * 0.5f, startY - maxVerticalMovement, startY + maxVerticalMovement);
    f.start = engine::Vec3{from.x, startY, from.z};
    f.target = engine::Vec3{to.x, endY, to.z};
    f.direction = (f.target - f.start).Normalized();
    return f;
}

void GuildBackgroundPixieManager::OnEventInvoked()
{
    const Quests::Quest* tale = Quests::QuestCatalogue::Find(Quests::QuestId::THE_TALE_OF_VEDUZEV);
    isPanicked = tale && tale->IsStage(kPanicStage);
}

void GuildBackgroundPixieManager::OnFixedUpdate()
{
    if (numPixiesActive >= (isPanicked ? panickedMaxPixies : maxPixies)) return;
    // The clock stands still while the limit is reached, so waiting counts only when another pixie
    // may fly. The next time is set before spawning, so a failed spawn also waits.
    timerSeconds += static_cast<float>(engine::Time::FixedDeltaTime());
    if (timerSeconds < nextPixieSpawnTimeSeconds) return;
    // Cosmetic: the system generator.
    nextPixieSpawnTimeSeconds = timerSeconds + (isPanicked ? Utilities::srand(panickedSpawnIntervalMinSeconds, panickedSpawnIntervalMaxSeconds)
                                                           : Utilities::srand(spawnIntervalMinSeconds, spawnIntervalMaxSeconds));
    SpawnPixie();
}

void GuildBackgroundPixieManager::SpawnPixie()
{
    engine::SceneObject* left = anchorLeft.Get();
    engine::SceneObject* right = anchorRight.Get();
    if (!left || !right) return;
    engine::SceneObject* made = engine::Templates::TryInstantiate(guildBackgroundPixieTemplate, {}, pixieParent.Get());
    GuildBackgroundPixie* pixie = made ? made->GetComponent<GuildBackgroundPixie>() : nullptr;
    if (!pixie) {
        if (made) engine::Destroy(made);
        if (!warnedNoTemplate) engine::Log::Error("guild: pixie template \"" + guildBackgroundPixieTemplate + "\" makes no pixie; none fly");
        warnedNoTemplate = true;
        return;
    }
    const bool leftToRight = Utilities::srand(0, 2) == 0;
    const engine::SceneObject& from = leftToRight ? *left : *right;
    const engine::SceneObject& to = leftToRight ? *right : *left;
    const float r1 = Utilities::srand(-spawnRangeY, spawnRangeY);
    const float r2 = Utilities::srand(-spawnRangeY, spawnRangeY);
    const Flight f = PlanFlight(from.Position(), to.Position(), r1, r2, maxVerticalMovement);
    // A handle, because a pixie can report its removal after the manager is gone.
    const engine::Handle<GuildBackgroundPixieManager> self(this);
    ++numPixiesActive;
    pixie->Init(isPanicked, [self] {
        if (GuildBackgroundPixieManager* m = self.Get()) --m->numPixiesActive;
    }, f.direction, f.start, f.target);
}
