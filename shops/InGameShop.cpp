/*
 * Takes a vendor from the hero's first blow to the closed shop. An interaction takes the hero's
 * input, lets the handlers prepare and has the offer built; fixed steps then wait for the landing
 * and a minimum delay before the screen opens and the world freezes. While the vendor owns the
 * shared ShopUI_new screen, rendered frames feed it input and raise cursed prices. m_HitTimer ties
 * the phases together: zero means idle, anything above blocks a second start, and Close sets it
 * back. Effects on the hero and the stage go through IShopWorld.
 */
#include "shops/InGameShop.hpp"

#include <algorithm>
#include <array>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputPlayer.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "shops/DidarodChest.hpp"
#include "shops/FoodShop.hpp"
#include "shops/ShopCatalogue.hpp"
#include "shops/ShopScreenView.hpp"
#include "shops/ShopUI_new.hpp"
#include "shops/Smuggler.hpp"
#include "shops/ShopWorld.hpp"

namespace {
// Indexed by the enum's value, so the order must match SHOP_TYPE. Too few names would still
// compile and leave the last entries empty.
constexpr std::array<std::string_view, InGameShop::kShopTypeCount> kTypeNames = {
    "VUREZUVAR", "DIDAROD", "VARUZU_VEVORU", "FOOD_SHOP", "DIDAROD_OVERWORLD", "ARMOUR_SHOP", "SMUGGLER",
    "LEADERBOARD_NPC", "RARIZ_ZAZUZO", "DOVOVI_REWARD", "DOVOVI_CHALLENGE", "GENIE", "SPELUNKER"};
// The screen's scale-out; an earlier opening would meet a screen still closing.
constexpr int kScreenCloseSteps = 14;
} // namespace

std::string_view InGameShop::TypeName(SHOP_TYPE type)
{
    const int i = static_cast<int>(type);
    // A value outside the enum, for example from a bad cast, gives a question mark instead of a
    // read past the table.
    return i >= 0 && i < kShopTypeCount ? kTypeNames[static_cast<size_t>(i)] : std::string_view("?");
}

std::optional<InGameShop::SHOP_TYPE> InGameShop::TypeFromName(std::string_view name)
{
    for (size_t i = 0; i < kTypeNames.size(); ++i)
        if (kTypeNames[i] == name) return static_cast<SHOP_TYPE>(i);
    // The match is exact, including case. The question mark that TypeName returns for a bad value
    // is not in the table, so it does not convert back.
    return std::nullopt;
}

void InGameShop::OnAwake()
{
    // A delay of 14 steps still warns; 15 is the first that passes. The value itself is left as it
    // is.
    if (m_UI_DelayTtimer <= kScreenCloseSteps)
        engine::Log::Warning("Check that m_UI_DelayTtimer is not inferior to the value used for m_CloseTimer in ShopUI");
}

void InGameShop::SetType(SHOP_TYPE type)
{
    m_Type = type;
    // This overwrites a count set earlier, so a caller with its own number must set it after the
    // type.
    if (type == SHOP_TYPE::SMUGGLER) m_TotalItemsForSale = 1000;
}

void InGameShop::Init(Level* level)
{
    engine::SceneObject& o = GetObject();
    const engine::Vec3 scale = o.LocalScale();
    // Turns the vendor to face the other way and drops any other scaling: 2, 2, 1 becomes -1, 1,
    // 1. A second call would turn him back.
    o.SetLocalScale(scale.x < 0.0f ? engine::Vec3{1.0f, 1.0f, 1.0f} : engine::Vec3{-1.0f, 1.0f, 1.0f});
    m_Position = o.Position2D();
    if (GeneratorLinks::IsCollectingRunStatistics()) {
        // Without a level the content is still counted, under the exit type NONE.
        const SideExitType exit = level ? level->m_SideRoomInfo.exitType : SideExitType::NONE;
        GeneratorLinks::CollectContent(std::string(TypeName(m_Type)), std::string(SideExitTypeName(exit)));
    }
}

