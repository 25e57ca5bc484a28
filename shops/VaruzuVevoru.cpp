/*
 * Runs a shopkeeper who opens his shop when struck and, in the maze crypt, gives a reward and asks
 * about the way out instead. OnHit chooses between those paths and, outside the crypt
 * conversation, passes the strike on to Block. A moving projectile starts his look clip, and a
 * strike during that clip counts as landed and brings a single discount. In the crypt, dialogue
 * lines drive his and his brother's clips, while the yes or no is kept in m_ExitChoiceWasYes until
 * a closing handler acts on it. The builders at the end make the objects and fill the pointers
 * that OnStart and the handlers use.
 */
#include "shops/VaruzuVevoru.hpp"

#include <optional>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/Projectile.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "engine/core/Random.hpp"
#include "items/Inventory.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopCatalogue.hpp"
#include "shops/ShopUI_new.hpp"
#include "shops/ShopWorld.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "story/dialogue/CharacterDialogue.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "stage/maze/MazeManager.hpp"
#include "engine/loc/Localization.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/TileGrid.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
constexpr std::string_view kMoveShopGraveKey = "varuzu vevoru grave";
// Compared with a strict greater-than, so stones appear from a saved count of 3 upwards. OnStart
// changes the farewell at the same point: 2 still gives kOutroFindGrave and no stones, 3 gives
// kOutroMoreItems and stones.
constexpr int kMoveShopGraveAbove = 2;
constexpr float kMoveShopVolume = 0.7f;
constexpr float kTinkVolume = 0.4f;
// The margin is negative, so a hero standing level with him still gets the high block. With his y
// at 100 the limit is 90: a hero at 91 is blocked high, one at 90 or lower is blocked mid.
constexpr float kHighBlockAbove = -10.0f;   // the hero's y above his y - 10 gets the high block
constexpr int kMoveShopEditorTile = 16;
constexpr int kRowsAbove = 2;
constexpr int kFirstStoneMin = 3, kFirstStoneMax = 8;
constexpr int kLaterStoneMin = 6, kLaterStoneMax = 12;
constexpr bool kUseCogOnStringCap = false;
constexpr float kCogOnStringCap = 200.0f;
constexpr int kAllItems = -1;
// Compared with the squared length of the velocity, which saves a square root; it stands for a
// speed of 0.1.
constexpr float kStillSpeedSquared = 0.01f;

constexpr std::string_view kLook = "look";
constexpr std::string_view kBlockHigh = "block high";
constexpr std::string_view kBlockMid = "block mid";
constexpr std::string_view kHitAnim = "hit";
constexpr std::string_view kSleep = "back to sleep";
constexpr std::string_view kSmack = "smack effect";
constexpr std::string_view kTwinkle = "big twinkle";
constexpr std::string_view kGoodbyeSound = "radidi_goodbye";
constexpr std::string_view kTinkSound = "tink";
// Both frames must exist in the "back to sleep" clip, so that clip needs at least 29 frames; the
// template builds it with 30.
constexpr int kGoodbyeFrame = 10, kTinkFrame = 28;
// The crypt.
constexpr std::string_view kStand = "stand";
constexpr std::string_view kShock = "shock", kShockToStand = "shock to stand";
// The leading space in kFlip is part of the clip name: "idle" + " flip" must give exactly the
// "idle flip" that BuildBrother registers, and TurnBrotherTowardsPlayer erases the same piece
// again.
constexpr std::string_view kBrotherHop = "hop", kBrotherIdle = "idle", kFlip = " flip";
constexpr std::string_view kHopSound = "player_buff_feather_jump";
constexpr float kHopVolume = 0.6f;
constexpr int kHopSoundFrame = 1;
constexpr std::string_view kSurpriseSound = "ridur_soldier_surprise";
constexpr std::string_view kLineHop = "VARUZU_VEVORU_CRYPT_COMPLETE_LINE_3";
constexpr std::string_view kLineIdle = "VARUZU_VEVORU_CRYPT_COMPLETE_LINE_4";
constexpr std::string_view kLineShock = "VARUZU_VEVORU_CRYPT_COMPLETE_LINE_5";
constexpr std::string_view kLineSettle = "VARUZU_VEVORU_CRYPT_COMPLETE_LINE_6";
constexpr float kCryptDetectX = 26.0f, kCryptDetectY = -29.0f, kCryptBubbleX = -5.0f;
constexpr engine::Vec2 kCryptBoxRange{96.0f, 48.0f};

Quests::Quest* PathOfTheDead() { return Quests::QuestCatalogue::Find(Quests::QuestId::PATH_OF_THE_DEAD); }

