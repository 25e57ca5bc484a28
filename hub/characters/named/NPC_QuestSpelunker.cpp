/*
 * Runs the spelunker's two roles in a run: offering a bet and paying it out. The name of the
 * condition that created him becomes spelunkerStage, which decides whether a strike opens the shop
 * and how his bubble is placed. The bet is read from RunHistory, which ties the payout rooms to
 * it. When the reward dialogue starts to close, the reward is chosen and the bet cleared; a frame
 * of the "reward_pull" animation then starts SpawnReward, a coroutine that works through the list
 * RewardPlan builds. The reward must therefore be stored before that frame is reached.
 */
#include "hub/characters/named/NPC_QuestSpelunker.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "hub/HubVendorLinks.hpp"
#include "hub/characters/NPC.hpp"
#include "items/Inventory.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "player/hero/Player.hpp"
#include "save/RunHistory.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using Bet = RunHistory::INT::ID;

// The two rewards.
constexpr NPC_QuestSpelunker::Reward kSmallReward{500, 1, 3, 0, 0, 0};
// The values follow the order of Reward's fields: 1500 gems, 2 buffs, 3 foods, 1 egg, 1 key and 1
// health upgrade.
constexpr NPC_QuestSpelunker::Reward kLargeReward{1500, 2, 3, 1, 1, 1};
constexpr int kLargeGemsFrom = 1000;   // above 999 gems come out in big batches
constexpr int kBigBatchMin = 30, kBigBatchEnd = 60, kSmallBatchMin = 10, kSmallBatchEnd = 30;
// The pauses of the throw, in seconds.
constexpr float kGemBatchWait = 0.07f, kBuffWait = 0.15f, kFoodWait = 0.15f, kEggWait = 0.2f, kKeyWait = 0.2f,
                kHealthWait = 0.25f;
// Where the pickups start: over his head, spread along x.
constexpr float kRewardHeight = 200.0f, kSpreadLeft = -188.0f, kSpreadRight = 132.0f;
constexpr int kCollectDelaySteps = 5;
constexpr int kRewardFoodIndex = 2;
// His places in the run rooms, in the room's space, and his bubble's.
constexpr engine::Vec2 kShopPlace{293.0f, -336.0f}, kShopBubble{-8.0f, 112.0f};
constexpr engine::Vec2 kDecisionRoomPlace{293.0f, -273.0f}, kPreBossPlace{293.0f, -240.0f}, kRewardBubble{-4.0f, 68.0f};
// Frames of "reward_pull": the pickups start one frame before the camera shakes.
constexpr int kSpawnRewardFrame = 12, kShakeFrame = 13;
constexpr int kRewardStage = 2;
// The camera looks a little higher while his shop is open, and lower once it closes.
constexpr float kShopCameraYOffset = 38.0f, kClosedCameraYOffset = -20.0f;

Quests::Quest* LockedCapsule() { return Quests::QuestCatalogue::Find(Quests::QuestId::LOCKED_CAPSULE); }

int CurrentBet()
{
    const RunHistory* run = RunHistory::Current();
    // No run reads as bet 0, which meets neither of the reward conditions below.
    return run ? run->GetInt(Bet::SPELUNKER_BET) : 0;
}
} // namespace

NPC_QuestSpelunker::Reward NPC_QuestSpelunker::RewardForBet(int bet) { return bet == 1 ? kSmallReward : kLargeReward; }

