// "Test_boss": a spore-theme boss without moves, for trying the boss room and its defeat. Its intro
// is over once the room's dialogue is; values from data/templates/Test_boss.json.
#include "bosses/framework/TestBoss.hpp"

#include "bosses/framework/Boss.hpp"
#include "bosses/framework/BossParts.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"

namespace {

void BuildTestBoss(engine::SceneObject& root, const engine::Value& v)
{
    Enemy& enemy = EnemyTemplateParts::Build(root, v, TestBoss::kTemplate, "TEST_BOSS", {{"shroom goon idle", "idle"}}, true);
    BossParts::MakeBoss(enemy);
    BossRoomEvents& room = root.AddComponent<BossRoomEvents>();
    room.m_BossID = BossId::BOSS::SPORE_ZIROVE;
    room.m_DeathPrefab = v["deathPrefab"].AsString("");
    room.m_BackgroundTemplate = v["background"].AsString("");
    room.m_PreDialogueDelaySeconds = v["preDialogueDelaySeconds"].AsFloat(room.m_PreDialogueDelaySeconds);
    Boss& boss = root.AddComponent<Boss>();
    boss.m_Enemy = &enemy;
    boss.m_BossRoomEvents = &room;
    // The bindings a boss's own component would have in its room data.
    BossRoomEvents* roomPtr = &room;
    Enemy* enemyPtr = &enemy;
    room.m_DialogueEndEvent.Add(room, [roomPtr, enemyPtr] {
        roomPtr->OnBossIntroEnded(enemyPtr);
        roomPtr->OnBossIntroStopOverridingPauseInput();
    });
    // The defeat's display copy stands in for the beaten boss: its own pictures go.
    engine::SceneObject* rootPtr = &root;
    enemy.m_DieEvent.Add([roomPtr, rootPtr](Enemy::DeathData* data) {
        roomPtr->OnDeath(data);
        for (engine::SpriteRenderer* picture : rootPtr->GetComponentsInChildren<engine::SpriteRenderer>()) picture->SetEnabled(false);
    });
}

} // namespace

void TestBoss::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildTestBoss); }