// A crypt dialogue whose way-out line is a yes or no heard by onAnswer.
CharacterDialogue CryptQuestion(std::string_view firstLine, std::string_view choiceLine, CharacterDialogue::ChoiceCallback onAnswer)
{
    // Builds the whole dialogue from its first line, then turns one later line into the question
    // by giving it the OK/back prompt and a choice event. If no line matches, an error is logged
    // and the dialogue is returned as it is, so it can still be spoken but onAnswer is never
    // called.
    CharacterDialogue dialogue = DialogueBox::GenerateAuthoredDialogueFromFirstLine(firstLine);
    bool found = false;
    for (CharacterDialogue::LINE& line : dialogue.m_Lines) {
        // Matches on the end of the text, so a term that carries a prefix before choiceLine is
        // still found.
        if (!std::string_view(line.text).ends_with(choiceLine)) continue;
        line.navInfo = CharacterDialogue::NAV_INFO::OK_BACK;
        line.choiceEvent = std::make_shared<CharacterDialogue::MyChoiceEvent>();
        line.choiceEvent->AddListener(std::move(onAnswer));
        found = true;
        // The search has to stop here, since onAnswer has already been moved into this line's
        // event and cannot be given to a second one.
        break;
    }
    if (!found) engine::Log::Error("move master's crypt: '" + std::string(firstLine) + "' has no line '" + std::string(choiceLine) + "'; no way-out question");
    return dialogue;
}

bool MoveShopContains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

void MoveShopEffect(std::string_view name, engine::Vec3 at)
{
    bool pooled = false;
    ObjectPool::CreateIfPooledOrFirst(name, 0, at, nullptr, pooled);
}
} // namespace

void VaruzuVevoru::CreateItemList(const std::vector<UpgradeItem>& catalogue)
{
    // Filters the catalogue down to the moves the hero has, keeping catalogue order. Without an
    // inventory nothing counts as owned, so the stock ends up empty.
    if (!m_Shop) return;
    const Inventory* inventory = IShopWorld::Get().GetInventory();
    std::vector<UpgradeItem> owned;
    for (const UpgradeItem& move : catalogue) {
        if (inventory && inventory->DoesPlayerHavePermItem(move.m_ID)) owned.push_back(move);
    }
    // Without the check for an empty catalogue, 0 owned of 0 would count as owning everything and
    // pick the "all moves" greeting. Sizes are compared before owned is moved away on the next
    // line.
    const bool ownsAll = !catalogue.empty() && owned.size() == catalogue.size();
    m_Shop->m_ItemCatalogue = std::move(owned);
    m_Shop->m_OpeningLineinShop = std::string(ownsAll ? kIntroAllMoves : kIntroMore);
    engine::Log::Info("move shop: " + std::to_string(m_Shop->m_ItemCatalogue.size()) + " of " +
                      std::to_string(catalogue.size()) + " moves for sale");
}

void VaruzuVevoru::OnStart()
{
    if (m_Anim) {
        m_Anim->SetAnimFrameDelegate(kSleep, kGoodbyeFrame, [] { IShopWorld::Get().PlaySound(kGoodbyeSound, kMoveShopVolume); });
        m_Anim->SetAnimFrameDelegate(kSleep, kTinkFrame, [] { IShopWorld::Get().PlaySound(kTinkSound, kTinkVolume); });
    }
    if (m_Shop) {
        // He only sells moves the hero owns; the full list is what he could ever sell.
        std::vector<UpgradeItem> catalogue;
        if (const std::optional<ShopCatalogue> shipped = ShopCatalogue::LoadShipped(kTemplate))
            catalogue = ShopCatalogue::ItemsByID(shipped->itemIds, kTemplate);
        CreateItemList(catalogue);
        m_Shop->m_OutroDialogue = std::string(SaveManager::GetInt(kMoveShopGraveKey, 0) < 3 ? kOutroFindGrave : kOutroMoreItems);
        // The shop keeps this callback, so it holds a handle instead of a bare pointer; if he is
        // gone when the shop closes, Get gives null and nothing happens.
        const engine::Handle<VaruzuVevoru> self(this);
        m_Shop->m_CloseEvent.push_back([self](bool bought) {
            if (VaruzuVevoru* v = self.Get()) v->BackToSleep(bought);
        });
    }
    if (InMazeCrypt()) CreateBrother();
}

bool VaruzuVevoru::InMazeCrypt() const { return IShopWorld::Get().InMazeLevel(); }

