/*
 * Sells world skips in the hub and plays the scene that carries the hero off in a sack. Setup
 * settles a waiting free skip and fills the vendor's catalogue from the save. A bought skip passes
 * through BeginSkip, OnPreSackLineClose and SkipToWorld into StartSackSequence, and OnUpdate then
 * drives the phases until the fade's callback starts the run. The free skip is one saved number:
 * below 0 is none, 0 is granted with no theme picked, 1 to 5 is the theme. Themes count from 1 and
 * the item lists from 0, so an index is the theme less one.
 */
#include "shops/Smuggler.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "hub/OverworldEvents.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "items/Inventory.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "save/SaveManager.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopUI_new.hpp"
#include "shops/ShopWorld.hpp"
#include "stage/StageController.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
Smuggler* s_Current = nullptr;
constexpr int kSackSortingOrder = 100;
// The free skip's sparkles about the smuggler.
constexpr std::string_view kSparkle = "genie spark generic";
constexpr int kSparkleEvery = 40;
constexpr float kSparkleSpreadX = 22.0f;
constexpr float kSparkleSpreadY = 30.8f;
constexpr float kSparkleRise = 0.3f;

// k counts from 0, so theme 3 is asked for as 2. No inventory, or a list too short for k, reads as
// not owned.
bool OwnsUnlock(const Smuggler& smuggler, int k)
{
    const Inventory* inv = IShopWorld::Get().GetInventory();
    return inv && static_cast<size_t>(k) < smuggler.m_UnlockItems.size() &&
           inv->DoesPlayerHavePermItem(smuggler.m_UnlockItems[static_cast<size_t>(k)].m_ID);
}
} // namespace

void Smuggler::OnAwake() { s_Current = this; }
void Smuggler::OnDestroy()
{
    // Another smuggler may have taken the slot in its OnAwake before this one goes; clearing
    // without the check would lose it.
    if (s_Current == this) s_Current = nullptr;
}
Smuggler* Smuggler::Current() { return s_Current; }

// A save without the key reads as -1, the same as a skip used up by ClearFreeSkip.
int Smuggler::GetFreeSkipItem() { return SaveManager::GetInt(FREE_SKIP, -1); }

bool Smuggler::WorldReached(int themeNumber) { return SaveManager::GetBitValue(kWorldsReachedKey, themeNumber); }

bool Smuggler::ShouldShowSmugglerInOverworld()
{
    // One reached world is enough, and so is a free skip that has no theme yet (0).
    for (int t = 1; t <= 5; ++t)
        if (WorldReached(t)) return true;
    return GetFreeSkipItem() >= 0;
}

// Tier 1 gives 0 pips, tier 2 gives 1, tier 3 gives 2, and tier 4 is held at 2.
int Smuggler::PipsForTheme(ThemeId theme) { return std::min(StageController::GetTierForTheme(theme) - 1, 2); }

// Needs nothing but the theme, because the fade's callback calls it without knowing whether the
// smuggler still exists. With no health bar the pips are dropped.
void Smuggler::AddHealthForTheme(ThemeId theme)
{
    IHealthBarLink* link = HealthBarLink::Current();
    HealthBar* bar = link ? link->PlayerHealthBar() : nullptr;
    const int pips = PipsForTheme(theme);
    if (bar && pips > 0) bar->AddPermPips(pips, false, false);
}

std::optional<ThemeId> Smuggler::ThemeOfSkip(std::string_view id)
{
    // SKIP_TO_HIVE sits at index 2 and so gives theme 3.
    for (size_t k = 0; k < kSkipIds.size(); ++k)
        if (kSkipIds[k] == id) return static_cast<ThemeId>(k + 1);
    return std::nullopt;
}

void Smuggler::Setup(InGameShop& shop)
{
    ShouldOfferFreeSkip = GetFreeSkipItem() >= 0;
    if (GetFreeSkipItem() == 0) AssignFreeSkipItem();
    // Comes last: the list depends on the flag, the theme number and the world bit, which the two
    // lines above may have just changed.
    CreateList(shop);
}

