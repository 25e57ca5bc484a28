/*
 * Runs the genie from his appearance out of the lamp to his fade, with the shop, the wish and the
 * curse between. A wish and curse are drawn and turned into dialogue lines whose events drive the
 * animations and switch the features on, the wish when its trail reaches the hero and the curse
 * when it is announced. Closing the shop plays those lines and then "disappear", whose end
 * delegate starts either the fade or the lead-in to the boss. The fade is a counter stepped in the
 * fixed update, and flags set beforehand decide what else fades and where the hero goes next.
 */
#include "items/genie/Genie.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/genie/GenieItems.hpp"
#include "items/genie/GenieLamp.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {
using ID = DifficultySettings::ID;
using CAT = Genie::WISH_CATEGORY;

constexpr int kGenieCharacter = 67;
constexpr std::string_view kWishColour = "<color=#FA61FF>";
constexpr std::string_view kCurseColour = "<color=#a2a770>";
// Follows each coloured title so that the description after the break is white again.
constexpr std::string_view kWhite = "<color=#FFFFFF>";
constexpr std::string_view kBreak = "<br>";
constexpr float kTrailSpeed = 10.0f;
constexpr float kTrailSmoothing = 11.0f;
constexpr float kSmokeRadius = 35.0f;
// Turns the ring of smoke into an upright ellipse: at scale 1 it reaches 35 to the sides and 35 *
// 1.4 = 49 up and down.
constexpr float kSmokeStretchY = 1.4f;
constexpr float kOwlAbove = 8.0f;
constexpr float kOwlNear = 40.0f;
// Added once per frame while the owl is near: 33 steps give 0.99, so the glow is full on the 34th.
constexpr float kFlashStep = 0.03f;

// The smoke and sparks are cosmetic and come in real time or per frame, so they draw on the system
// generator: the run's generator would give another wish at another frame rate.
float Draw(float a, float b) { return Utilities::srand(a, b); }
// The argument types pick the overload: Draw(0, 2) gives 0 or 1, while Draw(0.0f, 2.0f) gives a
// fraction. Dropping the "f" from both bounds changes the result without an error.
int Draw(int minInclusive, int maxExclusive) { return Utilities::srand(minInclusive, maxExclusive); }

void Sound(std::string_view clip, float volume, float pitch = 1.0f, int gap = 8, int priority = 128)
{
    SoundManager::Play(clip, volume, false, gap, false, pitch, priority);
}

// Asks the pool first and takes its answer when it reports the name as pooled. Otherwise a
// registered template of that name is used, and without one the result is null, so a caller must
// not count on getting an object.
engine::SceneObject* Effect(std::string_view name, int variant, engine::Vec3 at)
{
    bool pooled = false;
    engine::SceneObject* made = ObjectPool::CreateIfPooledOrFirst(name, variant, at, nullptr, pooled);
    if (pooled) return made;
    return engine::Templates::Has(name) ? engine::Templates::TryInstantiate(name, at) : nullptr;
}

// A big smoke with chance bigPercent, else one in sparkOdds a spark circle (its variant drawn), else a small smoke.
void SmokeOrSpark(engine::Vec3 at, float bigPercent, int sparkOdds)
{
    // The second draw happens only when the first misses. With 75 percent and odds of 3 that makes
    // 75% big smoke, about 8.3% spark circles and 16.7% small smoke; with 0 percent the first
    // branch is never taken.
    if (Draw(0.0f, 100.0f) < bigPercent) {
        Effect("genie smoke", 0, at);
    } else if (Draw(0, sparkOdds) == 0) {
        const int variant = Draw(0, 2);
        Effect("genie spark circle", variant, at);
    } else {
        Effect("genie smoke", 1, at);
    }
}

void SetSpriteAlpha(engine::SpriteRenderer* sprite, float alpha)
{
    if (!sprite) return;
    engine::Color c = sprite->GetColor();
    c.a = alpha;
    sprite->SetColor(c);
}
// Accepts a null object, and an object without a sprite ends in the null test of the overload
// above, so callers can pass optional parts such as the lamp directly.
void SetSpriteAlpha(engine::SceneObject* o, float alpha)
{
    if (o) SetSpriteAlpha(o->GetComponent<engine::SpriteRenderer>(), alpha);
}

// Turns a world point into an offset from the camera, the form in which the wish trail gets its
// two ends. With the camera at (100, 50), the point (120, 80) becomes (20, 30); without a camera
// the world position is used as it is.
engine::Vec2 RelativeToCamera(engine::Vec3 world)
{
    const CameraController* camera = CameraController::Instance();
    const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
    return {world.x - c.x, world.y - c.y};
}

// Builds a key such as "Dialogues/" + id + "_TITLE", so the part must bring its own underscore.
std::string Term(const std::string& id, std::string_view part)
{
    return engine::Localization::Translate("Dialogues/" + id + std::string(part));
}

void AddAnim(Animated& anim, std::string_view name, bool loop, std::string_view next = {})
{
    // The clip is looked up with the prefix "genie ", but the animation is stored under the short
    // name. PlayAnimation and the frame delegates therefore use "wish", not "genie wish".
    const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder("genie " + std::string(name));
    Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
    a.name = std::string(name);
    a.loop = loop;
    a.nextAnimation = std::string(next);
    anim.AddAnimation(std::move(a));
}
} // namespace

Genie::Genie() : m_Wishes(BuildWishes()), m_Curses(BuildCurses()) { m_IsAllowedToHover = true; }