// Sets up the crypt scene: places the brother on the side he faces, hands the interaction to the
// bubble and starts listening to dialogue lines. A missing brother template is logged and the rest
// still runs, which is why later code tests Brother() before using him.
void VaruzuVevoru::CreateBrother()
{
    const bool right = IsFacingRight();
    engine::SceneObject* parent = m_Level ? &m_Level->GetObject() : nullptr;
    engine::SceneObject* brother = engine::Templates::TryInstantiate(kBrotherTemplate, {}, parent);
    if (!brother) {
        engine::Log::Error("move master's crypt: no \"" + std::string(kBrotherTemplate) + "\" template; he stands alone");
    } else {
        const engine::Vec3 at = GetObject().Position();
        // The x offset is mirrored with the facing, so the brother lands in front of him or behind
        // him the same way on both sides; the y offset is undone for the picture in BuildBrother.
        brother->SetPosition(engine::Vec3{at.x + (right ? kBrotherOffsetX : -kBrotherOffsetX), at.y + kBrotherOffsetY, at.z});
        engine::Vec3 scale = brother->LocalScale();
        scale.x = right ? 1.0f : -1.0f;
        brother->SetLocalScale(scale);
        if (Animated* anim = brother->GetComponentInChildren<Animated>()) {
            anim->SetAnimFrameDelegate(kBrotherHop, kHopSoundFrame, [] { IShopWorld::Get().PlaySound(kHopSound, kHopVolume); });
        }
        m_Brother = engine::MakeHandle(brother);
    }
    // In the crypt he is talked to, not struck: the bubble takes the hero's swing.
    if (InfoBubble* bubble = m_InfoBubble) {
        bubble->m_UseBoxRange = true;
        bubble->m_BoxSize = kCryptBoxRange;
        bubble->m_OverridePlayerAttack = true;
        bubble->m_DetectionPointOffset = {right ? kCryptDetectX : -kCryptDetectX, kCryptDetectY};
        engine::Vec3 local = bubble->GetObject().LocalPosition();
        local.x = kCryptBubbleX;
        bubble->GetObject().SetLocalPosition(local);
        bubble->SetEnabled(true);
        const Quests::Quest* quest = PathOfTheDead();
        // A quest that cannot be found is treated like an unfinished one, so the bubble gets its
        // important look in both cases. OnClosePathOfTheDeadRewardShop ends it.
        if (!quest || !quest->IsComplete()) bubble->SetDoingImportantQuestDialogueBehaviour();
    }
    if (m_Collider) m_Collider->SetEnabled(false);
    if (m_Anim) m_Anim->PlayAnimation(kStand, true);
    const engine::Handle<VaruzuVevoru> self(this);
    // This event is shared by the dialogue system rather than owned by him, so the token must be
    // kept and given back in OnDestroy.
    m_LineToken = DialogueBox::OnStartLineEvent().Add([self](const std::string& term) {
        if (VaruzuVevoru* v = self.Get()) v->OnCryptLine(term);
    });
    engine::Log::Info(std::string("move master's crypt: he waits with his brother") + (m_Brother.Get() ? "" : " (missing)"));
}

void VaruzuVevoru::OnDestroy()
{
    // A token of 0 means he never subscribed, as is the case outside the crypt. Clearing it
    // afterwards keeps a second call from removing anything.
    if (m_LineToken) DialogueBox::OnStartLineEvent().Remove(m_LineToken);
    m_LineToken = 0;
}

void VaruzuVevoru::OnFixedUpdate()
{
    // The flag is set before the conditions are tested, so the first fixed step is the one chance
    // for stones. If the level is not set by then, or the saved count is still too low, none are
    // placed later in this object's life.
    if (m_HasSpawnedRocks) return;
    m_HasSpawnedRocks = true;
    if (m_Level && !Brother() && SaveManager::GetInt(kMoveShopGraveKey, 0) > kMoveShopGraveAbove) AddRocks(*m_Level);
}

bool VaruzuVevoru::IsFacingRight() const { return GetObject().LocalScale().x > 0.0f; }

// Object cells are twice as large as grid tiles, so column 14, row 3 is looked up at tile (28, 6).
// A missing grid or a position outside it counts as occupied, which makes AddRocks skip the spot.
// The tile must have no terrain, nothing diggable, no object and no STOP_SCREW_PLATFORM flag.
bool VaruzuVevoru::StoneTileFree(const Level& level, int column, int row) const
{
    const TileGrid* grid = level.FrontGrid();
    if (!grid) return false;
    const int x = 2 * column, y = 2 * row;
    if (!grid->IsInside(x, y)) return false;
    const TileGrid::TILE tile = grid->GetTile(x, y);
    return !tile.m_AutoTile && !tile.m_DiggableTile && !tile.m_Go && (tile.m_Properties & TileGrid::STOP_SCREW_PLATFORM) == 0;
}