// Picks among the themes whose unlock is not owned: a random reached one, or else the lowest
// unreached one. With worlds 1 and 2 reached and unlock 1 owned, only 2 is left in reached and is
// picked. On a save with no world reached and no unlock owned, it is theme 1.
void Smuggler::AssignFreeSkipItem()
{
    std::vector<int> reached, unreached;
    for (int t = 1; t <= 5; ++t) {
        if (OwnsUnlock(*this, t - 1)) continue;
        (WorldReached(t) ? reached : unreached).push_back(t);
    }
    int theme = 0;
    if (!reached.empty()) {
        theme = reached[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(reached.size())))];
    } else if (!unreached.empty()) {
        theme = unreached.front();
        SaveManager::SetInt(FREE_SKIP, theme);
        // The gift also marks the world as reached, so CreateList goes on listing it after
        // ClearFreeSkip has wiped the number.
        SaveManager::SetBitValue(kWorldsReachedKey, theme, true);
        IShopWorld::Get().SaveNow();
        return;
    } else {
        // Every unlock is owned, so the theme is drawn from 1 to 5; the upper bound is not
        // included.
        theme = engine::Random::Range(1, 6);
    }
    // Saved at once: a quit before the next save would lose the granted skip.
    SaveManager::SetInt(FREE_SKIP, theme);
    IShopWorld::Get().SaveNow();
}

// A reached world offers its unlock until that is owned, then the skip itself. With worlds 1 and 3
// reached, unlock 1 owned and no free skip, the list is skip 1, unlock 3.
void Smuggler::CreateList(InGameShop& shop) const
{
    shop.m_ItemCatalogue.clear();
    if (!ShouldShowSmugglerInOverworld()) {
        if (!m_AllItems.empty()) shop.m_ItemCatalogue.push_back(m_AllItems.front());
        return;
    }
    const int free = GetFreeSkipItem();
    for (int t = 1; t <= 5; ++t) {
        const size_t k = static_cast<size_t>(t - 1);
        if (k >= m_UnlockItems.size() || k >= m_AllItems.size()) break;
        if (WorldReached(t)) shop.m_ItemCatalogue.push_back(OwnsUnlock(*this, t - 1) ? m_AllItems[k] : m_UnlockItems[k]);
        else if (ShouldOfferFreeSkip && free == t) shop.m_ItemCatalogue.push_back(m_UnlockItems[k]);
    }
}

void Smuggler::ClearFreeSkip()
{
    SaveManager::SetInt(FREE_SKIP, -1);
    IShopWorld::Get().SaveNow();
    // The flag must fall with the saved number: SparkleFrame tests only the flag.
    ShouldOfferFreeSkip = false;
}

bool Smuggler::SkipToWorld(std::string_view id)
{
    const std::optional<ThemeId> theme = ThemeOfSkip(id);
    // An ID outside the five leaves the free skip as it was.
    if (!theme) {
        engine::Log::Warning("smuggler: \"" + std::string(id) + "\" is no world skip; nothing starts");
        return false;
    }
    engine::Log::Info("smuggler: skip to " + std::string(ThemeIdName(*theme)));
    StartSackSequence(*theme);
    const int free = GetFreeSkipItem();
    // Free theme 4 is compared with index 3. The test for above 0 comes first, as -1 and 0 give no
    // valid index.
    if (free > 0 && kSkipIds[static_cast<size_t>(free - 1)] == id) ClearFreeSkip();
    return true;
}

void Smuggler::BeginSkip(std::string_view skipId)
{
    // Stored before any dialogue, because OnPreSackLineClose reads it later and
    // DialogueBoxShopState takes a non-empty ID as a skip under way.
    ChosenItemIdSave = std::string(skipId);
    ShopUI_new& screen = ShopUI_new::Get();
    // With no words to say, or with the screen on another vendor, the skip starts at once.
    if (m_PreBagDialogue.empty() || screen.m_InGameShop != GetObject().GetComponent<InGameShop>()) {
        OnPreSackLineClose();
        return;
    }
    Smuggler* self = this;
    // The dialogue may outlast the smuggler, so the callback asks the handle before it touches the
    // raw pointer.
    engine::Handle<engine::SceneObject> alive(&GetObject());
    screen.StartDialogue(m_PreBagDialogue, [self, alive] {
        if (alive.Get()) self->OnPreSackLineClose();
    });
}

void Smuggler::OnPreSackLineClose()
{
    ShopUI_new::Get().StartNormalShopInteraction();
    SkipToWorld(ChosenItemIdSave);
}