std::vector<NPC_QuestSpelunker::RewardStep> NPC_QuestSpelunker::RewardPlan(const Reward& r)
{
    std::vector<RewardStep> plan;
    // Batches are drawn until their sum is exactly r.gems, the last one cut to what is left: with
    // 480 of 500 thrown, a draw of 25 becomes 20. With no gems the loop adds nothing.
    for (int thrown = 0; thrown < r.gems;) {
        // The batch size goes by the whole amount, not the remainder, so 1500 gems keep drawing
        // big batches to the end.
        const bool big = r.gems >= kLargeGemsFrom;
        const int batch = std::min(big ? engine::Random::Range(kBigBatchMin, kBigBatchEnd) : engine::Random::Range(kSmallBatchMin, kSmallBatchEnd),
                                   r.gems - thrown);
        plan.emplace_back(Drop{DROP::GEMS, batch});
        plan.emplace_back(Wait{kGemBatchWait});
        thrown += batch;
    }
    const struct {
        int count;
        float wait;
        DROP kind;
    } groups[] = {{r.buffs, kBuffWait, DROP::BUFF}, {r.foods, kFoodWait, DROP::FOOD}, {r.eggs, kEggWait, DROP::EGG},
                  {r.keys, kKeyWait, DROP::KEY}, {r.healthUpgrades, kHealthWait, DROP::HEALTH}};
    for (const auto& g : groups) {
        // An empty group adds no pause either. After its gems the small reward goes on with 0.15
        // s, one buff, 0.15 s and three foods, then ends.
        if (g.count < 1) continue;
        plan.emplace_back(Wait{g.wait});
        plan.emplace_back(Drop{g.kind, g.count});
    }
    return plan;
}

std::vector<AppearInRunCondition> NPC_QuestSpelunker::AppearConditions(Level& level)
{
    const engine::Handle<Level> room(&level);
    AppearInRunCondition shop;
    // OnCreateDynamically compares this name to choose his setup, so the names here and there must
    // stay the same constants.
    shop.conditionName = std::string(APPEAR_AS_SHOP);
    shop.onceOnly = true;
    shop.disappearAboveScreen = true;
    shop.appearCondition = [room] {
        const LevelGenerator* generator = LevelGenerator::Current();
        const Level* l = room.Get();
        // Three things must agree: the generator's flag, level index 0, and a room name containing
        // "start".
        return generator && generator->SpelunkerShouldAppearOnLandingPlatform && l && l->m_LevelIndex == 0 &&
               l->LevelName().find("start") != std::string::npos;
    };
    AppearInRunCondition decisionRoom;
    decisionRoom.conditionName = std::string(APPEAR_FOR_REWARD_DECISION_ROOM);
    decisionRoom.appearCondition = [room] {
        const Level* l = room.Get();
        // The reward waits elsewhere when the snow globe takes the decision room.
        const SnowGlobeSequencePlayer* snowGlobe = SnowGlobeSequencePlayer::Instance();
        // Only bet 1 is paid here, and only on stage 2. Bets of 2 or more fall to the pre-boss
        // condition, so one bet value never meets both.
        return CurrentBet() == 1 && l && l->m_SpecialType == SpecialRoomType::DECISION_ROOM && StageController::Stage == kRewardStage &&
               !(snowGlobe && snowGlobe->DecisionRoomWillHaveSnowGlobe());
    };
    AppearInRunCondition preBoss;
    preBoss.conditionName = std::string(APPEAR_FOR_REWARD_PRE_BOSS);
    preBoss.appearCondition = [room] {
        const Level* l = room.Get();
        // The pre-boss room is recognised by its name alone; the stage number plays no part.
        return CurrentBet() >= 2 && l && l->LevelName().find("boss_connect") != std::string::npos;
    };
    return {shop, decisionRoom, preBoss};
}

void NPC_QuestSpelunker::OnInit()
{
    if (!m_Npc) m_Npc = GetObject().GetComponent<NPC>();
}

void NPC_QuestSpelunker::OnStart()
{
    if (!m_Npc) m_Npc = GetObject().GetComponent<NPC>();
    Animated* anim = m_Npc ? m_Npc->m_Animated : nullptr;
    if (!anim) return;
    const engine::Handle<NPC_QuestSpelunker> self(this);
    anim->SetAnimFrameDelegate("reward_pull", kSpawnRewardFrame, [self] {
        // The routine is started on the resolved component, and it reads the reward stored when
        // the dialogue began to close.
        if (NPC_QuestSpelunker* spelunker = self.Get()) spelunker->StartRoutine(spelunker->SpawnReward());
    });
    anim->SetAnimFrameDelegate("reward_pull", kShakeFrame, [] {
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(4.0f, 8.0f, 1.3f, 0.82f, 1.0f, false, true);
    });
}