void InGameShop::OnDisable()
{
    // Normally the end of the wait releases the hero. A vendor disabled before that gets no more
    // fixed steps, so the hero is released here.
    if (m_HitTimer > 0 || m_Waiting) IShopWorld::Get().SetHeroWaitingForShop(false);
    m_Waiting = false;
}

void InGameShop::DebugRerollShop()
{
    // Other types have no pool to rebuild here; for them the reroll only clears this flag and
    // writes the log line.
    m_ShopHasBeenOpen = false;
    engine::Log::Info("reroll shop: " + std::string(TypeName(m_Type)));
    if (m_Type == SHOP_TYPE::FOOD_SHOP) {
        if (FoodShop* food = GetObject().GetComponent<FoodShop>()) food->DebugReroll();
    } else if (m_Type == SHOP_TYPE::DIDAROD) {
        if (DidarodChest* chest = GetObject().GetComponent<DidarodChest>()) chest->BuildPool(false);
    }
}

void InGameShop::Hit(bool downThrust)
{
    IShopWorld& world = IShopWorld::Get();
    // The ambush and tombola checks apply to blows only. Code that calls StartInteraction directly
    // passes just the check for a running interaction.
    if (m_HitTimer >= 1 || world.AmbushActive() || world.TombolaShown()) return;
    StartInteraction(downThrust);
}

void InGameShop::StartInteraction(bool downThrust)
{
    if (m_HitTimer != 0) return;
    IShopWorld& world = IShopWorld::Get();
    // The catalogue is loaded only before the first opening, so a list that is empty later is not
    // filled again. If loading fails, the interaction goes on with an empty list.
    if (!m_CatalogueName.empty() && m_ItemCatalogue.empty() && !m_ShopHasBeenOpen) {
        if (const std::optional<ShopCatalogue> catalogue = ShopCatalogue::LoadShipped(m_CatalogueName))
            m_ItemCatalogue = ShopCatalogue::ItemsByID(catalogue->itemIds, m_CatalogueName);
    }
    world.SetCanvasShopState(true);
    world.SetHeroInputEnabled(false);
    world.StopArmadilloRoll();
    // Set before the handlers run, so a handler that calls Hit or StartInteraction again returns
    // at once and does not start a second round.
    m_HitTimer = 1;
    // The routine's first resume runs at once: it only takes the hero and waits a step.
    m_Waiting = true;
    m_MovedDown = false;
    // Handlers come before the offer is built so that they can still change the stock.
    // m_ShopHasBeenOpen keeps its old value through both calls, which lets them tell a first
    // opening from a later one.
    for (const auto& handler : m_HitEvent) handler(downThrust);
    ShopUI_new::Get().BuildOrRestoreOffer(*this);
    m_ShopHasBeenOpen = true;
}

void InGameShop::OnFixedUpdate()
{
    if (m_Waiting) WaitForOpenUIStep();
    ShopUI_new& screen = ShopUI_new::Get();
    // The screen is shared by all vendors. Only its current owner steps it, otherwise it would
    // advance once for each vendor in the stage.
    if (screen.m_InGameShop == this) screen.FixedStep();
}

bool InGameShop::WaitForOpenUIStep()
{
    if (!m_Waiting) return false;
    IShopWorld& world = IShopWorld::Get();
    const float vy = world.HeroVerticalVelocity();
    // Remembers that the hero has stood or fallen at least once since the blow. A rise after that
    // is a new one, not the jump he arrived with.
    if (vy <= 0.0f) m_MovedDown = true;
    ++m_HitTimer;
    world.SetHeroWaitingForShop(true);
    // Airborne: wait for the landing, or for a rise that follows a standing or falling step.
    if (world.HeroAirborne() && !(m_MovedDown && vy > 0.0f)) return false;
    // The timer also counts the steps spent in the air, so after a long fall the screen opens on
    // landing without a further delay. It starts at 1, so a delay of 20 is reached on the 19th
    // step.
    if (m_HitTimer < m_UI_DelayTtimer) return false;
    OpenFromWait();
    return true;
}