// Each entry carries one feature and the names of the curses it cannot be paired with. Those names
// are compared with DifficultySettings::IdName as plain text, so a misspelt one would simply
// exclude nothing.
std::vector<Genie::WISH> Genie::BuildWishes()
{
    auto w = [](CAT category, ID id, std::vector<std::string> excluded = {}) {
        return WISH{category, {}, {id}, std::move(excluded)};
    };
    return {
        w(CAT::RICHES, ID::GENIE_BIG_GEMS),
        w(CAT::RICHES, ID::EVERY_DIG_ADDS_ONE_GEM),
        w(CAT::RICHES, ID::PLAYER_DAMAGE_GIVES_GEMS),
        w(CAT::RICHES, ID::NEXT_MONEY_BAGS_X10),
        w(CAT::RICHES, ID::X_MARK_SECRET),
        w(CAT::HEALTH, ID::OMEGA_SAW_1_DAMAGE),
        w(CAT::HEALTH, ID::SPIKES_TURNED_INTO_FLOWERS, {"SPIKES_DEAL_MORE_DAMAGE"}),
        w(CAT::HEALTH, ID::FLOATING_GENIE_ORB),
        w(CAT::HEALTH, ID::THREE_PHOENIX_REVIVES),
        w(CAT::POWER, ID::ALL_VARUZU_VEVORU_MOVES),
        w(CAT::POWER, ID::FIREBALL_LVL_99, {"LESS_MAGIC_POINTS"}),
        w(CAT::POWER, ID::GENIE_MAGIC_RELIC),
        w(CAT::POWER, ID::ALL_BOSSES_HAVE_HALF_HEALTH),
        w(CAT::INSIGHT, ID::SIDE_ROOMS_OPEN),
        w(CAT::INSIGHT, ID::SPIN_THE_SIGNS),
        w(CAT::INSIGHT, ID::BONUS_STAGE),
        w(CAT::AID, ID::MANY_PETS_IN_ONE_GO),
        w(CAT::AID, ID::SHORTER_LEVELS, {"LONGER_STAGES_2"}),
        w(CAT::AID, ID::KEYS_DONT_BREAK, {"FOLLOW_KEYS_BREAK_IN_ONE_HIT"}),
        w(CAT::AID, ID::EGG_MULTIPLE_HATCH),
        w(CAT::AID, ID::PET_WITH_INFINITE_HEALTH),
        w(CAT::AID, ID::FREE_BUFF_IN_OVERWORLD),
        w(CAT::AID, ID::FREE_SKIP_IN_OVERWORLD),
    };
}

std::vector<Genie::CURSE> Genie::BuildCurses()
{
    std::vector<CURSE> out;
    for (ID id : {ID::FOLLOW_KEYS_BREAK_IN_ONE_HIT, ID::FOLLOW_EGGS_BREAK_IN_ONE_HIT, ID::ENEMIES_DOUBLE_HP,
                  ID::LOSE_MONEY_WITH_JUMP, ID::OMEGA_SAW_APPEARS_WHEN_GET_HIT, ID::LESS_MAGIC_POINTS,
                  ID::SOME_RELICS_ARE_DUDS, ID::INVINCIBILITY_TIME, ID::SPIKES_DEAL_MORE_DAMAGE,
                  ID::HARD_CONTINUOUS_THREATS, ID::DIRT_WRECKER, ID::BOMB_CURSE, ID::SHOP_PRICE_INCREASES_ON_THE_GO,
                  ID::GEMS_REDUCE_OVER_TIME, ID::LANTERN_HEALTH_TOLL, ID::CURSED_LANTERNS, ID::LONGER_STAGES_2}) {
        out.push_back(CURSE{id});
    }
    return out;
}

// The text key follows from the feature when there is exactly one; a wish with none or several
// features has to bring its own textID. The result is also what ApplyWish stores in WishID.
std::string Genie::WishDialogueId(const WISH& wish)
{
    if (wish.IDs.size() == 1) return "GENIE_WISH_" + std::string(DifficultySettings::IdName(wish.IDs.front()));
    return wish.textID;
}

std::string Genie::CurseDialogueId(const CURSE& curse)
{
    return "GENIE_CURSE_" + std::string(DifficultySettings::IdName(curse.ID));
}

// The position in the list is the category number, so reordering the entries changes the result:
// "GENIE_INSIGHT" gives 3. Any other item gives -1.
int Genie::CategoryOfItem(std::string_view itemId)
{
    static constexpr std::string_view kItems[] = {"GENIE_RICHES", "GENIE_HEALTH", "GENIE_POWER", "GENIE_INSIGHT", "GENIE_AID"};
    for (int i = 0; i < 5; ++i) {
        if (kItems[i] == itemId) return i;
    }
    return -1;
}

Genie* Genie::InCurrentLevel()
{
    const StageController* stage = StageController::Instance();
    if (stage && stage->m_CurrentLevel) {
        // Returns on the first pass, so the first genie found under the level wins. The world is
        // searched only when the level has none.
        for (Genie* genie : stage->m_CurrentLevel->GetObject().GetComponentsInChildren<Genie>(true)) return genie;
    }
    engine::World* world = engine::World::Current();
    return world ? world->FindComponent<Genie>(false) : nullptr;
}