void NPC_QuestSpelunker::OnUpdate()
{
    // The pre-boss payout is left out here: there the bubble stays where creation or the end of
    // "reward_pull" puts it.
    if (spelunkerStage != APPEAR_FOR_REWARD_DECISION_ROOM || !m_Npc) return;
    InfoBubble* bubble = m_Npc->m_InfoBubble.Get();
    if (!bubble) return;
    // The comparison acts as an exclusive or, so paying out swaps the side. Facing right, the
    // bubble sits at x 4 before the reward and at -4 after it; facing left it is the reverse.
    const bool right = (m_Npc->Facing() > 0.0f) != m_RewardHasBeenCollected;
    bubble->GetObject().SetLocalPosition(engine::Vec3{right ? -kRewardBubble.x : kRewardBubble.x, kRewardBubble.y, 0.0f});
}

void NPC_QuestSpelunker::OnDisable()
{
    if (CameraController* camera = CameraController::Instance()) camera->ResetCenterYOffset();
}

void NPC_QuestSpelunker::OnCreateDynamically(Level&, const AppearInRunCondition& condition)
{
    if (!m_Npc) m_Npc = GetObject().GetComponent<NPC>();
    const std::string& name = condition.conditionName;
    InfoBubble* bubble = m_Npc ? m_Npc->m_InfoBubble.Get() : nullptr;
    auto place = [this, bubble](engine::Vec2 at, engine::Vec2 bubbleAt) {
        // Only x and y are set, in the parent's space; his own depth is kept so that the move does
        // not change it.
        const float z = GetObject().LocalPosition().z;
        GetObject().SetLocalPosition(engine::Vec3{at.x, at.y, z});
        if (bubble) bubble->GetObject().SetLocalPosition(engine::Vec3{bubbleAt.x, bubbleAt.y, 0.0f});
        if (m_Npc) m_Npc->m_CustomAnimControl = true;
    };
    auto show = [](engine::Handle<engine::SceneObject>& o, bool shown) {
        if (engine::SceneObject* object = o.Get()) object->SetActive(shown);
    };
    if (name == APPEAR_AS_SHOP) {
        show(AppearAsShopObject, true);
        show(ChallengeRewardObject, false);
        place(kShopPlace, kShopBubble);
    } else if (name == APPEAR_FOR_REWARD_DECISION_ROOM || name == APPEAR_FOR_REWARD_PRE_BOSS) {
        if (m_Npc) m_Npc->Flip(false, true);
        show(AppearAsShopObject, false);
        show(ChallengeRewardObject, true);
        place(name == APPEAR_FOR_REWARD_PRE_BOSS ? kPreBossPlace : kDecisionRoomPlace, kRewardBubble);
        if (m_Npc && m_Npc->m_Animated) m_Npc->m_Animated->PlayAnimation("reward_spin", false);
    } else {
        // An unknown name leaves before spelunkerStage is set, so he takes on neither the shop's
        // nor the payout's behaviour.
        return;
    }
    const Quests::Quest* quest = LockedCapsule();
    if (bubble) {
        // A quest that cannot be found counts as unfinished, so the bubble is marked important
        // then too.
        if (quest && quest->IsComplete()) bubble->StopDoingImportantQuestDialogueBehaviour();
        else bubble->SetDoingImportantQuestDialogueBehaviour();
    }
    spelunkerStage = name;
    engine::Log::Info("spelunker: " + name);
}

void NPC_QuestSpelunker::TieupRidurDacsule()
{
    if (Animated* shop = animatedShop.Get()) shop->PlayAnimation("ridur_capsule_tie_up", false);
    SoundManager::Play("black_zirove_swoosh_1", 0.7f);
    engine::Log::Info("spelunker: the capsule is tied up");
}