void InGameShop::OpenFromWait()
{
    IShopWorld& world = IShopWorld::Get();
    // Cleared first, so the next fixed step does not open the screen again.
    m_Waiting = false;
    ShopUI_new& screen = ShopUI_new::Get();
    screen.OpenShop(*this);
    world.SetFreeze(true);
    ChangeLayers();
    world.SetHeroWaitingForShop(false);
    // The curse clock starts afresh at each opening, so time spent in an earlier visit does not
    // count towards the next rise.
    m_CursePriceIncreaseTime = kCurseFirstRiseTime;
    m_CursePriceIncreaseCounter = 0;
    m_FirstOpenCurse = true;
    // Taken once, after OpenShop, and kept for later visits. Curse rises are worked out from these
    // first prices, so they do not grow on top of earlier rises.
    if (!m_InitialPrices) {
        m_InitialPrices.emplace();
        for (int i = 0; i < screen.TileCount(); ++i) m_InitialPrices->push_back(screen.TileItem(i).m_Price);
    }
}

// Input returns before the handlers run, so a handler can take it away again for a closing scene.
// m_HitTimer is cleared only after them, so a handler cannot reopen this shop from inside the
// call. Layers are not touched here.
void InGameShop::Close(bool hasBoughtAnyItem)
{
    IShopWorld& world = IShopWorld::Get();
    world.SetHeroInputEnabled(true);
    for (const auto& handler : m_CloseEvent) handler(hasBoughtAnyItem);
    world.SetFreeze(false);
    m_HitTimer = 0;
    world.SetCanvasShopState(false);
}

void InGameShop::ChangeLayers()
{
    IShopWorld& w = IShopWorld::Get();
    using T = ShopLayerTarget;
    w.SetHeroSorting(true);
    w.MoveLayer(GetObject(), T::HERO_SHOP_RENDERERS, "Effects", -1);
    switch (m_Type) {
    case SHOP_TYPE::VUREZUVAR:
        // The descending orders keep the bell in front of the counter and the counter in front of
        // the shopkeeper once all three share a layer.
        w.MoveLayer(GetObject(), T::VENDOR_SPRITE, "Effects", 13);
        w.MoveLayer(GetObject(), T::SHOP_COUNTER, "Effects", 12);
        w.MoveLayer(GetObject(), T::SHOPKEEPER_FIGURE, "Effects", 11);
        w.MoveLayer(GetObject(), T::DOOR_WALL, "Default", 19);
        w.MoveLayer(GetObject(), T::FRONT_FLOOR, "", -1);
        break;
    case SHOP_TYPE::DIDAROD:
        w.MoveLayer(GetObject(), T::VENDOR_SPRITE, "Effects", -1);
        w.MoveLayer(GetObject(), T::MERCHANT_FIGURE, "Effects", -1);
        break;
    case SHOP_TYPE::VARUZU_VEVORU:
        w.MoveLayer(GetObject(), T::VENDOR_SPRITE, "Effects", -1);
        w.MoveLayer(GetObject(), T::BROTHER_SPRITE, "Effects", -1);
        break;
    case SHOP_TYPE::FOOD_SHOP:
        w.MoveLayer(GetObject(), T::VENDOR_SPRITE, "Effects", -1);
        w.MoveLayer(GetObject(), T::CHEF_FRONT_HALF, "Effects", -1);
        w.MoveLayer(GetObject(), T::CHEF, "Effects", -1);
        break;
    case SHOP_TYPE::DIDAROD_OVERWORLD: w.MoveLayer(GetObject(), T::MERCHANT_FIGURE, "Effects", -1); break;
    case SHOP_TYPE::ARMOUR_SHOP:
        w.MoveLayer(GetObject(), T::VENDOR_SPRITE, "Effects", -1);
        w.MoveLayer(GetObject(), T::ARMOUR_IN_HAND, "Effects", -1);
        w.MoveLayer(GetObject(), T::DOOR_WALL, "Default", 19);
        w.MoveLayer(GetObject(), T::FRONT_FLOOR, "", -1);
        break;
    case SHOP_TYPE::SMUGGLER:
    case SHOP_TYPE::RARIZ_ZAZUZO: w.MoveLayer(GetObject(), T::VENDOR_SPRITE, "Effects", -1); break;
    case SHOP_TYPE::LEADERBOARD_NPC:
        w.MoveLayer(GetObject(), T::VENDOR_SPRITE, "Effects", -1);
        w.MoveLayer(GetObject(), T::PEDESTAL, "Effects", -1);
        break;
    case SHOP_TYPE::DOVOVI_REWARD:
    case SHOP_TYPE::DOVOVI_CHALLENGE: w.MoveLayer(GetObject(), T::CHARACTER_SPRITE, "Effects", -1); break;
    case SHOP_TYPE::GENIE:
        w.MoveLayer(GetObject(), T::FIRST_SPRITE_IN_TREE, "Effects", -1);
        w.MoveLayer(GetObject(), T::LAMP_SPRITE, "Effects", -1);
        w.MoveLayer(GetObject(), T::LAMP_OBJECT_SPRITE, "Effects", -1);
        w.MoveLayer(GetObject(), T::RAVADA_SPRITE, "Effects", -1);
        w.MoveLayer(GetObject(), T::OWL, "Effects", -1);
        break;
    case SHOP_TYPE::SPELUNKER: w.MoveLayer(GetObject(), T::SPELUNKER_CAPSULE, "Effects", -1); break;
    }
    // The maze is asked about only for this one type. ResetLayers works out the same condition
    // again, so the two must be changed together.
    const bool mazeBehind = m_Type == SHOP_TYPE::VARUZU_VEVORU && w.InMazeLevel();
    w.SetFamiliarsInShop(true, m_Position, mazeBehind);
    SetFollowItemsInShop(true);
}