namespace {
bool HasFeature(const Genie::WISH& wish, ID id) { return std::find(wish.IDs.begin(), wish.IDs.end(), id) != wish.IDs.end(); }

void ExcludeWishes(std::vector<Genie::WISH>& wishes, ID id)
{
    // Walks from the back, because erasing an entry shifts those behind it and a forward loop
    // would step over the next one.
    for (size_t i = wishes.size(); i-- > 0;) {
        if (HasFeature(wishes[i], id)) wishes.erase(wishes.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// One item the player lacks is enough for a no, and so is a missing inventory; a yes takes the
// free-buff wish out of the draw.
bool OwnsWholeWagon()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    // An unauthored (empty) wagon leaves the free-buff wish in.
    if (!inventory || inventory->m_DidarodWagonItems.empty()) return false;
    for (const std::string& id : inventory->m_DidarodWagonItems) {
        if (!inventory->DoesPlayerHavePermItem(id)) return false;
    }
    return true;
}
} // namespace

// Draws a wish of the category and a curse that fits it, then prepares the outro lines. The
// exclusions shrink m_Wishes itself and nothing here puts the entries back, so a later call on the
// same genie starts from the shorter list.
void Genie::SelectWishAndCurseForCategory(WISH_CATEGORY category)
{
    Player* hero = StageController::CurrentHero();
    if (SaveManager::GetInt("free skip", -1) >= 0) ExcludeWishes(m_Wishes, ID::FREE_SKIP_IN_OVERWORLD);
    if (OwnsWholeWagon() || !SaveManager::GetString("free buff").empty()) ExcludeWishes(m_Wishes, ID::FREE_BUFF_IN_OVERWORLD);
    if (StageController::GetTierForTheme(StageController::Theme) == 4) ExcludeWishes(m_Wishes, ID::X_MARK_SECRET);
    // May ask for the same wish as the tier test above; excluding an entry that is already gone
    // changes nothing.
    if (hero && hero->CurrentArmourType == Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR) {
        ExcludeWishes(m_Wishes, ID::X_MARK_SECRET);
    }

    // Holds pointers into m_Wishes, so it has to be filled after the exclusions: an erase would
    // move or destroy what they point to.
    std::vector<const WISH*> candidates;
    for (const WISH& wish : m_Wishes) {
        if (wish.category == category) candidates.push_back(&wish);
    }
    // Leaves before anything is written, so the former wish, curse and outro lines stay as they
    // were.
    if (candidates.empty()) {
        engine::Log::Error("genie: no wish left in category " + std::to_string(static_cast<int>(category)));
        return;
    }
    // Uses the run's generator, unlike the smoke, because the wish must follow from the run. The
    // chosen entry is copied, so later changes to m_Wishes do not reach it.
    m_Wish = *candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];

    const HeroItemBuffs* buffs = HeroItemBuffs::Of(hero);
    std::vector<CURSE> curses;
    for (const CURSE& curse : m_Curses) {
        const std::string name(DifficultySettings::IdName(curse.ID));
        const auto& excluded = m_Wish.nonCompatibleCurseTextIds;
        if (std::find(excluded.begin(), excluded.end(), name) != excluded.end()) continue;
        // Two curses are also left out when the hero already carries the matching temporary item.
        // Without a hero or his buffs these tests are passed over and both curses stay in.
        if (curse.ID == ID::BOMB_CURSE && buffs && buffs->HasPlayerTempItem("CHAIN_EXPLODE")) continue;
        if (curse.ID == ID::DIRT_WRECKER && buffs && buffs->HasPlayerTempItem("DIRTWRECKER")) continue;
        curses.push_back(curse);
    }
    // The list is not empty here: BuildCurses gives seventeen entries, a wish from BuildWishes
    // names at most one of them and the two item tests drop one each, which leaves at least
    // fourteen.
    m_Curse = curses[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(curses.size())))];

    GenerateWishDialogue(WishDialogueId(m_Wish), CurseDialogueId(m_Curse));
    // Starting another animation cuts "appear" short, and the work of its end delegate would be
    // lost. It is done by hand here, before "idle alt" replaces whichever idle OnAppearEnd chose.
    if (m_Anim && m_Anim->GetCurrentAnimation() == "appear" && !m_Anim->HasFinished()) OnAppearEnd();
    if (m_Anim) m_Anim->PlayAnimation("idle alt");
}

// Builds five lines: the wish announced, the wish, the curse announced, the curse and the
// farewell. The first four carry an event, so the order of the lines is also the order in which
// the wish and the curse take effect.
void Genie::GenerateWishDialogue(const std::string& wishTextId, const std::string& curseTextId)
{
    using Line = GenieLinks::DialogueLine;
    const std::string wishText = std::string(kWishColour) + Term(wishTextId, "_TITLE") + std::string(kWhite) +
                                 std::string(kBreak) + Term(wishTextId, "_DESC");
    const std::string curseText = std::string(kCurseColour) + Term(curseTextId, "_TITLE") + std::string(kWhite) +
                                  std::string(kBreak) + Term(curseTextId, "_DESC");
    std::vector<Line> lines = {
        Line{"GENIE_ANNOUNCE_WISH", true, true, false, {}},
        Line{wishText, true, true, true, {}},
        Line{"GENIE_ANNOUNCE_CURSE", false, false, false, {}},
        Line{curseText, true, true, true, {}},
        Line{"GENIE_SHOP_OUTRO", false, false, false, {}},
    };
    // Events go by line text, as the dialogue box attaches them.
    auto attach = [&lines](const std::string& text, std::function<void()> event) {
        // Stops at the first line with this text, so two lines with equal text would leave the
        // later one without its event. The wish and curse texts must be passed exactly as they
        // were put in the list.
        for (Line& line : lines) {
            if (line.text == text) {
                line.event = std::move(event);
                return;
            }
        }
    };
    attach("GENIE_ANNOUNCE_WISH", [this] { StartWishEvent(); });
    attach(wishText, [this] { AnnouceCurse(); });
    attach("GENIE_ANNOUNCE_CURSE", [this] { StarCurseEndEvent(); });
    attach(curseText, [this] { StopCurseEvent(); });
    m_OutroDialogue = std::move(lines);
    (void)kGenieCharacter;
}

// Holds the dialogue and starts a chain: "wish stretch" leads on to "wish", whose frame 4 launches
// the trail, and the trail's arrival calls OnWishTrailArrived, which lets the dialogue go on.
void Genie::StartWishEvent()
{
    // The box waits for the wish trail (without a picture to play it there is no trail).
    if (!m_Anim) return;
    m_DialoguePaused = true;
    GenieLinks::Get().pauseDialogue(true);
    m_Anim->PlayAnimation("wish stretch");
}