int VaruzuVevoru::AddRocks(Level& level)
{
    const engine::Vec3 local = GetObject().LocalPosition();
    // Turns his position in the level into editor cells, truncating towards zero. Rows count
    // downwards while y counts upwards: at local (168, -88) he is in column 10, row 5, and the
    // stone row becomes -2 + 5 = 3, two rows above him.
    const int column = static_cast<int>(local.x / kMoveShopEditorTile);
    const int row = -kRowsAbove - static_cast<int>(local.y / kMoveShopEditorTile);
    int placed = 0;
    for (int i = 0; i < kStoneTries; ++i) {
        // The stones are play objects: the run's generator places them, so a seed replays them.
        const int distance = i == 0 ? engine::Random::Range(kFirstStoneMin, kFirstStoneMax)
                                    : engine::Random::Range(kLaterStoneMin, kLaterStoneMax);
        // Stones go on the side he faces, the first one drawn nearer than the rest. From column 10
        // a distance of 4 gives column 14 when he faces right and column 6 when he faces left.
        const int at = IsFacingRight() ? column + distance : column - distance;
        // A blocked spot uses up its try and is not drawn again, so fewer than kStoneTries stones,
        // or none, may be placed.
        if (!StoneTileFree(level, at, row)) continue;
        if (level.CreateObject(kStoneLayer, std::string(kStoneTemplate), at, row, 0, false)) ++placed;
    }
    engine::Log::Info("move shop: " + std::to_string(placed) + " of " + std::to_string(kStoneTries) + " stones placed");
    return placed;
}

// The clip is read first because Block may replace it. While a block clip is playing, a strike is
// parried without opening the shop again. In the crypt the first conversation leads to the reward,
// and later ones on the same visit lead to the question about leaving.
void VaruzuVevoru::OnHit(bool bopping)
{
    const std::string current = m_Anim ? m_Anim->GetCurrentAnimation() : std::string();
    if (!bopping && !MoveShopContains(current, "block")) {
        if (!InMazeCrypt()) {
            if (m_Shop) m_Shop->Hit();
        } else if (m_HasClosedPathOfTheDeadReward) {
            AskPathOfTheDeadExit();
        } else {
            OpenPathOfTheDeadRewardShop();
        }
    }
    // With his brother beside him, an ordinary strike is a way of talking and gets no parry; a bop
    // still does.
    if (!Brother() || bopping) Block(bopping);
}

// Turns the ordinary shop into the reward screen by overwriting its settings just before opening
// it: free items, one pick and no closing without it. If the quest was already complete, the
// dialogue and farewell change, and his stock of owned moves is kept unless it is empty.
void VaruzuVevoru::OpenPathOfTheDeadRewardShop()
{
    if (!m_Shop) return;
    const Quests::Quest* quest = PathOfTheDead();
    const bool again = quest && quest->IsComplete();
    const engine::Handle<VaruzuVevoru> self(this);
    // The farewell asks about the way out; its answer is heard before the screen closes.
    const std::string outro(again ? kCryptAgainOutro : kCryptOutro);
    const std::string choiceLine(again ? kAgainOutroChoiceLine : kOutroChoiceLine);
    m_Shop->m_OutroDialogue.clear();
    m_Shop->m_OutroItemAcceptedDialogue.clear();
    // The farewell is built when it is needed, not now. The closed callback is passed on to the
    // answer dialogue, so the shop finishes after the answer has been stored; false tells it that
    // no farewell was started because he is gone.
    m_Shop->m_GeneratedOutro = [self, outro, choiceLine](std::function<void()> closed) {
        if (!self.Get()) return false;
        CharacterDialogue farewell = CryptQuestion(outro, choiceLine, [self](CharacterDialogue& d, int index, bool accepted) {
            if (VaruzuVevoru* v = self.Get()) v->OnPathOfTheDeadExitChoice(d, index, accepted);
        });
        IShopWorld::Get().StartAnswerDialogue(farewell, [closed](bool) {
            if (closed) closed();
        });
        return true;
    };
    m_Shop->m_FirstEverOpeningDialogue.clear();
    m_Shop->m_ShopkeeperDialogue = std::string(again ? kCryptAgainDialogue : kCryptDialogue);
    m_Shop->m_TotalItemsForSale = kRewardStockSize;
    m_Shop->FreeItems = true;
    m_Shop->ConfirmOption = false;
    m_Shop->PickOneItemOnly = true;
    m_Shop->CanCloseShop = false;
    m_Shop->m_CustomTitle = [self] {
        const VaruzuVevoru* v = self.Get();
        return v ? v->GetShopTitle() : std::string();
    };
    // Close listeners are appended and stay in the list, so binding on every opening would run the
    // reward handler several times for one close. The BackToSleep listener from OnStart is also
    // still there and returns early when the brother is present.
    if (!m_RewardCloseBound) {
        m_RewardCloseBound = true;
        m_Shop->m_CloseEvent.push_back([self](bool) {
            if (VaruzuVevoru* v = self.Get()) v->OnClosePathOfTheDeadRewardShop();
        });
    }
    // A screen that cannot be closed must offer something: with no owned move the reward move stands in.
    if (!again || m_Shop->m_ItemCatalogue.empty()) {
        m_Shop->m_ItemCatalogue = ShopCatalogue::ItemsByID({std::string(kRewardMove)}, kTemplate);
    }
    // On a repeat visit both brothers face the hero; the first time he turns to his brother
    // instead, for the talk between them.
    if (again) {
        TurnTowardsPlayer();
        TurnBrotherTowardsPlayer();
    } else if (const engine::SceneObject* brother = Brother()) {
        FaceDirection(brother->Position().x > GetObject().Position().x);
    }
    engine::Log::Info(std::string("move master's crypt: the reward opens") + (again ? " (again)" : ""));
    m_Shop->Hit();
}