// The counterpart of ChangeLayers, and a separate call from Close. The layers to return to differ
// by type, such as Solid, Doors or Default, so a new shop type needs a case in both switches.
void InGameShop::ResetLayers()
{
    IShopWorld& w = IShopWorld::Get();
    using T = ShopLayerTarget;
    w.SetHeroSorting(false);
    w.MoveLayer(GetObject(), T::HERO_SHOP_RENDERERS, "Default", -1);
    switch (m_Type) {
    case SHOP_TYPE::VUREZUVAR:
        // The front floor layer stays hidden: the hero is still inside the building.
        w.MoveLayer(GetObject(), T::VENDOR_SPRITE, "Default", 10);
        w.MoveLayer(GetObject(), T::SHOP_COUNTER, "Default", 10);
        // The shopkeeper goes one order below bell and counter, so he stays behind them outside
        // the shop screen as well.
        w.MoveLayer(GetObject(), T::SHOPKEEPER_FIGURE, "Default", 9);
        w.MoveLayer(GetObject(), T::DOOR_WALL, "Effects", 31);
        break;
    case SHOP_TYPE::DIDAROD:
        w.MoveLayer(GetObject(), T::VENDOR_SPRITE, "Solid", -1);
        w.MoveLayer(GetObject(), T::MERCHANT_FIGURE, "Default", -1);
        break;
    case SHOP_TYPE::VARUZU_VEVORU:
        w.MoveLayer(GetObject(), T::VENDOR_SPRITE, "Solid", -1);
        w.MoveLayer(GetObject(), T::BROTHER_SPRITE, "Solid", -1);
        break;
    case SHOP_TYPE::FOOD_SHOP:
        w.MoveLayer(GetObject(), T::VENDOR_SPRITE, "Doors", -1);
        w.MoveLayer(GetObject(), T::CHEF_FRONT_HALF, "Doors", -1);
        w.MoveLayer(GetObject(), T::CHEF, "Doors", -1);
        break;
    case SHOP_TYPE::DIDAROD_OVERWORLD: w.MoveLayer(GetObject(), T::MERCHANT_FIGURE, "Default", -1); break;
    case SHOP_TYPE::ARMOUR_SHOP:
        w.MoveLayer(GetObject(), T::VENDOR_SPRITE, "Default", -1);
        w.MoveLayer(GetObject(), T::ARMOUR_IN_HAND, "Default", -1);
        w.MoveLayer(GetObject(), T::DOOR_WALL, "Effects", 31);
        break;
    case SHOP_TYPE::SMUGGLER:
    case SHOP_TYPE::RARIZ_ZAZUZO: w.MoveLayer(GetObject(), T::VENDOR_SPRITE, "Default", -1); break;
    case SHOP_TYPE::LEADERBOARD_NPC:
        w.MoveLayer(GetObject(), T::VENDOR_SPRITE, "Default", -1);
        w.MoveLayer(GetObject(), T::PEDESTAL, "Default", -1);
        break;
    case SHOP_TYPE::DOVOVI_REWARD:
    case SHOP_TYPE::DOVOVI_CHALLENGE: w.MoveLayer(GetObject(), T::CHARACTER_SPRITE, "Default", -1); break;
    case SHOP_TYPE::GENIE:
        w.MoveLayer(GetObject(), T::FIRST_SPRITE_IN_TREE, "Default", -1);
        w.MoveLayer(GetObject(), T::LAMP_SPRITE, "Default", -1);
        w.MoveLayer(GetObject(), T::LAMP_OBJECT_SPRITE, "Default", -1);
        w.MoveLayer(GetObject(), T::RAVADA_SPRITE, "Default", -1);
        w.MoveLayer(GetObject(), T::OWL, "reset", -1);
        break;
    case SHOP_TYPE::SPELUNKER: w.MoveLayer(GetObject(), T::SPELUNKER_CAPSULE, "Default", -1); break;
    }
    const bool mazeBehind = m_Type == SHOP_TYPE::VARUZU_VEVORU && w.InMazeLevel();
    w.SetFamiliarsInShop(false, {}, mazeBehind);
    SetFollowItemsInShop(false);
}