void Genie::OnWishTrailArrived()
{
    // Both pauses have to be lifted: the member holds the lines played by PlayLinesOneASecond, the
    // hook holds the dialogue box.
    m_DialoguePaused = false;
    GenieLinks::Get().pauseDialogue(false);
    ApplyWish();
    StartRoutine(SpawnParticlesOnPlayer());
}

void Genie::ApplyWish()
{
    Sound("snow globe gem collect 2", 1.0f, 0.8f);
    for (ID id : m_Wish.IDs) DifficultySettings::SetFeature(DifficultySettings::IdName(id), true);
    WishID = WishDialogueId(m_Wish);
    // Read when the shop closes, where it takes the prompt off the lamp outside the hub.
    m_WishHasBeenGiven = true;
    engine::Log::Info("genie: wish " + WishID + " granted");
}

void Genie::AnnouceCurse()
{
    if (m_Anim) m_Anim->PlayAnimation("curse");
}

// The curse takes effect here, with the line that announces it, and not with the line that
// describes it.
void Genie::StarCurseEndEvent()
{
    if (m_Anim) m_Anim->PlayAnimation("curse end");
    Sound("genie laugh", 0.8f);
    ApplyCurse();
}

// The feature is set even without a hero; the temporary item that stands for the curse needs one,
// and Ensure provides his buffs if he has none yet.
void Genie::ApplyCurse()
{
    DifficultySettings::SetFeature(DifficultySettings::IdName(m_Curse.ID), true);
    if (Player* hero = StageController::CurrentHero()) {
        HeroItemBuffs::Ensure(*hero).AddTempItem(std::string(kCurseItem), UpgradeItem::TYPE::WISHES_AND_CURSES);
    }
    CurseID = CurseDialogueId(m_Curse);
    engine::Log::Info("genie: curse " + CurseID + " laid");
}

void Genie::StopCurseEvent()
{
    if (m_Anim) m_Anim->PlayAnimation("curse to idle");
}

// --- The character.

void Genie::OnStart()
{
    m_InHub = StageController::Stage == 0;
    if (!m_Anim) return;
    Genie* self = this;
    // The trail starts at the hand point, or at the genie himself if there is none, and sets off
    // towards the hero: left when the genie stands to his right, otherwise right. Without a hero
    // it starts and ends at the same point but still has to be launched, since its arrival grants
    // the wish.
    m_Anim->SetAnimFrameDelegate("wish", 4, [self] {
        engine::SceneObject* from = self->m_WishEffectPos ? self->m_WishEffectPos : &self->GetObject();
        Effect("genie wish effect", 0, from->Position());
        ClickFingersSFX();
        Player* hero = StageController::CurrentHero();
        const engine::Vec3 heroAt = hero ? hero->GetObject().Position() : from->Position();
        const engine::Vec2 direction{from->Position().x > heroAt.x ? -1.0f : 1.0f, 0.0f};
        HeroHudLink::Current().LaunchTrail(RelativeToCamera(from->Position()), RelativeToCamera(heroAt), direction,
                                           kTrailSpeed, kTrailSmoothing, [self] { self->OnWishTrailArrived(); });
    });
    m_Anim->SetAnimFrameDelegate("disappear", 3, [] { ClickFingersSFX(); });
    m_Anim->SetEndOfAnimDelegate("disappear", [self] {
        if (self->m_WillPlayGeniePreBossSequence) {
            if (StageController* stage = StageController::Instance()) {
                // Run by the stage and not by the genie, because his own fade switches his object
                // off while the sequence still has to wait and change the screen.
                stage->StartRoutine(self->EndSequenceToGenieBossCor());
                return;
            }
        }
        // Any value from 1 up makes the fixed update count the fade, so setting 1 here is all that
        // starts it.
        self->m_DisappearTimer = 1;
        DisappearSFX();
    });
    m_Anim->SetAnimFrameDelegate("genie_end_disappear", 12, [self] {
        self->m_DisappearTimer = 1;
        DisappearSFX();
    });
    m_Anim->SetAnimFrameDelegate("appear", 28, [] { Sound("mk_throw", 0.8f); });
    m_Anim->SetAnimFrameDelegate("appear", 65, [] { Sound("snow globe gem collect 2", 0.5f, 1.4f); });
    m_Anim->SetEndOfAnimDelegate("appear", [self] { self->OnAppearEnd(); });
    m_Anim->SetEndOfAnimDelegate("disappear to curse end", [] { Sound("genie laugh", 0.8f); });
    m_Anim->SetAnimFrameDelegate("wish stretch", 7, [] { Sound("wizard_throw", 0.5f, 1.2f); });
    m_Anim->SetAnimFrameDelegate("wish stretch", 35, [] { Sound("sine_dagger_break", 0.5f, 1.8f); });
}

// Puts back what a former fade left behind. m_FadeStarted must be false again before "appear"
// ends, or the endless smoke begun in OnAppearEnd would stop at once.
void Genie::AppearFromLamp()
{
    if (m_Anim) m_Anim->PlayAnimation("appear", true);
    if (m_Picture) m_Picture->SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
    m_HoveringTimer = 0;
    m_DisappearTimer = 0;
    m_FadeStarted = false;
    SetPictureAlpha(1.0f);
    JingleSFX();
}

void Genie::JingleSFX()
{
    // The flag is not cleared when the genie appears again, so a second appearance neither repeats
    // the jingle nor fades the music.
    if (playedJingle) return;
    playedJingle = true;
    if (StageController* stage = StageController::Instance()) stage->FadeOutMusicForDuration(kJingleMusicOutSteps);
    Sound("sfx_jingle_genie", 0.7f);
}

void Genie::ClickFingersSFX() { Sound("zanzim cast ice", 0.6f, 1.3f); }
void Genie::DisappearSFX() { Sound("coal_dirt_fire", 0.8f, 1.5f); }

