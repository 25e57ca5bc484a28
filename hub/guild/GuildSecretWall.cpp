#include "hub/guild/GuildSecretWall.hpp"

#include "engine/core/Random.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {
constexpr float kWallShakeX = 10.0f;
constexpr float kWallShakeDecay = 0.96f;
} // namespace

void GuildSecretWall::Break()
{
    if (isBroken) return;
    isBroken = true;
    if (Quests::Quest* quest = Quests::QuestCatalogue::Find(Quests::QuestId::BLOW_UP_GUILD_WALL)) quest->Complete();
    GetObject().SetActive(false);
    SoundManager::Play("explode", 0.9f);
    SoundManager::Play("qv_tiltra_banner_flyin", 0.85f);
    if (CameraController* camera = CameraController::Instance())
        camera->ScreenShake(kWallShakeX, 0.0f, 1.3f, kWallShakeDecay, 1.0f, false, true);
    // The debris and dust come with the pooled effects of the wall's art; the wall is gone either way.
}