void Smuggler::StartSackSequence(ThemeId theme)
{
    // A call during a running sequence is ignored; it would set the counters back to 0 and bag the
    // hero twice.
    if (m_SackPhase != SACK_PHASE::NONE && m_SackPhase != SACK_PHASE::DONE) return;
    IShopWorld& world = IShopWorld::Get();
    SackSequenceTriggered = true;
    m_SackTheme = theme;
    m_SackPhase = SACK_PHASE::BAGGING;
    m_SackFrame = 0;
    m_WaitFrames = 0;
    // Must follow the flag set above, since SmugglerSackUnderWay answers the hub's music from it.
    world.UpdateMusic();
    // His bubble counts as in use: it stays hidden while he bags the hero.
    if (InfoBubble* bubble = GetObject().GetComponentInChildren<InfoBubble>(true)) bubble->m_InteractionActive = true;
    if (m_Anim) {
        m_Anim->PlayAnimation("sack", true);
        if (engine::SpriteRenderer* sprite = m_Anim->GetSpriteRenderer()) sprite->SetSortingOrder(kSackSortingOrder);
    }
}

// With 24 animation frames, calls 1 to 24 show frames 0 to 23 and call 19 hides the hero (count
// 18). Calls 25 to 44 wait, and call 44 starts the fade. An animation of 18 frames or fewer would
// move on before the hero is hidden. In FADING this does nothing; the callback sets DONE.
void Smuggler::SackSequenceFrame()
{
    IShopWorld& world = IShopWorld::Get();
    switch (m_SackPhase) {
    case SACK_PHASE::BAGGING:
        // The screen is frozen: the routine turns the sack's frames itself.
        if (m_Anim) m_Anim->SetCurrentFrame(std::min(m_SackFrame, m_SackAnimationFrames - 1));
        if (m_SackFrame == kHideHeroFrame) world.SetHeroSpriteShown(false);
        if (++m_SackFrame >= m_SackAnimationFrames) m_SackPhase = SACK_PHASE::WAITING;
        break;
    case SACK_PHASE::WAITING:
        if (++m_WaitFrames < kFramesAfterSack) break;
        m_SackPhase = SACK_PHASE::FADING;
        m_PlayerIsinSack = true;
        {
            Smuggler* self = this;
            engine::Handle<engine::SceneObject> alive(&GetObject());
            // Copied for the callback, which may run when this object is gone; up to the handle
            // check it uses only static calls and the world link.
            const ThemeId theme = m_SackTheme;
            world.FadeToGameScene([self, alive, theme] {
                AddHealthForTheme(theme);
                IShopWorld::Get().StartRunAt(theme);
                if (alive.Get()) {
                    self->ResetShop();
                    self->m_SackPhase = SACK_PHASE::DONE;
                } else {
                    // The hub went with the fade: the hero still travels in the sack.
                    IShopWorld::Get().SetHeroSpriteShown(true);
                    IShopWorld::Get().SetHeroFallingInSack();
                }
            });
        }
        break;
    default: break;
    }
}

void Smuggler::ResetShop()
{
    // The flag is set as the fade starts and cleared at the end, so the clean-up runs once for
    // each trip.
    if (!m_PlayerIsinSack) return;
    IShopWorld& world = IShopWorld::Get();
    ShopUI_new& screen = ShopUI_new::Get();
    // A screen that belongs to another vendor is left open.
    if (screen.m_InGameShop == GetObject().GetComponent<InGameShop>()) screen.CloseShop(true, false, false);
    world.SetHeroSpriteShown(true);
    world.SetHeroFallingInSack();
    world.SetFamiliarsInShop(false, {}, true);
    InGameShop::SetFollowItemsInShop(false);
    world.DestroyWoodBombFollowItems();
    m_PlayerIsinSack = false;
}

