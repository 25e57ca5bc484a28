/*
 * Passes the drill's requests on to the inventory, the blueprint manager, the level and the feat
 * hook. It also holds the two hook tables behind the header's inline answers. Each table is built
 * on the first Get() and then shared, so a hook filled there is the one later answers call.
 */
#include "items/ChaserItemsAnswers.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/Inventory.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "levelgen/Level.hpp"
#include "stage/links/StageFlowLinks.hpp"

void ChaserItemsAnswers::RemoveHeldRelic(std::string_view relic)
{
    if (Inventory* inventory = Inventory::Player1Inventory) inventory->RemoveCurrentRelicWithID(relic);
}

bool ChaserItemsAnswers::IsCastleBlueprintInGame() const { return BlueprintManager::IsBlueprinInGame(BlueprintManager::STATE::FIND_DK); }

void ChaserItemsAnswers::SpawnCastleBlueprint(Level& level, engine::Vec3 at)
{
    engine::SceneObject* made = engine::Templates::TryInstantiate(BlueprintAutoCollect::kTemplateName, at, &level.GetObject());
    // A template without the pickup component counts as missing too, and the object already made
    // from it is destroyed rather than left in the level.
    if (!made || !made->GetComponent<BlueprintAutoCollect>()) {
        engine::Log::Error("chasing drill: no \"" + std::string(BlueprintAutoCollect::kTemplateName) + "\" template for the castle blueprint");
        if (made) engine::Destroy(made);
        return;
    }
    if (Animated* anim = made->GetComponentInChildren<Animated>(); anim && anim->HasAnimation("spawn")) anim->PlayAnimation("spawn", true);
}

void ChaserItemsAnswers::UnlockFeat(std::string_view feat)
{
    // The hook may be unfilled; the feat is then dropped silently.
    const auto& unlock = StageFlowLinks::LevelHooks().unlockFeat;
    if (unlock) unlock(std::string(feat));
}

namespace ChaserQuestLinks {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace ChaserQuestLinks

namespace ChaserChallengeLinks {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace ChaserChallengeLinks