void Genie::OnAppearEnd()
{
    if (m_InHub) GenieLinks::Get().startTalking(*this);
    if (m_Anim) m_Anim->PlayAnimation(m_InHub ? "idle alt" : "idle new");
    const engine::Vec3 centre = m_CenterParticlesPos ? m_CenterParticlesPos->Position() : GetObject().Position();
    // A total of -1 means no limit: one puff every 0.4 real seconds, none of them big, until the
    // fade sets m_FadeStarted.
    StartRoutine(SpawnParticlesFromGenie(centre, -1, 0.4f, 0.0f, 1.0f));
    if (m_LampObject) m_LampObject->SetActive(true);
}

void Genie::SetIsAllowedToHover(bool value)
{
    m_IsAllowedToHover = value;
    // Forbidding it also drops the picture back to its rest position; otherwise it would stay at
    // whatever height the sine had reached.
    if (!value) {
        if (m_Picture) m_Picture->SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
        m_HoveringTimer = 0;
    }
}

void Genie::SetPictureAlpha(float alpha)
{
    if (!m_Picture) return;
    if (auto* sprite = m_Picture->GetComponent<engine::SpriteRenderer>()) {
        engine::Color c = sprite->GetColor();
        c.a = alpha;
        sprite->SetColor(c);
    }
}

void Genie::EndLeadInFade()
{
    // Colours back, then the hero and the owl go into the lamp, which shakes.
    if (Player* hero = StageController::CurrentHero()) {
        // Alpha goes back to 1 and the tint is cleared before the hero is hidden, so that he is
        // visible when TeleportToLamp switches him on again.
        SetSpriteAlpha(hero->SpriteRenderer(), 1.0f);
        hero->m_ParticleIntensity = 0.0f;
        hero->ApplyTint();
        hero->GetObject().SetActive(false);
    }
    if (m_LeadInOwlLevel) {
        GenieLinks::Get().owlLook(*m_LeadInOwlLevel, 0.0f, 1.0f);
        GenieLinks::Get().setOwlActive(*m_LeadInOwlLevel, false);
    }
    if (Animated* lamp = m_LampObject ? m_LampObject->GetComponent<Animated>() : nullptr) lamp->PlayAnimation("reaction", true);
}

void Genie::OnFixedUpdate() { UpdateHoveringWithTimescaleBypass(); }

// One fixed step of the hover and, when it has been started, of the fade. The hover counter stands
// still during "appear" and "wish prepare", so the movement goes on from the same height
// afterwards.
void Genie::UpdateHoveringWithTimescaleBypass()
{
    const std::string current = m_Anim ? m_Anim->GetCurrentAnimation() : std::string();
    if (m_IsAllowedToHover && current != "appear" && current != "wish prepare") {
        if (m_Picture) {
            m_Picture->SetLocalPosition(engine::Vec3{0.0f, kHoverHeight * std::sin(static_cast<float>(m_HoveringTimer) / kHoverPeriod), 0.0f});
        }
        ++m_HoveringTimer;
    }
    if (m_DisappearTimer >= 1) {
        m_FadeStarted = true;
        // The counter starts at 1, so alpha runs 0.875, 0.75 and so on to 0 on the eighth step.
        // The lamp fades along after TTOH40GenieDialogueClose, the hero and the owl during the
        // lead-in.
        const float alpha = std::max(0.0f, 1.0f - 0.125f * static_cast<float>(m_DisappearTimer));
        SetPictureAlpha(alpha);
        if (m_HasClosedDialogueTTOH40) SetSpriteAlpha(m_LampObject, alpha);
        if (m_InLeadIn) {
            if (Player* hero = StageController::CurrentHero()) SetSpriteAlpha(hero->SpriteRenderer(), alpha);
            if (m_LeadInOwlLevel) GenieLinks::Get().owlLook(*m_LeadInOwlLevel, m_Flash, alpha);
        }
        ++m_DisappearTimer;
        if (alpha <= 0.0f) {
            // The counter is cleared and the picture made opaque again before the object goes
            // inactive, so the next appearance starts from a whole picture and no running fade.
            m_DisappearTimer = 0;
            SetPictureAlpha(1.0f);
            engine::Log::Info("genie: faded");
            GetObject().SetActive(false);
            if (m_HasClosedDialogueTTOH40 && m_LampObject) {
                SetSpriteAlpha(m_LampObject, 1.0f);
                m_LampObject->SetActive(false);
                GenieLinks::Get().repopulateGuild();
            }
            if (m_InLeadIn) EndLeadInFade();
            // A replay has no lead-in sequence, so the end of the fade itself starts the swipe
            // that brings the hero to the arena.
            if (m_WillReplayGenieBoss) {
                Genie* self = this;
                GenieLinks::Get().swipeScreen([self] { self->TeleportToLamp(); }, true, 10.0f, 0.75f);
            }
        }
    }
}

void Genie::OpenShop()
{
    if (!GenieLinks::Get().openShop(*this, m_ShopItems)) {
        engine::Log::Info("genie shop: " + std::to_string(m_ShopItems.size()) + " items offered");
        m_StandInOfferOpen = true;
        m_StandInOfferArmed = false;
    }
}

void Genie::OnUpdate()
{
    if (!m_StandInOfferOpen) return;
    // Presses are read per rendered frame; the one that struck the lamp does not close the offer.
    if (!m_StandInOfferArmed) {
        // Lets one update pass before a press counts.
        m_StandInOfferArmed = true;
        return;
    }
    if (PlayerInput::instance && PlayerInput::instance->GetSelectButtonDown()) CloseStandInOffer();
}