void InGameShop::SetFollowItemsInShop(bool inShop) { IShopWorld::Get().SetFollowItemsInShop(inShop); }

// Each type's enum value is its bit in the saved value. Reordering SHOP_TYPE would make existing
// saves report the wrong shops as seen.
bool InGameShop::GetHasSeenShop(SHOP_TYPE type) { return SaveManager::GetBitValue(kShopsSeenKey, static_cast<int>(type)); }

void InGameShop::SetHasSeenShop(SHOP_TYPE type, bool save)
{
    SaveManager::SetBitValue(kShopsSeenKey, static_cast<int>(type), true);
    // Passing false leaves the bit set but unsaved for now, for a caller that saves later itself.
    if (save) IShopWorld::Get().SaveNow();
}

bool InGameShop::IsOutOfStock(std::string_view id) const
{
    return std::any_of(m_ItemsOutOfStock.begin(), m_ItemsOutOfStock.end(),
                       [&](const UpgradeItem& item) { return item.m_ID == id; });
}

void InGameShop::OnUpdate()
{
    // Unscaled time, because the world is frozen while the screen is open and the prices have to
    // go on rising.
    CurseFrame(static_cast<float>(engine::Time::UnscaledDeltaTime()));
    // The screen reads its input per rendered frame (the game is frozen while it is shown); the
    // press that opened nothing yet is not read twice: the screen only takes presses once shown.
    ShopUI_new& screen = ShopUI_new::Get();
    if (screen.m_InGameShop != this) return;
    ShopScreenView* view = ShopScreenView::Ensure();
    if (view) view->Sync();
    // The touch is taken before the early returns below, so a tap made while a dialogue ends or
    // the screen closes is used up and does not act later.
    const std::optional<ShopUI_new::TOUCH_BUTTON> touched = view ? view->TakeTouchPress() : std::nullopt;
    if (screen.m_DialogueJustEnded) {
        // One frame of input is skipped after a dialogue, so the press that ended it does not also
        // choose an item.
        screen.m_DialogueJustEnded = false;
        return;
    }
    if (!screen.m_Shown || screen.m_Closing) return;
    // The smuggler's sack sequence takes the screen's input away.
    if (const Smuggler* smuggler = GetObject().GetComponent<Smuggler>(); smuggler && smuggler->SackSequenceTriggered) return;
    // A touch comes before the buttons, and at most one action is passed on per frame.
    if (touched) {
        screen.PressTouch(*touched);
        return;
    }
    if (!PlayerInput::instance) return;
    const PlayerInput& input = *PlayerInput::instance;
    const engine::InputPlayer* player = input.InputPlayer();
    if (input.GetSelectButtonDown()) screen.PressSelect();
    else if (input.GetBackButtonDown()) screen.PressBack();
    else if (player && player->GetButtonDown("right")) screen.PressMove(1);
    else if (player && player->GetButtonDown("left")) screen.PressMove(-1);
}