void VaruzuVevoru::AskPathOfTheDeadExit()
{
    const engine::Handle<VaruzuVevoru> self(this);
    CharacterDialogue question = CryptQuestion(kExitChoice, kExitChoiceLine, [self](CharacterDialogue& d, int index, bool accepted) {
        if (VaruzuVevoru* v = self.Get()) v->OnPathOfTheDeadExitChoice(d, index, accepted);
    });
    IShopWorld& world = IShopWorld::Get();
    // The hero is held still for the question; OnClosePathOfTheDeadExitChoice gives control back
    // when the dialogue ends.
    world.SetHeroInputEnabled(false);
    TurnTowardsPlayer();
    TurnBrotherTowardsPlayer();
    engine::Log::Info("move master's crypt: he asks about the way out");
    world.StartAnswerDialogue(question, [self](bool) {
        if (VaruzuVevoru* v = self.Get()) v->OnClosePathOfTheDeadExitChoice();
    });
}

// Runs while the dialogue is still open, so it stores the answer and leaves acting on it to the
// closing handlers. A no cuts the lines after the question, so those are heard after a yes.
void VaruzuVevoru::OnPathOfTheDeadExitChoice(CharacterDialogue& dialogue, int indexLine, bool accepted)
{
    m_ExitChoiceWasYes = accepted;
    if (!accepted) dialogue.CutDialogueAfterLine(indexLine);
}

void VaruzuVevoru::OnClosePathOfTheDeadRewardShop()
{
    IShopWorld& world = IShopWorld::Get();
    // Makes sure the reward move is owned once the screen has closed, whatever was picked there; a
    // hero who already has it is not given it again.
    if (Inventory* inventory = world.GetInventory(); inventory && !inventory->DoesPlayerHavePermItem(kRewardMove)) {
        if (const UpgradeItem* move = inventory->GetItemByID(kRewardMove)) inventory->AddPermItem(*move, true, true);
        else engine::Log::Error("move master's crypt: the catalogue has no move '" + std::string(kRewardMove) + "'");
    }
    world.SetHeroInputEnabled(true);
    // From here on OnHit asks about the way out instead of opening the reward again.
    m_HasClosedPathOfTheDeadReward = true;
    engine::Log::Info(std::string("move master's crypt: reward taken, way out ") + (m_ExitChoiceWasYes ? "yes" : "no"));
    if (m_ExitChoiceWasYes) {
        LeaveMazeOnYes();
    } else if (Quests::Quest* quest = PathOfTheDead()) {
        quest->Complete();
    }
    if (m_InfoBubble) m_InfoBubble->StopDoingImportantQuestDialogueBehaviour();
    EndBubbleInteraction();
}

void VaruzuVevoru::OnClosePathOfTheDeadExitChoice()
{
    IShopWorld::Get().SetHeroInputEnabled(true);
    engine::Log::Info(std::string("move master's crypt: way out ") + (m_ExitChoiceWasYes ? "yes" : "no"));
    if (m_ExitChoiceWasYes) LeaveMazeOnYes();
    EndBubbleInteraction();
}

void VaruzuVevoru::LeaveMazeOnYes()
{
    // The maze's white-out puts the hero back outside, in its start room.
    if (MazeManager* maze = MazeManager::Instance) maze->Respawn(false);
    else engine::Log::Info("move master's crypt: no maze to leave");
}

void VaruzuVevoru::EndBubbleInteraction()
{
    if (m_InfoBubble) m_InfoBubble->m_InteractionActive = false;
}