// Takes the first item of the list as the choice, so the order of m_ShopItems matters here; after
// either override that is the pixies item. An empty list closes the shop with nothing bought.
void Genie::CloseStandInOffer()
{
    if (!m_StandInOfferOpen) return;
    m_StandInOfferOpen = false;
    const bool bought = !m_ShopItems.empty();
    if (bought) {
        const std::string item = m_ShopItems.front();
        engine::Log::Info("genie shop: \"" + item + "\" taken");
        if (StageController* stage = StageController::Instance()) {
            stage->UseBuffEvent(item, 0, true);
        } else {
            GenieItems::UseGenieItem(item);
        }
    }
    CloseShopWithOutro(bought);
}

void Genie::CloseShopWithOutro(bool hasBoughtAnyItem)
{
    // The dialogue may end long after this call, so the callback keeps a handle and does nothing
    // if the genie is gone by then. Without any outro lines it is not called at all, and the
    // closing step is run directly.
    const engine::Handle<Genie> self(this);
    if (!PlayOutroDialogue([self, hasBoughtAnyItem] {
            if (Genie* genie = self.Get()) genie->OnCloseShopInteraction(hasBoughtAnyItem);
        }))
        OnCloseShopInteraction(hasBoughtAnyItem);
}

// Every way out of the shop ends here, with or without a purchase. "disappear" then decides
// through its end delegate between the plain fade and the boss lead-in.
void Genie::OnCloseShopInteraction(bool /*hasBoughtAnyItem*/)
{
    if (m_Anim) m_Anim->PlayAnimation("disappear", true);
    if (m_WillPlayGeniePreBossSequence || m_WillReplayGenieBoss) {
        StageFlowLinks::LevelHooks().lockInput("disable_input_during_transition");
    }
    // The lead-in makes its own burst later, once the owl has arrived.
    if (!m_WillPlayGeniePreBossSequence) BurstFromCentre(7, 0.06f, 75.0f, 0.6f);
    if (!m_InHub && m_WishHasBeenGiven && m_Lamp) m_Lamp->SetPromptOn(false);
    if (m_Lamp) m_Lamp->ShowLampPicture(true);
}

// The centre is read now and the routine is given to the stage when there is one, so the smoke
// goes on after the genie's object has been switched off. Seven puffs 0.06 seconds apart take
// about 0.42 seconds; at scale 0.6 they lie 21 to the sides and 29.4 up and down.
void Genie::BurstFromCentre(int total, float gap, float bigSmoke, float scale)
{
    const engine::Vec3 centre = m_CenterParticlesPos ? m_CenterParticlesPos->Position() : GetObject().Position();
    if (StageController* stage = StageController::Instance()) {
        stage->StartRoutine(SpawnParticlesFromGenie(centre, total, gap, bigSmoke, scale));
    } else {
        StartRoutine(SpawnParticlesFromGenie(centre, total, gap, bigSmoke, scale));
    }
}

// Leaves at most two items: the pixies in front and one drawn from the former list. An empty list
// becomes the pixies alone.
void Genie::OverrideListForFinalMission()
{
    if (m_ShopItems.empty()) {
        m_ShopItems = {std::string(kPixiesItem)};
        return;
    }
    const std::string pick = m_ShopItems[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_ShopItems.size())))];
    m_ShopItems = {std::string(kPixiesItem), pick};
}

void Genie::OverrideListForReplay()
{
    // Two distinct items when the list has them; fewer distinct items are all taken.
    std::vector<std::string> distinct;
    for (const std::string& item : m_ShopItems) {
        if (std::find(distinct.begin(), distinct.end(), item) == distinct.end()) distinct.push_back(item);
    }
    std::vector<std::string> out = {std::string(kPixiesReplayItem)};
    if (distinct.size() < 2) {
        out.insert(out.end(), distinct.begin(), distinct.end());
        m_ShopItems = std::move(out);
        return;
    }
    // Drawn from the full list and not from the distinct one, so repeats weigh in: from A, A, B
    // the first pick is A two times in three.
    const std::string first = m_ShopItems[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_ShopItems.size())))];
    std::string second = first;
    // Ends because at least two different items are known to be in the list; without the test
    // above, a list of equal items would loop forever.
    while (second == first) {
        second = m_ShopItems[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_ShopItems.size())))];
    }
    out.push_back(first);
    out.push_back(second);
    m_ShopItems = std::move(out);
}

// Replaces the wish and curse lines, so no feature is switched on by this outro. The wish still
// counts as given, and the flag sends the end of "disappear" into EndSequenceToGenieBossCor.
void Genie::GenerateWishDialogueForFinalMission()
{
    using Line = GenieLinks::DialogueLine;
    m_OutroDialogue = {Line{"GENIE_SHOP_PIXIES_LINE_1", true, true, false, [this] { AnnouceCurse(); }},
                       Line{"GENIE_SHOP_PIXIES_LINE_2", false, false, false, {}}};
    m_WishHasBeenGiven = true;
    m_WillPlayGeniePreBossSequence = true;
}

void Genie::GenerateDialogueForReplayMission()
{
    using Line = GenieLinks::DialogueLine;
    m_OutroDialogue = {Line{"GENIE_SHOP_PIXIES_LINE_1_REPLAY", true, true, false, [this] { AnnouceCurse(); }},
                       Line{"GENIE_SHOP_PIXIES_LINE_2", false, false, false, {}}};
    m_WishHasBeenGiven = true;
    // This flag leaves "disappear" to its plain fade, and the step to the arena follows when that
    // fade is over.
    m_WillReplayGenieBoss = true;
}

// False when there are no lines or the box does not take them; the caller must then tell them in
// another way.
bool Genie::TellOutroInBox(std::function<void()> closed)
{
    return !m_OutroDialogue.empty() && GenieLinks::Get().playDialogue(*this, m_OutroDialogue, std::move(closed));
}

// True means the closing callback is left to the box or the timed lines; false means there was
// nothing to tell and the caller has to go on by itself.
bool Genie::PlayOutroDialogue(std::function<void()> closed)
{
    if (m_OutroDialogue.empty()) return false;
    // Passed as a copy, because the callback is still needed below if the box refuses the lines.
    if (TellOutroInBox(closed)) return true;
    StartRoutine(PlayLinesOneASecond(m_OutroDialogue, std::move(closed)));
    return true;
}