bool InGameShop::CurseApplies() const
{
    const bool kind = m_Type == SHOP_TYPE::DIDAROD || m_Type == SHOP_TYPE::VARUZU_VEVORU ||
                      m_Type == SHOP_TYPE::FOOD_SHOP || m_Type == SHOP_TYPE::DOVOVI_CHALLENGE;
    const ShopUI_new& screen = ShopUI_new::Get();
    // The update relies on these checks: it reads m_InitialPrices without testing it, and that is
    // filled only at the first opening. Ownership matters too, since the tiles it changes belong
    // to the shared screen.
    return kind && IShopWorld::Get().PriceCurseOn() && m_HitTimer >= 1 && m_InitialPrices &&
           !m_InitialPrices->empty() && screen.m_InGameShop == this && screen.m_Shown && screen.TileCount() > 0;
}

void InGameShop::CurseFrame(float unscaledSeconds)
{
    if (CurseApplies()) UpdatePriceIncreaseFromCurse(unscaledSeconds);
}

int InGameShop::CurseRise(int initialPrice)
{
    // Integer division first drops the remainder, giving 5 for each full 25 of the price, and the
    // result is never below 10. A price of 60 gives 10, 99 gives 15 and 100 gives 20.
    const int rise = initialPrice / 25 * 5;
    return rise <= 10 ? 10 : rise;
}

void InGameShop::UpdatePriceIncreaseFromCurse(float unscaledSeconds)
{
    ShopUI_new& screen = ShopUI_new::Get();
    if (m_FirstOpenCurse) {
        for (ShopTileEffects& fx : screen.m_TileEffects) fx.curseSymbolShown = true;
        m_FirstOpenCurse = false;
    }
    m_CursePriceIncreaseTime += unscaledSeconds;
    // Counts the full periods so far and acts only when the number grows. A long frame that
    // crosses two periods moves the counter on by two but raises the prices once.
    const int n = static_cast<int>(m_CursePriceIncreaseTime / kCurseRisePeriod);
    if (n <= m_CursePriceIncreaseCounter) return;
    m_CursePriceIncreaseCounter = n;
    // Prices were recorded at the first opening and the tiles may differ in number by now, so the
    // loop stops at the shorter list.
    const size_t count = std::min(static_cast<size_t>(screen.TileCount()), m_InitialPrices->size());
    for (size_t i = 0; i < count; ++i) {
        UpgradeItem& item = screen.TileItem(static_cast<int>(i));
        if (screen.IsTileOutOfStock(static_cast<int>(i)) || item.m_Price == kPriceCap) continue;
        // The step comes from the first price, so the rise is even: 100 goes to 120 and then 140,
        // unless the cap stops it.
        item.m_Price = std::min(kPriceCap, item.m_Price + CurseRise((*m_InitialPrices)[i]));
        // Counters, not flags, so a second rise is recorded even if the first effect has not been
        // played yet.
        ++screen.m_TileEffects[i].priceColourEffects;
        ++screen.m_TileEffects[i].shakes;
    }
}