// Lines from other dialogues arrive here too, so a term that matches none of the four endings
// changes nothing. The brother and his animation may be missing, and each use checks for that.
void VaruzuVevoru::OnCryptLine(const std::string& term)
{
    engine::SceneObject* brother = Brother();
    Animated* brotherAnim = brother ? brother->GetComponentInChildren<Animated>() : nullptr;
    if (std::string_view(term).ends_with(kLineHop)) {
        if (brotherAnim) brotherAnim->PlayAnimation(kBrotherHop, true);
    } else if (std::string_view(term).ends_with(kLineIdle)) {
        if (brotherAnim) brotherAnim->PlayAnimation(kBrotherIdle, true);
    } else if (std::string_view(term).ends_with(kLineShock)) {
        if (brotherAnim) brotherAnim->PlayAnimation(kShock, true);
        if (m_Anim) m_Anim->PlayAnimation(kShock, true);
        TurnTowardsPlayer();
        // Must come after the shock clip has started, because it reads the brother's current clip
        // to choose the side: "shock" becomes "shock flip" when the hero is on the flipped side.
        TurnBrotherTowardsPlayer();
        IShopWorld::Get().PlaySound(kSurpriseSound, kMoveShopVolume);
    } else if (std::string_view(term).ends_with(kLineSettle)) {
        if (brotherAnim) {
            // Keeps the side chosen during the shock: from "shock flip" he settles into "idle
            // flip", so he does not turn away from the hero.
            const bool flipped = MoveShopContains(brotherAnim->GetCurrentAnimation(), "flip");
            brotherAnim->PlayAnimation(flipped ? std::string(kBrotherIdle) + std::string(kFlip) : std::string(kBrotherIdle), true);
        }
        if (m_Anim) m_Anim->PlayAnimation(kShockToStand, true);
    }
}

std::string VaruzuVevoru::GetShopTitle() const
{
    const std::string title = Brother() ? engine::Localization::Translate(kRewardTitle)
                                        : engine::Localization::Translate("SHOP_" + std::string(InGameShop::TypeName(m_Shop ? m_Shop->m_Type : InGameShop::SHOP_TYPE::VARUZU_VEVORU)));
    // The screen asks every frame: the title is told once, as it first shows.
    if (title != m_LoggedTitle) engine::Log::Info("move master: shop title '" + title + "'");
    // Stored even though the method is const, so that the same title is not logged again on the
    // next frame.
    m_LoggedTitle = title;
    return title;
}

void VaruzuVevoru::Block(bool)
{
    const Player* hero = IShopWorld::Get().Hero();
    const std::string current = m_Anim ? m_Anim->GetCurrentAnimation() : std::string();
    // Taken before any new clip is played, since the look clip is what tells a distracted strike
    // from a parried one. When he is looking, the block clip is skipped and the hit clip is played
    // further down.
    const bool looking = current == kLook;
    const float myY = GetObject().Position().y;
    const bool high = hero && hero->GetObject().Position().y > myY + kHighBlockAbove;
    const engine::Handle<engine::SceneObject>& impact = high ? m_ImpactHigh : m_ImpactLow;
    if (m_Anim && !looking) m_Anim->PlayAnimation(high ? kBlockHigh : kBlockMid, true);
    const engine::SceneObject* at = impact.Get();
    // If the impact point no longer exists, the effects appear at his own position.
    const engine::Vec3 where = at ? at->Position() : GetObject().Position();
    MoveShopEffect(kSmack, where);
    MoveShopEffect(kTwinkle, where);
    if (looking) {
        // A stone drew his eye: this one lands.
        GotHitWhenDistracted = true;
        if (m_Anim) m_Anim->PlayAnimation(kHitAnim, true);
        IShopWorld::Get().UnlockFeat(kFeat);
    }
    m_LastBlockSound = std::string(GotHitWhenDistracted ? kHitSound : kParrySound);
    IShopWorld::Get().PlaySound(m_LastBlockSound, kMoveShopVolume);
    TurnTowardsPlayer();
    // The flag is set before the discount is applied, so further landed strikes do not lower the
    // prices again.
    if (GotHitWhenDistracted && !m_HasAlreadyDoneDiscount) {
        m_HasAlreadyDoneDiscount = true;
        ShopUI_new::Get().DiscountList(kDiscountPercent, kAllItems, kUseCogOnStringCap, kCogOnStringCap);
    }
}

void VaruzuVevoru::OnTriggerEnter(engine::Collider& other)
{
    engine::SceneObject& o = other.GetObject();
    if (!o.GetComponent<Projectile>()) return;
    const engine::Rigidbody* body = o.GetComponent<engine::Rigidbody>();
    // A stone lying still beside him is no distraction; one knocked or dropped onto him is.
    const engine::Vec2 v = body ? body->Velocity() : engine::Vec2{};
    if (v.x * v.x + v.y * v.y < kStillSpeedSquared) return;
    engine::Log::Info("move shop: a flying stone distracts him");
    HitByRock();
}