// Stands in for the dialogue box. The lines are taken by value since the routine outlives the call
// and m_OutroDialogue may be replaced meanwhile.
engine::Routine Genie::PlayLinesOneASecond(std::vector<GenieLinks::DialogueLine> lines, std::function<void()> closed)
{
    for (const GenieLinks::DialogueLine& line : lines) {
        // The event comes before the wait and may set the pause: the first wish line does, and the
        // loop below then holds the next line until the trail has arrived.
        if (line.event) line.event();
        co_await engine::WaitSeconds(kNeutralLineSeconds);
        while (m_DialoguePaused) co_await engine::NextFixedStep();
    }
    if (closed) closed();
}

// Undoes the lead-in and takes the hero to the arena. It is reached from the replay fade and from
// the lead-in sequence, so the hero and the owl are restored whether or not they had been hidden.
void Genie::TeleportToLamp()
{
    if (Player* hero = StageController::CurrentHero()) {
        hero->GetObject().SetActive(true);
        hero->m_ParticleIntensity = 0.0f;
        hero->ApplyTint();
    }
    StageController* stage = StageController::Instance();
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    GenieLinks::Hooks& links = GenieLinks::Get();
    if (level && links.hasRavadaVuzazi(*level)) {
        links.setOwlActive(*level, true);
        links.owlLook(*level, 0.0f, 1.0f);
        links.resetOwl(*level, m_OwlStartPosition);
    }
    m_InLeadIn = false;
    m_LeadInOwlLevel = nullptr;
    if (!links.teleportToLamp()) engine::Log::Warning("genie: no genie boss arena to take the hero into");
    // Cleared even if no arena was found, so the next time the shop closes it does not start the
    // same trip again.
    m_WillPlayGeniePreBossSequence = false;
    m_WillReplayGenieBoss = false;
}

// Puts puffs on an ellipse around a fixed point. A negative total runs until m_FadeStarted, any
// other total counts the puffs and ignores the fade. The gap is in real time, so the smoke goes on
// while the shop holds the game still.
engine::Routine Genie::SpawnParticlesFromGenie(engine::Vec3 pos, int total, float timeGap, float bigSmokePercentage,
                                               float globalOffsetScale)
{
    int made = 0;
    while (total < 0 ? !m_FadeStarted : made < total) {
        const float dx = Draw(-1.0f, 1.0f);
        const float dy = Draw(-1.0f, 1.0f);
        engine::Vec2 d{dx, dy};
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // Scales the random direction to length 1 and skips the rare zero vector, which would
        // divide by zero. A draw of (0.3, 0.4) becomes (0.6, 0.8) and at scale 1 lands 21 to the
        // right and 39.2 up.
        if (length > 0.0f) d = {d.x / length, d.y / length};
        const engine::Vec3 at{pos.x + kSmokeRadius * globalOffsetScale * d.x,
                              pos.y + kSmokeRadius * globalOffsetScale * kSmokeStretchY * d.y, pos.z};
        SmokeOrSpark(at, bigSmokePercentage, 3);
        ++made;
        co_await engine::WaitRealSeconds(timeGap);
    }
}

engine::Routine Genie::SpawnParticlesOnPlayer()
{
    for (int frame = 0; frame <= 25; ++frame) {
        // Looked up again on every step, so the sparks follow a moving hero and pause while there
        // is none. Frames 0, 4 and so on to 24 give seven sparks.
        Player* hero = StageController::CurrentHero();
        if (hero && frame % 4 == 0 && frame <= 24) {
            const engine::Vec3 p = hero->GetObject().Position();
            const int variant = Draw(1, 3);
            const float dx = Draw(-22.0f, 22.0f);
            const float dy = Draw(-22.0f, 22.0f);
            Effect("genie spark generic", variant, {p.x + dx, p.y + dy, p.z});
        }
        co_await engine::NextFixedStep();
    }
}

// Smokes at the place the hero had when it began, on every fourth rendered frame, and ends when
// the fade switches the genie's object off.
engine::Routine Genie::SpawnDisapperaParticleFromPlayer(engine::Vec3 pos)
{
    for (int frame = 0; GetObject().ActiveInHierarchy(); ++frame) {
        if (frame % 4 == 0) {
            const float dx = Draw(-22.0f, 22.0f);
            const float dy = Draw(-5.0f, 22.0f);
            SmokeOrSpark({pos.x + dx, pos.y + dy, pos.z}, 30.0f, 4);
        }
        co_await engine::NextFrame();
    }
}