// On the landing, until a bet is taken, a strike opens his shop: one bet, free; before his quest is
// done only the first. Afterwards, and where he pays out, he talks as any character.
bool NPC_QuestSpelunker::TakeInteraction()
{
    // Returning false leaves the strike unhandled by this behaviour. That holds for the payout
    // roles, and for the shop once a bet has been accepted.
    if (spelunkerStage != APPEAR_AS_SHOP || m_ChallengeHasBeenAccepted) return false;
    if (m_Npc) m_Npc->SetIsTalking(true);
    if (Player* hero = StageController::CurrentHero()) hero->Flip(hero->GetObject().Position().x > GetObject().Position().x);
    const Quests::Quest* quest = LockedCapsule();
    const bool done = quest && quest->IsComplete();
    auto& open = HubVendorLinks::Get().openSpelunkerShop;
    // The link may be unset or may refuse. The talking state set above is then undone, because no
    // shop will close to clear it, yet the strike still counts as handled.
    if (!open || !open(GetObject(), done ? m_ChallengeIntro : m_QuestChallengeIntro, !done)) {
        if (m_Npc) m_Npc->SetIsTalking(false);
        return true;
    }
    if (CameraController* camera = CameraController::Instance()) camera->SetYOffset(kShopCameraYOffset, false);
    return true;
}

void NPC_QuestSpelunker::OnCloseShop(bool challengeAccepted)
{
    if (m_Npc) m_Npc->SetIsTalking(false);
    // Once true, this stops TakeInteraction from opening the shop again and brings up the repeat
    // dialogue. A refusal keeps it false, so he can be struck again, and the bubble keeps its
    // important state.
    m_ChallengeHasBeenAccepted = challengeAccepted;
    if (CameraController* camera = CameraController::Instance()) camera->SetYOffset(kClosedCameraYOffset, false);
    if (challengeAccepted && m_Npc && m_Npc->m_InfoBubble.Get()) m_Npc->m_InfoBubble->StopDoingImportantQuestDialogueBehaviour();
}

const CharacterDialogue* NPC_QuestSpelunker::GetDialogueOverride()
{
    // An accepted challenge is tested before a collected reward. A flag whose dialogue is unset
    // falls through to the next test, and null means there is no override.
    if (m_ChallengeHasBeenAccepted && m_ChallengeRepeatDialogue) return &*m_ChallengeRepeatDialogue;
    if (m_RewardHasBeenCollected && m_ChallengeRewardRepeat) return &*m_ChallengeRewardRepeat;
    return nullptr;
}

void NPC_QuestSpelunker::OnDialogueStartClosing(const CharacterDialogue& dialogue)
{
    if (dialogue.m_ID != kRewardDialogueId) return;
    // The bet is read before it is cleared below. Read afterwards it would be 0, and RewardForBet
    // would give the large reward for a bet of 1.
    const int bet = CurrentBet();
    if (bet == 1) {
        // Only bet 1 completes the quest; higher bets are paid without touching it.
        if (Quests::Quest* quest = LockedCapsule()) quest->Complete();
    }
    // The reward is kept in a field because SpawnReward starts later, from an animation frame.
    reward = RewardForBet(bet);
    // With the bet back at 0, neither reward condition holds any more, so the same bet does not
    // bring him out to pay twice.
    if (RunHistory* run = RunHistory::Current()) run->SetInt(Bet::SPELUNKER_BET, 0, true);
    engine::Log::Info("spelunker: reward for bet " + std::to_string(bet) + ": " + std::to_string(reward.gems) + " gems");
    InfoBubble* bubble = m_Npc ? m_Npc->m_InfoBubble.Get() : nullptr;
    // The bubble is hidden during the throw and shown again by the delegate at the end of
    // "reward_pull".
    if (bubble) bubble->GetObject().SetActive(false);
    if (Animated* anim = m_Npc ? m_Npc->m_Animated : nullptr) {
        anim->PlayAnimation("reward_toss", false);
        const engine::Handle<NPC_QuestSpelunker> self(this);
        anim->SetEndOfAnimDelegate("reward_pull", [self] {
            NPC_QuestSpelunker* spelunker = self.Get();
            InfoBubble* b = spelunker && spelunker->m_Npc ? spelunker->m_Npc->m_InfoBubble.Get() : nullptr;
            if (!b) return;
            b->StopDoingImportantQuestDialogueBehaviour();
            const bool facingRight = spelunker->m_Npc->Facing() > 0.0f;
            // This is the same side OnUpdate gives once the reward is collected: x -4 when facing
            // right. It is set here as well because OnUpdate does not place the bubble in the
            // pre-boss room.
            b->GetObject().SetLocalPosition(engine::Vec3{facingRight ? kRewardBubble.x : -kRewardBubble.x, kRewardBubble.y, 0.0f});
            b->GetObject().SetActive(true);
        });
    }
    m_RewardHasBeenCollected = true;
}