void VaruzuVevoru::HitByRock()
{
    // The look clip loops, so he stays open to a landed strike until another clip replaces it.
    if (m_Anim) m_Anim->PlayAnimation(kLook, true);
    TurnTowardsPlayer();
}

void VaruzuVevoru::TurnTowardsPlayer()
{
    const Player* hero = IShopWorld::Get().Hero();
    if (!hero) return;
    FaceDirection(hero->GetObject().Position().x > GetObject().Position().x);
}

void VaruzuVevoru::FaceDirection(bool right)
{
    engine::Vec3 scale = GetObject().LocalScale();
    // Sets the x scale to exactly 1 or -1, so any other width would be lost. Child objects such as
    // the impact points are mirrored with him, and IsFacingRight reads the same sign.
    scale.x = right ? 1.0f : -1.0f;
    GetObject().SetLocalScale(scale);
}

void VaruzuVevoru::TurnBrotherTowardsPlayer()
{
    engine::SceneObject* brother = Brother();
    Animated* anim = brother ? brother->GetComponentInChildren<Animated>() : nullptr;
    if (!anim) return;
    std::string name = anim->GetCurrentAnimation();
    // The old suffix is removed first, so a clip that is already flipped does not become "idle
    // flip flip".
    if (const size_t at = name.find(kFlip); at != std::string::npos) name.erase(at, kFlip.size());
    const float heroX = IShopWorld::Get().HeroPosition().x;
    const float rightward = brother->LocalScale().x >= 0.0f ? 1.0f : -1.0f;
    // His clips face away from his right vector; the flipped ones face along it.
    if ((heroX - brother->Position().x) * rightward >= 0.0f) name += kFlip;
    anim->PlayAnimation(name, true);
}

void VaruzuVevoru::BackToSleep(bool)
{
    if (Brother()) return;   // the crypt's brothers stay up
    if (m_Anim) m_Anim->PlayAnimation(kSleep, true);
    // Reached in the crypt when the brother could not be made: he goes back to sleep, but the
    // quest for his grave is not started from there.
    if (InMazeCrypt()) return;
    if (Quests::Quest* quest = Quests::QuestCatalogue::Find(Quests::QuestId::FIND_VARUZU_VEVORU_GRAVE)) quest->Start();
}

// --- the template ------------------------------------------------------------------------------