// Leads from the closed shop to the boss: smoke at the hero, the owl flying to him, a shared glow,
// the fade into the lamp and the swipe to the arena. m_InLeadIn is set before the fade starts, as
// it makes the fade take the hero and the owl along.
engine::Routine Genie::EndSequenceToGenieBossCor()
{
    StageController* stage = StageController::Instance();
    if (stage) stage->IsPlayingEndSequenceToGenieBoss = true;
    m_InLeadIn = true;
    Player* hero = StageController::CurrentHero();
    const engine::Vec3 heroAt = hero ? hero->GetObject().Position() : GetObject().Position();
    StartRoutine(SpawnDisapperaParticleFromPlayer(heroAt));
    for (int count = 1; count <= 20; ++count) {
        co_await engine::NextFrame();
        if (count == 4) Sound("book summon", 0.7f);
    }
    if (m_Anim) m_Anim->PlayAnimation("disappear to curse end");
    // Without the ravada vuzazi and its owl their parts are skipped; the arena still comes.
    Level* level = stage ? stage->m_CurrentLevel : nullptr;
    GenieLinks::Hooks& links = GenieLinks::Get();
    if (level && links.hasRavadaVuzazi(*level)) {
        m_LeadInOwlLevel = level;
        const engine::Vec3 lamp = m_LampObject ? m_LampObject->Position() : GetObject().Position();
        m_OwlStartPosition = links.ravadaShocked(*level, lamp);
        const engine::Vec3 target{heroAt.x, heroAt.y + kOwlAbove, heroAt.z};
        // Cleared before the flight is ordered, so that an arrival reported at once is not wiped
        // out.
        m_OwlArrived = false;
        engine::Handle<Genie> self(this);
        links.owlToHero(*level, target, [self] {
            if (Genie* genie = self.Get()) genie->m_OwlArrived = true;
        });
        m_Flash = 0.0f;
        // The owl and the hero glow green together once the owl is near.
        while (!(m_OwlArrived && m_Flash >= 1.0f)) {
            const engine::Vec3 owl = links.owlPosition(*level);
            const float dx = owl.x - target.x;
            const float dy = owl.y - target.y;
            if (std::sqrt(dx * dx + dy * dy) < kOwlNear) {
                m_Flash = std::min(1.0f, m_Flash + kFlashStep);
                if (hero) {
                    hero->m_ParticleColor = kLeadInFlash;
                    hero->m_ParticleIntensity = m_Flash;
                    hero->ApplyTint();
                }
                links.owlLook(*level, m_Flash, 1.0f);
            }
            co_await engine::NextFrame();
        }
    }
    BurstFromCentre(9, 0.06f, 85.0f, 0.6f);
    for (int i = 0; i < 25; ++i) co_await engine::NextFrame();
    // Starts the fade, which takes eight fixed steps and ends in EndLeadInFade. The wait that
    // follows leaves time for the lamp's reaction before the screen is swiped.
    m_DisappearTimer = 1;
    DisappearSFX();
    co_await engine::WaitSeconds(1.35f);
    Genie* genie = this;
    links.swipeScreen([genie] { genie->TeleportToLamp(); }, true, 10.0f, 0.75f);
    if (stage) stage->IsPlayingEndSequenceToGenieBoss = false;
}

void Genie::TTOH40GenieDialogueClose()
{
    if (m_Anim) m_Anim->PlayAnimation("disappear", true);
    BurstFromCentre(7, 0.06f, 75.0f, 0.6f);
    const engine::Vec3 lamp = m_LampObject ? m_LampObject->Position() : GetObject().Position();
    Effect("genie smoke", 1, lamp);
    const int upper = Draw(0, 2);
    Effect("genie spark circle", upper, {lamp.x + 4.0f, lamp.y + 10.0f, lamp.z});
    const int lower = Draw(0, 2);
    Effect("genie spark circle", lower, {lamp.x - 4.0f, lamp.y + 2.0f, lamp.z});
    // From here on the fade includes the lamp; at its end the lamp is switched off and the guild
    // is filled again.
    m_HasClosedDialogueTTOH40 = true;
}

// Unlike the shop's close, this hides the lamp's picture as well as its prompt.
void Genie::OnANMConfessionEnd(bool goingRight)
{
    if (m_Anim) m_Anim->PlayAnimation("disappear", true);
    BurstFromCentre(7, 0.06f, 75.0f, 0.6f);
    if (m_Lamp) {
        m_Lamp->SetPromptOn(false);
        m_Lamp->ShowLampPicture(false);
    }
    if (m_CenterParticlesPos) {
        engine::Vec3 p = m_CenterParticlesPos->LocalPosition();
        // BurstFromCentre has already read the centre, so the shift leaves the burst just started
        // in place and counts for smoke begun later.
        p.x += goingRight ? -6.0f : 6.0f;
        m_CenterParticlesPos->SetLocalPosition(p);
    }
}

// Builds the genie with his picture, animations and two effect points. The lamp is not set here,
// which is why the methods above test m_Lamp and m_LampObject before using them.
void Genie::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& v) {
        auto& genie = root.AddComponent<Genie>();
        engine::SceneObject& picture = root.CreateChild("picture");
        picture.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
        auto& anim = picture.AddComponent<Animated>();
        AddAnim(anim, "idle new", true);
        AddAnim(anim, "appear", false);
        AddAnim(anim, "idle alt", true);
        // The last argument names what follows: "wish stretch" runs into "wish", and that into
        // "idle alt". Breaking the first link would keep the trail from starting and leave the
        // dialogue paused.
        AddAnim(anim, "wish stretch", false, "wish");
        AddAnim(anim, "wish", false, "idle alt");
        AddAnim(anim, "curse", true);
        AddAnim(anim, "curse end", false, "idle alt");
        AddAnim(anim, "curse to idle", false, "idle alt");
        AddAnim(anim, "disappear", false);
        AddAnim(anim, "disappear to curse end", false);
        AddAnim(anim, "genie_end_disappear", false);
        genie.m_Anim = &anim;
        genie.m_Picture = &picture;
        // The wish is told while the shop screen holds time still: the genie's moves play through it.
        anim.StepThroughFreezes(root.AddComponent<TimeScaleBypass>());
        engine::SceneObject& centre = root.CreateChild("centre particles");
        centre.SetLocalPosition(engine::Vec3{0.0f, v["centreY"].AsFloat(24.0f), 0.0f});
        genie.m_CenterParticlesPos = &centre;
        engine::SceneObject& wish = root.CreateChild("wish effect");
        wish.SetLocalPosition(engine::Vec3{v["wishX"].AsFloat(-14.0f), v["wishY"].AsFloat(40.0f), 0.0f});
        genie.m_WishEffectPos = &wish;
        // A missing or different value leaves the shop list empty, which the shop code accepts.
        if (const engine::Value& items = v["items"]; items.IsArray()) {
            for (size_t i = 0; i < items.Size(); ++i) genie.m_ShopItems.push_back(items[i].AsString());
        }
    });
}