void Smuggler::OnOpen()
{
    IShopWorld& world = IShopWorld::Get();
    InGameShop* shop = GetObject().GetComponent<InGameShop>();
    if (!shop || SackSequenceTriggered) return;
    const std::string& refusal = world.LeaderboardRunScheduled() ? m_NoCheatDialogue
                                 : world.ZirovemareMode()      ? m_NoZirovemareDialogue
                                                               : std::string();
    // The refusals come before the shop is hit. If both apply, the leaderboard's line is told. The
    // hero's input stays off until that line closes.
    if (world.LeaderboardRunScheduled() || world.ZirovemareMode()) {
        world.SetHeroInputEnabled(false);
        world.StartDialogue(refusal, true, [] { IShopWorld::Get().SetHeroInputEnabled(true); });
        if (m_Anim) m_Anim->PlayAnimation("idle variant", true);
        return;
    }
    if (shop->IsWaiting() || ShopUI_new::Get().m_Shown) return;
    shop->Hit();
    if (!shop->IsWaiting()) return;
    if (m_Anim) m_Anim->PlayAnimation("idle variant", true);
    m_WalkTarget = GetObject().Position().x + kHeroStandOffset;
    world.HeroFaceLeft();
    // He counts as shopping only once WalkHeroFrame has put him in place.
    world.SetHeroShopping(false);
    world.SetCameraIgnoresTimeScale(true);
    m_Walking = true;
    const float dx = m_WalkTarget - world.HeroX();
    world.HeroAutoWalk(dx < 0.0f ? -1 : 1);
}

// Each frame moves him 2 units until he is within 3, then sets him exactly on the spot. From 44
// units away, these steps alone bring him to 2 units after 21 frames, and the 22nd snaps him
// there.
void Smuggler::WalkHeroFrame()
{
    IShopWorld& world = IShopWorld::Get();
    const float dx = m_WalkTarget - world.HeroX();
    if (std::abs(dx) > kWalkSnapDistance) {
        world.SetHeroX(world.HeroX() + (dx < 0.0f ? -kWalkStep : kWalkStep));
        return;
    }
    m_Walking = false;
    world.HeroAutoWalk(0);
    world.HeroFaceLeft();
    world.SetHeroX(m_WalkTarget);
    world.SetHeroShopping(true);
}

void Smuggler::OnClose(bool /*hasBoughtAnyItem*/)
{
    // A close in mid-walk ends the walk, or the next frames would still drag the hero to the stand
    // and mark him as shopping.
    m_Walking = false;
    IShopWorld::Get().SetCameraIgnoresTimeScale(false);
}

void Smuggler::SparkleFrame()
{
    const StageController* stage = StageController::Instance();
    if (!ShouldOfferFreeSkip || (stage && stage->m_IsPaused)) return;
    // Cosmetic: the system generator, never the run's.
    static engine::SystemRandom s_Random;
    // A spark comes on each 40th tick of the stage timer, and on other frames by a 1 in 40 chance.
    // Without a stage only the chance is left.
    const bool onBeat = stage && stage->Timer() % kSparkleEvery == 0;
    if (s_Random.Next(kSparkleEvery) != 0 && !onBeat) return;
    const engine::Vec3 at = GetObject().Position();
    const float dx = static_cast<float>(s_Random.NextDouble() * 2.0 - 1.0) * kSparkleSpreadX;
    const float dy = static_cast<float>(s_Random.NextDouble() * 2.0 - 1.0) * kSparkleSpreadY;
    engine::SceneObject* spark = ObjectPool::CreateIfPooled(kSparkle, s_Random.Next(1, 3), {at.x + dx, at.y + dy, at.z});
    if (auto* ember = spark ? spark->GetComponent<ZirovemareEmberParticle>() : nullptr) ember->m_VelY = kSparkleRise;
}

void Smuggler::OnUpdate()
{
    SparkleFrame();
    if (m_Walking) WalkHeroFrame();
    if (m_SackPhase != SACK_PHASE::NONE && m_SackPhase != SACK_PHASE::DONE) SackSequenceFrame();
}

void Smuggler::ApplyHubPresence()
{
    const bool shown = ShouldShowSmugglerInOverworld();
    GetObject().SetActive(shown);
    // The first appearance is written once, so later hub visits cause no extra save.
    if (shown && SaveManager::GetInt(OverworldEvents::HAS_SMUGGLER_APPEARED_ONCE, 0) == 0) {
        SaveManager::SetInt(OverworldEvents::HAS_SMUGGLER_APPEARED_ONCE, 1);
        IShopWorld::Get().SaveNow();
    }
}

void Smuggler::OnUnlockBought(std::string_view unlockId)
{
    const int free = GetFreeSkipItem();
    // Free theme 2 is matched with entry 1; the range checks must stay ahead of the index.
    if (free > 0 && static_cast<size_t>(free) <= m_UnlockItems.size() && m_UnlockItems[static_cast<size_t>(free - 1)].m_ID == unlockId)
        ClearFreeSkip();
}