namespace {
constexpr int kMoveShopW = 18, kMoveShopH = 26;
constexpr float kMoveShopBubbleUp = 34.0f;
constexpr int kBrotherW = 16, kBrotherH = 24;

void BuildBrother(engine::SceneObject& root, const engine::Value&)
{
    engine::PlaceholderDesc desc;
    desc.width = kBrotherW;
    desc.height = kBrotherH;
    desc.hasColor = true;
    desc.color = engine::Color{0.55f, 0.5f, 0.7f, 1.0f};
    // His origin lies where the crypt puts him, 49 under the floor he stands on.
    engine::SceneObject& picture = root.CreateChild("sprite");
    auto& rend = picture.AddComponent<engine::SpriteRenderer>();
    rend.SetSprite(engine::SpriteLibrary::Get("shops/varuzu vevoru brother", desc));
    rend.SetSortingLayerName("Solid");
    // Cancels the offset that CreateBrother adds to the root, leaving 24 / 2 - 8 = 4 above the
    // shopkeeper's own origin. His picture sits at 26 / 2 - 8 = 5, so both pictures reach down to
    // 8 below that origin.
    picture.SetLocalPosition(engine::Vec3{0.0f, -VaruzuVevoru::kBrotherOffsetY + kBrotherH / 2.0f - 8.0f, 0.0f});
    Animated& anim = picture.AddComponent<Animated>();
    for (const char* base : {"idle", "hop", "shock"}) {
        for (const bool flip : {false, true}) {
            Animated::ANIMATION a;
            a.name = std::string(base) + (flip ? " flip" : "");
            a.loop = std::string_view(base) == "idle";
            a.fps = 12.0f;
            for (int i = 0; i < 6; ++i) a.sprites.push_back(rend.GetSprite());
            // The hop and shock clips play once and fall back to the idle clip of the same side,
            // so a flipped brother stays flipped.
            if (!a.loop) a.nextAnimation = flip ? "idle flip" : "idle";
            anim.AddAnimation(std::move(a));
        }
    }
    anim.PlayAnimation("idle");
}

void BuildVaruzuVevoru(engine::SceneObject& root, const engine::Value&)
{
    engine::PlaceholderDesc desc;
    desc.width = kMoveShopW;
    desc.height = kMoveShopH;
    engine::SceneObject& picture = root.CreateChild("sprite");
    auto& rend = picture.AddComponent<engine::SpriteRenderer>();
    rend.SetSprite(engine::SpriteLibrary::Get("shops/varuzu vevoru", desc));
    rend.SetSortingLayerName("Solid");
    picture.SetLocalPosition(engine::Vec3{0.0f, kMoveShopH / 2.0f - 8.0f, 0.0f});
    Animated& anim = picture.AddComponent<Animated>();
    for (const char* clip : {"stand", "look", "block high", "block mid", "hit", "back to sleep", "shock", "shock to stand"}) {
        Animated::ANIMATION a;
        a.name = clip;
        a.loop = std::string_view(clip) == "stand" || std::string_view(clip) == "look";
        a.fps = 12.0f;
        const int frames = std::string_view(clip) == "back to sleep" ? 30 : 4;
        for (int i = 0; i < frames; ++i) a.sprites.push_back(rend.GetSprite());
        // "back to sleep" gets no following clip, so he does not stand up again by himself when it
        // ends.
        if (!a.loop && std::string_view(clip) != "back to sleep") a.nextAnimation = "stand";
        anim.AddAnimation(std::move(a));
    }
    anim.PlayAnimation("stand");
    auto& collider = root.AddComponent<engine::BoxCollider>();
    collider.SetSize({static_cast<float>(kMoveShopW), static_cast<float>(kMoveShopH)});
    // With a height of 26 and a centre at 5, the trigger box spans y from -8 to 18, matching the
    // picture.
    collider.SetOffset({0.0f, kMoveShopH / 2.0f - 8.0f});
    collider.SetTrigger(true);
    // The bubble speaks for him only in the crypt; elsewhere he is struck.
    engine::SceneObject& at = root.CreateChild("info bubble");
    at.SetLocalPosition(engine::Vec3{0.0f, kMoveShopBubbleUp, 0.0f});
    InfoBubble& bubble = InfoBubble::Build(at);
    // The bubble hangs 34 above him, and this offset moves its detection point back down to his
    // origin. CreateBrother replaces it in the crypt.
    bubble.m_DetectionPointOffset = {0.0f, -kMoveShopBubbleUp};
    bubble.SetEnabled(false);
    InGameShop& shop = root.AddComponent<InGameShop>();
    shop.SetType(InGameShop::SHOP_TYPE::VARUZU_VEVORU);
    shop.m_NotEnoughGold = "VARUZU_VEVORU_NOT_ENOUGH_GOLD";
    shop.m_React = "VARUZU_VEVORU_THANKS";
    shop.m_NoMoreItems = "VARUZU_VEVORU_NO_MORE_ITEMS";
    VaruzuVevoru& master = root.AddComponent<VaruzuVevoru>();
    master.m_Shop = &shop;
    master.m_Anim = &anim;
    master.m_Collider = &collider;
    master.m_InfoBubble = &bubble;
    bubble.m_ActionButtonEvent.Add([&master, &bubble](bool used) {
        if (!used) return;
        master.OnInteractWithoutHit();
        // Stays set until EndBubbleInteraction clears it, which both crypt closing handlers do as
        // their last step.
        bubble.m_InteractionActive = true;
    });
    engine::SceneObject& low = root.CreateChild("impact low");
    // The impact points are children of the root, so their x of 6 moves to the other side when
    // FaceDirection mirrors him.
    low.SetLocalPosition(engine::Vec3{6.0f, 4.0f, 0.0f});
    engine::SceneObject& high = root.CreateChild("impact high");
    high.SetLocalPosition(engine::Vec3{6.0f, 16.0f, 0.0f});
    master.m_ImpactLow = engine::MakeHandle(&low);
    master.m_ImpactHigh = engine::MakeHandle(&high);
    VaruzuVevoru* self = &master;
    root.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData& hit) { self->OnHit(hit.bopped); });
    // The importer supplies the level after the object is built. The shop is set up with it first,
    // then it is kept for AddRocks and as the brother's parent; a null level is accepted here and
    // simply means no stones.
    root.AddComponent<ObjectImporter>().m_InitEvent.Add([self, shopPtr = &shop](const ObjectImporter::INIT_DATA& data) {
        shopPtr->Init(data.level);
        self->m_Level = data.level;
        engine::Log::Info("move shop: placed in '" + (data.level ? data.level->LevelName() : std::string("-")) + "'");
    });
}
} // namespace

namespace VaruzuVevoruTemplates {
// Both names must be registered before he is placed in a crypt, because CreateBrother looks the
// brother up by name and leaves him alone if it is unknown.
void RegisterTemplates()
{
    engine::Templates::Register(std::string(VaruzuVevoru::kTemplate), BuildVaruzuVevoru);
    engine::Templates::Register(std::string(VaruzuVevoru::kBrotherTemplate), BuildBrother);
}
} // namespace VaruzuVevoruTemplates