engine::Routine NPC_QuestSpelunker::SpawnReward()
{
    engine::Log::Info("spelunker: the reward spills out");
    // His position is taken once, so all pickups start from the same height even if he moves
    // during the throw. The base lives in the coroutine's frame, so the lambda below can refer to
    // it across the waits.
    const engine::Vec3 base = GetObject().Position() + engine::Vec3{0.0f, kRewardHeight, 0.0f};
    // Each call draws a new x. From 500 the pickups start between 312 and 632, a spread that
    // reaches further to the left than to the right.
    auto at = [&base] { return base + engine::Vec3{engine::Random::Range(kSpreadLeft, kSpreadRight), 0.0f, 0.0f}; };
    using Dir = PlayerInput::HOR_DIRECTION;
    // The plan is built once, before the first pause, and lasts for the whole loop; changing the
    // reward later does not alter a throw in progress.
    for (const RewardStep& step : RewardPlan(reward)) {
        if (const Wait* wait = std::get_if<Wait>(&step)) {
            co_await engine::WaitSeconds(wait->seconds);
            continue;
        }
        const Drop& drop = std::get<Drop>(step);
        switch (drop.kind) {
        case DROP::GEMS:
            // One call spawns the whole batch, so its gems share a single starting point, while
            // the kinds below draw a new point for each pickup.
            Collectible::SpawnGems(true, drop.amount, at(), Dir::NONE, -250.0f, 250.0f, kCollectDelaySteps, 0, true, 30.0f, 500, false, false);
            break;
        case DROP::BUFF:
            for (int i = 0; i < drop.amount; ++i) {
                // The drawn buff serves only as a test that an unlocked one exists. Without an
                // inventory or such a buff, this pickup is skipped and nothing replaces it.
                const bool any = Inventory::Player1Inventory && Inventory::Player1Inventory->GetRandomBuffFromUnlocked(true);
                if (any) Collectible::SpawnGenericBuff(at(), 180.0f, 280.0f, kCollectDelaySteps, -1, true);
            }
            break;
        case DROP::FOOD:
            for (int i = 0; i < drop.amount; ++i)
                Collectible::SpawnFood(kRewardFoodIndex, at(), Dir::NONE, 180.0f, 280.0f, kCollectDelaySteps, 70.0f, -1, false, false);
            break;
        case DROP::EGG:
            for (int i = 0; i < drop.amount; ++i) Inventory::SpawnEgg("egg", at());
            break;
        case DROP::KEY:
            for (int i = 0; i < drop.amount; ++i) Inventory::SpawnKey("key_metal", at(), true);
            break;
        case DROP::HEALTH:
            for (int i = 0; i < drop.amount; ++i) Collectible::SpawnPermanentHealth(at(), 180.0f, 280.0f, kCollectDelaySteps, -1, true);
            break;
        }
    }
}
