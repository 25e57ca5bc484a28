// The figure menu on a recording world: the reader's answers, the summon strip, the menu's life,
// the developer unlock, the campfire seats, and the vendor who sells scans.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/links/FamiliarTarget.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "hub/campfire/CampfireLinks.hpp"
#include "platform/figures/Amiibo.hpp"
#include "platform/figures/AmiiboSeat.hpp"
#include "platform/figures/FigureScanSimulator.hpp"
#include "platform/figures/FigureWorld.hpp"
#include "platform/services/ServicesInstall.hpp"
#include "shops/FigureMenuLink.hpp"
#include "shops/InGameShop.hpp"
#include "shops/PftbsJuozhv.hpp"
#include "stage/StageController.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/popups/SharedFreeze.hpp"
#include "ui/widgets/ItemScrollList.hpp"
#include "ui/widgets/UIShopItem.hpp"

namespace {

using STATE = Amiibo::STATE;
using NEXT = Amiibo::NEXT_AFTER_SCAN;
using Type = Familiar::FamiliarType;

// Takes the place of the game around the figure menu: outgoing calls are written into lists and
// counters, and the two button questions are answered from flags a test sets.
class RecordingFigureWorld : public IFigureWorld {
public:
    engine::SceneObject* CanvasParent() override { return parent; }
    void SetInputLock(std::string_view name, bool locked) override { locks.push_back(std::string(name) + (locked ? " on" : " off")); }
    void CloseShopScreen() override { ++shopCloses; }
    void PlaySound(std::string_view name, float, int) override { sounds.emplace_back(name); }
    std::string Translate(std::string_view term) override
    {
        // Both spellings of the placeholder are in the text, so the expected lines show that each
        // is filled in, and with the same unchanged name.
        if (term == "AMIIBO_FAIRY_UNLOCKED") return "You can now summon <value>! (<VALUE>)";
        // Answers the key in brackets, so an expected text names the term that was asked for and
        // does not depend on a language table.
        return "[" + std::string(term) + "]";
    }
    // Finds no item, so the strip has to show the names and descriptions it gets from the
    // translated terms.
    std::optional<UpgradeItem> FindItem(std::string_view) override { return std::nullopt; }
    void SaveNow() override { ++saves; }
    void SummonCompanion(Type type) override { summoned.push_back(type); }
    // Reading clears the flag, so one press set by a test is seen by one question and does not
    // repeat in the next frame.
    bool BackPressed() override { return std::exchange(back, false); }
    bool SelectPressed() override { return std::exchange(select, false); }

    engine::SceneObject* parent = nullptr;
    std::vector<std::string> locks, sounds;
    std::vector<Type> summoned;
    int shopCloses = 0, saves = 0;
    bool back = false, select = false;
};

class FigureMenuTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        InitializeCurrent();
        canvas = &world.ActiveScene().CreateObject("Canvas");
        engine::RectOf(*canvas);
        fake.parent = canvas;
        IFigureWorld::Install(&fake);
        FigureScanSimulator::SetAnswer(std::nullopt);
    }
    void TearDown() override
    {
        // The menu is destroyed while the fake world is still installed, so a call it makes on its
        // way out has somewhere to go.
        if (Amiibo* menu = Amiibo::Instance()) engine::DestroyImmediate(&menu->GetObject());
        IFigureWorld::Install(nullptr);
        // The asked answer is static, so it is cleared to keep it from reaching the next test.
        FigureScanSimulator::SetAnswer(std::nullopt);
    }
    void Frame() { RunFrame(0.02); }
    static std::string Text(const engine::Handle<engine::TextLabel>& label) { return label.Get() ? label->GetText() : "<none>"; }
    // Looks at the object's own switch and not at its parents, so a part can count as shown inside
    // a hidden window.
    static bool Shown(const engine::Handle<engine::SceneObject>& object) { return object.Get() && object->ActiveSelf(); }
    // Asks about each known figure in the order of the figure list, so an unlock of the wrong one
    // shows up as well as a missing one.
    static std::vector<std::string> UnlockedFairies()
    {
        std::vector<std::string> out;
        for (const Amiibo::Figure& f : Amiibo::Figures()) {
            if (Amiibo::IsAmiiboUnlocked(f.fairyId)) out.emplace_back(f.fairyId);
        }
        return out;
    }
    // Frames until the closing menu is gone.
    void RunOutClosing()
    {
        // The cap of 60 frames of 0.02 s is 1.2 s. Reaching it raises no failure here, so a caller
        // that needs the menu gone checks Instance afterwards.
        for (int i = 0; i < 60 && Amiibo::Instance(); ++i) Frame();
    }

    engine::SceneObject* canvas = nullptr;
    RecordingFigureWorld fake;
};

TEST_F(FigureMenuTest, TheReadersAnswerUnlocksAFairyOrShowsItsError)
{
    struct Case {
        int answer;
        std::vector<std::string> unlocked;
        std::string firstLine, secondLine;
        bool messageShown;
        NEXT next;
        int saves;
    };
    const std::string none;
    // Small numbers pick a figure from the list of five: 2 is the fairy in slot 2 of the summon
    // strip, and 5 is the first number past the end. Of the larger ones just the exact codes
    // count, so 1500 does not fall back to 1000.
    const Case cases[] = {
        {2, {"AMIIBO_FAIRY_KELBRIN"}, "<color=#00B0FF>[AMIIBO_KELBRIN]<color=#FFFFFF>",
         "You can now summon [Items/AMIIBO_FAIRY_KELBRIN_NAME]! ([Items/AMIIBO_FAIRY_KELBRIN_NAME])", true, NEXT::CLOSE, 1},
        {0, {"AMIIBO_FAIRY_GOLD_DELVAR"}, "<color=#00B0FF>[AMIIBO_GOLD_DELVAR]<color=#FFFFFF>",
         "You can now summon [Items/AMIIBO_FAIRY_GOLD_DELVAR_NAME]! ([Items/AMIIBO_FAIRY_GOLD_DELVAR_NAME])", true, NEXT::CLOSE, 1},
        {4, {"AMIIBO_FAIRY_OSTRUM"}, "<color=#00B0FF>[AMIIBO_OSTRUM]<color=#FFFFFF>",
         "You can now summon [Items/AMIIBO_FAIRY_OSTRUM_NAME]! ([Items/AMIIBO_FAIRY_OSTRUM_NAME])", true, NEXT::CLOSE, 1},
        {1000, {}, "<color=#FF0009>[SWITCH_NFC_UNSUPPORTED]<color=#FFFFFF>", "", true, NEXT::SCAN_AGAIN, 0},
        {2000, {}, "<color=#FF0009>[SWITCH_NFC_ERROR_NOT_SPECIFIED]<color=#FFFFFF>", "", false, NEXT::SCAN_AGAIN, 0},
        {3000, {}, "<color=#FF0009>[SWITCH_NFC_ERROR_NFC_DISABLED]<color=#FFFFFF>", "", false, NEXT::MAIN_MENU, 0},
        {4000, {}, "<color=#FF0009>[SWITCH_NFC_ERROR_DEVICE_NOT_FOUND]<color=#FFFFFF>", "", false, NEXT::MAIN_MENU, 0},
        // Outside the table: only the result part shows; the lines, message and next step stay.
        {5, {}, "", "", true, NEXT::CLOSE, 0},
        {1500, {}, "", "", true, NEXT::CLOSE, 0},
        {-1, {}, "", "", true, NEXT::CLOSE, 0},
    };
    for (const Case& c : cases) {
        // Wipes the previous case's unlock, which would otherwise show up in the list of unlocked
        // fairies.
        savetest::ResetAll();
        InitializeCurrent();
        // Cleared after the save has been set up, so that writes made by the set-up do not count
        // as the unlock's.
        fake.saves = 0;
        FigureScanSimulator::SetAnswer(c.answer);
        Amiibo::Open(STATE::SCAN);
        Amiibo* menu = Amiibo::Instance();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(Shown(menu->m_ScanInstructions)) << c.answer;
        EXPECT_FALSE(Shown(menu->m_ScanUnlocked)) << c.answer;
        EXPECT_FALSE(Shown(menu->m_SummonWindow)) << c.answer;
        // Opening shows the instructions and the answer is taken up in the next frame, so the
        // checks above see the state in between.
        Frame();   // the reader answers
        EXPECT_EQ(menu->State(), STATE::UNLOCKED) << c.answer;
        EXPECT_TRUE(Shown(menu->m_ScanUnlocked)) << c.answer;
        EXPECT_FALSE(Shown(menu->m_ScanInstructions)) << c.answer;
        EXPECT_FALSE(Shown(menu->m_Scanning)) << c.answer;
        EXPECT_EQ(UnlockedFairies(), c.unlocked) << c.answer;
        EXPECT_EQ(fake.saves, c.saves) << c.answer << ": an unlock is written at once";
        EXPECT_EQ(Text(menu->m_UnlockedCharacterText), c.firstLine) << c.answer;
        EXPECT_EQ(Text(menu->m_UnlockedFairyText), c.secondLine) << c.answer;
        EXPECT_EQ(Shown(menu->m_ScannedAmiiboMsg), c.messageShown) << c.answer;
        EXPECT_EQ(menu->NextAfterScan(), c.next) << c.answer;
        // Destroyed at once instead of closed, because Open is ignored while an old menu is still
        // there.
        engine::DestroyImmediate(&menu->GetObject());
    }
}

TEST_F(FigureMenuTest, ConfirmingTheAnswerClosesOrScansAgain)
{
    struct Case {
        int answer;
        bool scansAgain;
    };
    // One case for each next step: 2 is set to close, 1000 to scan again and 3000 to go to the
    // main menu, which here closes the figure menu as well.
    for (const Case c : {Case{2, false}, Case{1000, true}, Case{3000, false}}) {
        FigureScanSimulator::SetAnswer(c.answer);
        Amiibo::Open(STATE::SCAN);
        Frame();
        Amiibo* menu = Amiibo::Instance();
        ASSERT_EQ(menu->State(), STATE::UNLOCKED) << c.answer;
        // The press is used up in the next frame. In the round that scans again, the frame after
        // it therefore brings the reader's answer and not a second confirm.
        fake.select = true;
        Frame();
        EXPECT_EQ(Amiibo::IsOpen(), c.scansAgain) << c.answer;
        if (c.scansAgain) {
            EXPECT_EQ(menu->State(), STATE::SCAN) << c.answer;
            EXPECT_TRUE(menu->IsScanPending()) << c.answer << ": the reader answers again";
            Frame();
            EXPECT_EQ(menu->State(), STATE::UNLOCKED) << c.answer;
            engine::DestroyImmediate(&menu->GetObject());
        } else {
            RunOutClosing();
        }
        EXPECT_EQ(Amiibo::Instance(), nullptr) << c.answer;
    }
}

TEST_F(FigureMenuTest, WithoutAnAskedAnswerTheReaderIsMissing)
{
    // No answer was set, and the reader then reports the same error as for the answer 1000.
    Amiibo::Open(STATE::SCAN);
    Frame();
    EXPECT_EQ(Text(Amiibo::Instance()->m_UnlockedCharacterText), "<color=#FF0009>[SWITCH_NFC_UNSUPPORTED]<color=#FFFFFF>");
    EXPECT_TRUE(UnlockedFairies().empty());
}

TEST_F(FigureMenuTest, LockedFairiesShowTheirHintAndCannotBeSummoned)
{
    // Written before the menu opens, so the strip is filled with this one fairy already unlocked.
    SaveManager::SetInt("AMIIBO_FAIRY_DELVAR", 1);
    Amiibo::Open(STATE::SUMMON);
    Amiibo* menu = Amiibo::Instance();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Shown(menu->m_SummonWindow));
    EXPECT_FALSE(Shown(menu->m_ScanWindow));
    ItemScrollList* strip = menu->m_ItemScrollList.Get();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->m_Items.size(), 5u);
    EXPECT_TRUE(strip->HasFocus());
    auto text = [&](size_t slot, const char* part) {
        engine::SceneObject* box = Amiibo::GetChildByName(strip->m_Items[slot]->GetObject(), "Description");
        engine::SceneObject* o = box ? Amiibo::GetChildByName(*box, part) : nullptr;
        return o ? o->GetComponent<engine::TextLabel>()->GetText() : std::string("<none>");
    };
    // Slot 1 is the delvar's fairy, unlocked; slot 2 the kelbrin's, locked.
    EXPECT_EQ(text(1, "title"), "[Items/AMIIBO_FAIRY_DELVAR_NAME]");
    EXPECT_EQ(text(1, "description"), "[Items/AMIIBO_FAIRY_DELVAR_DESCRIPTION]");
    EXPECT_EQ(text(2, "title"), "<color=#8c5f23>???");
    EXPECT_EQ(text(2, "description"), "<color=#545454>[AMIIBO_FAIRY_KELBRIN_EXPLAIN]");

    // The event is static and shared by all strips, and it passes the address of the clicked item.
    // That is why the menu's own entry is used here and not a copy.
    ItemScrollList::OnItemClickedEvent.Invoke(&menu->m_Fairies[2]);
    EXPECT_TRUE(fake.summoned.empty());
    EXPECT_TRUE(fake.sounds.empty()) << "a locked fairy makes no sound";
    EXPECT_TRUE(Amiibo::IsOpen());

    // Another strip's item is not this menu's to act on.
    UpgradeItem foreign;
    // The id is that of an unlocked fairy, so a menu that compared ids would summon it; what sets
    // this item apart is that it is not one of the menu's own entries.
    foreign.m_ID = "AMIIBO_FAIRY_DELVAR";
    ItemScrollList::OnItemClickedEvent.Invoke(&foreign);
    EXPECT_TRUE(fake.summoned.empty());

    ItemScrollList::OnItemClickedEvent.Invoke(&menu->m_Fairies[1]);
    EXPECT_EQ(fake.summoned, std::vector<Type>{Type::Amiibo_Delvar});
    EXPECT_EQ(fake.sounds, std::vector<std::string>{"ui_menu_confirm"});
    EXPECT_FALSE(Amiibo::IsOpen()) << "summoning closes the menu";
}

TEST_F(FigureMenuTest, EachUnlockedFairySummonsItsOwnCompanion)
{
    // All are unlocked, so a wrong pairing of slot and companion shows as the wrong summon instead
    // of being hidden by a lock.
    for (const Amiibo::Figure& figure : Amiibo::Figures()) SaveManager::SetInt(figure.fairyId, 1);
    for (size_t i = 0; i < Amiibo::Figures().size(); ++i) {
        fake.summoned.clear();
        Amiibo::Open(STATE::SUMMON);
        Amiibo* menu = Amiibo::Instance();
        ItemScrollList::OnItemClickedEvent.Invoke(&menu->m_Fairies[i]);
        EXPECT_EQ(fake.summoned, std::vector<Type>{Amiibo::Figures()[i].companion}) << Amiibo::Figures()[i].fairyId;
        // Summoning leaves the menu closing, and the next round's Open would be ignored until it
        // is gone.
        engine::DestroyImmediate(&menu->GetObject());
    }
}

TEST_F(FigureMenuTest, BackClosesAndTheMenuIsNotOpenWhileItCloses)
{
    for (STATE state : {STATE::SUMMON, STATE::SCAN}) {
        fake.sounds.clear();
        fake.locks.clear();
        Amiibo::Open(state);
        EXPECT_TRUE(Amiibo::IsOpen());
        EXPECT_EQ(fake.locks, std::vector<std::string>{"amiibo on"});
        EXPECT_GE(fake.shopCloses, 1) << "the shop screen closes at once";
        Amiibo* menu = Amiibo::Instance();
        int closes = 0;
        // A close without a purchase passes no item and a zero position, so listeners have to
        // accept a null item.
        menu->OnShopCloseAction.push_back([&closes](const UpgradeItem* item, engine::Vec2 at) {
            EXPECT_EQ(item, nullptr);
            EXPECT_EQ(at.x, 0.0f);
            ++closes;
        });
        fake.back = true;
        Frame();
        EXPECT_EQ(fake.sounds.front(), "ui_menu_back");
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(menu->IsClosing());
        EXPECT_FALSE(Amiibo::IsOpen()) << "closing is not open";
        // An open while the old menu closes is ignored.
        Amiibo::Open(STATE::SUMMON);
        EXPECT_EQ(Amiibo::Instance(), menu);
        EXPECT_FALSE(Amiibo::IsOpen());
        RunOutClosing();
        EXPECT_EQ(Amiibo::Instance(), nullptr);
        // The input lock taken on opening is given back by the time the menu object is gone.
        EXPECT_EQ(fake.locks.back(), "amiibo off");
        EXPECT_EQ(closes, 1) << "raised once";
    }
}

TEST_F(FigureMenuTest, ItsCloseLetsGoOfNoFreezeItNeverTookAndAShowAgainIsOpen)
{
    world.ActiveScene().CreateObject("Stage Controller").AddComponent<StageController>();
    // Another holder takes the freeze under the name the menu uses. The menu must tell holders
    // apart: if it released by name alone, closing it would start time again under the shop.
    SharedFreeze::Hold(Amiibo::kFreeze, 4242, TimeScaleBypass::CATEGORY::ALL);
    ASSERT_TRUE(SharedFreeze::IsHeldBy(Amiibo::kFreeze, 4242));
    Amiibo::Open(STATE::SUMMON);
    Amiibo* menu = Amiibo::Instance();
    menu->Close();
    // Hiding is a second way out besides Close, and it must leave the foreign hold alone too.
    menu->GetObject().SetActive(false);
    EXPECT_TRUE(SharedFreeze::IsHeldBy(Amiibo::kFreeze, 4242)) << "the shop's freeze stays held";
    EXPECT_TRUE(TimeScaleBypass::IsHeld(Amiibo::kFreeze));
    // Showing the object again must clear the closing mark; otherwise IsOpen would go on answering
    // false for a visible menu.
    menu->GetObject().SetActive(true);
    EXPECT_FALSE(menu->IsClosing()) << "shown again, it is not closing";
    EXPECT_TRUE(Amiibo::IsOpen());
    SharedFreeze::Release(Amiibo::kFreeze, 4242);
}

TEST_F(FigureMenuTest, TheConsoleUnlocksByFairyNameOnly)
{
    struct Case {
        const char* argument;
        std::vector<std::string> unlocked;
    };
    // The argument is the fairy's id without its leading AMIIBO_, so FAIRY_ZAPHET works while the
    // bare name and the full id both unlock nothing.
    const Case cases[] = {
        {"FAIRY_ZAPHET", {"AMIIBO_FAIRY_ZAPHET"}},
        {"FAIRY_OSTRUM", {"AMIIBO_FAIRY_OSTRUM"}},
        {"ZAPHET", {}},
        {"AMIIBO_FAIRY_ZAPHET", {}},
        {"", {}},
        {"FAIRY_NOBODY", {}},
    };
    for (const Case& c : cases) {
        savetest::ResetAll();
        InitializeCurrent();
        Amiibo::UnlockAmiiboFromConsole(c.argument);
        EXPECT_EQ(UnlockedFairies(), c.unlocked) << c.argument;
    }
}

TEST_F(FigureMenuTest, OnlyTheValueOneCountsAsUnlocked)
{
    // The values 2 and -1 show that the test is for equality with one and not for a value other
    // than zero.
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& [value, unlocked] : cases) {
        SaveManager::SetInt("AMIIBO_FAIRY_KELBRIN", value);
        EXPECT_EQ(Amiibo::IsAmiiboUnlocked("AMIIBO_FAIRY_KELBRIN"), unlocked) << value;
        // No other fairy is unlocked in this save, so the question about any of them has to follow
        // this single key.
        EXPECT_EQ(Amiibo::HasAnyAmiiboUnlocked(), unlocked) << value;
    }
}

TEST_F(FigureMenuTest, TheLinksOpenTheMenuAndShutThePauseMenu)
{
    ServicesInstall::InstallLinks();
    StageController& stage = world.ActiveScene().CreateObject("Stage Controller").AddComponent<StageController>();
    EXPECT_TRUE(stage.CanPauseGame());
    // Goes the way the game does: the stage controller receives the item's event, and the
    // installed link turns it into an open summon strip.
    stage.UseBuffEvent("AMIIBO_SUMMON", 0, true);
    ASSERT_TRUE(Amiibo::IsOpen()) << "the summon item opens the strip";
    EXPECT_EQ(Amiibo::Instance()->State(), STATE::SUMMON);
    EXPECT_TRUE(FigureMenuLink::Get().isOpen());
    EXPECT_FALSE(stage.CanPauseGame()) << "no pause under the figure menu";
    Amiibo::Instance()->Close();
    // Pausing is allowed again as soon as the menu is closing, before its object has gone.
    EXPECT_TRUE(stage.CanPauseGame());
    // The scan below would be ignored if the old menu were still closing.
    RunOutClosing();

    FigureMenuLink::Get().startScan();
    ASSERT_TRUE(Amiibo::IsOpen());
    EXPECT_EQ(Amiibo::Instance()->State(), STATE::SCAN);
}

TEST_F(FigureMenuTest, SeatsOfferThemselvesWhileShownWithTheirOffsets)
{
    ServicesInstall::InstallLinks();
    engine::SceneObject& seatObject = world.ActiveScene().CreateObject("amiibo seat");
    // The object was created bare, so the link has to add the seat component itself when it is
    // switched on.
    CampfireLinks::Get().setAmiiboSeatActive(seatObject, true);
    AmiiboSeat* seat = seatObject.GetComponent<AmiiboSeat>();
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(FamiliarTargets::Query(FamiliarTargets::AmiiboSeats()), FamiliarTargets::TargetList{seat});
    CampfireLinks::Get().setAmiiboSeatActive(seatObject, false);
    EXPECT_FALSE(seatObject.ActiveSelf());
    EXPECT_TRUE(FamiliarTargets::Query(FamiliarTargets::AmiiboSeats()).empty()) << "a hidden seat offers nothing";

    struct Case {
        Type type;
        float y;
    };
    // Both delvar figures sit at 8, and the others at 9. The last entry is not a figure companion
    // and gets 9 too, which shows it to be the default height.
    const Case cases[] = {{Type::Amiibo_Delvar, 8.0f}, {Type::Amiibo_Gold_Delvar, 8.0f}, {Type::Amiibo_Kelbrin, 9.0f},
                          {Type::Amiibo_Zaphet, 9.0f}, {Type::Amiibo_Ostrum, 9.0f},      {Type::Glubb, 9.0f}};
    for (const Case& c : cases) {
        const engine::Vec3 offset = seat->GetOffsetForFamiliar(static_cast<int>(c.type), -1);
        EXPECT_EQ(offset.x, 0.0f);
        EXPECT_EQ(offset.y, c.y) << static_cast<int>(c.type);
    }
    for (bool right : {true, false}) {
        seat->isFacingRight = right;
        EXPECT_EQ(seat->FamiliarGetFacing(), right ? 1 : -1);
    }
    EXPECT_TRUE(seat->FamiliarCanTarget(true));
    EXPECT_EQ(seat->FamiliarGetTransform(), &seatObject);
    EXPECT_EQ(seat->FamiliarGetRideTransform(), nullptr);
}

TEST_F(FigureMenuTest, TheVendorOffersTwoOrThreeAndAsksForFriends)
{
    ServicesInstall::InstallLinks();
    engine::SceneObject& object = world.ActiveScene().CreateObject("Rorod Arivaz");
    InGameShop& shop = object.AddComponent<InGameShop>();
    shop.SetType(InGameShop::SHOP_TYPE::RARIZ_ZAZUZO);
    PftbsJuozhv& vendor = object.AddComponent<PftbsJuozhv>();
    for (const char* id : {"AMIIBO_SCAN", "AMIIBO_SUMMON", "AMIIBO_DISMISS_FAIRY"}) {
        UpgradeItem item;
        item.m_ID = id;
        vendor.m_AllPossibleItems.push_back(item);
    }
    struct Case {
        int currentFigure;   // the saved figure companion, -1 for none
        std::vector<std::string> offers;
    };
    const Case cases[] = {
        {-1, {"AMIIBO_SCAN", "AMIIBO_SUMMON"}},
        {static_cast<int>(Type::Amiibo_Kelbrin), {"AMIIBO_SCAN", "AMIIBO_SUMMON", "AMIIBO_DISMISS_FAIRY"}},
    };
    for (const Case& c : cases) {
        // The dismiss offer depends on this saved value: with -1 there is no companion to send
        // away, so two offers remain of the three possible.
        SaveManager::SetInt(PlayerFamiliarManager::CURRENT_AMIIBO_KEY, c.currentFigure);
        // Filled with four blank items first, so entries the vendor failed to clear would show up
        // in the list of offers.
        shop.m_ItemCatalogue.assign(4, UpgradeItem{});
        vendor.SetInGameShopOptionList();
        std::vector<std::string> offers;
        for (const UpgradeItem& item : shop.m_ItemCatalogue) offers.push_back(item.m_ID);
        EXPECT_EQ(offers, c.offers) << c.currentFigure;
    }

    EXPECT_FALSE(PftbsJuozhv::HasAnyFriendToSummon());
    for (std::string_view id : FigureMenuLink::kFairyIds) {
        // Each round starts from an empty save, so every id has to count by itself and not through
        // one unlocked earlier.
        savetest::ResetAll();
        InitializeCurrent();
        SaveManager::SetInt(id, 1);
        EXPECT_TRUE(PftbsJuozhv::HasAnyFriendToSummon()) << id;
    }
    // The vendor reaches the menu through the installed link, which opens it on the scan page and
    // not on the strip.
    vendor.StartScan();
    ASSERT_TRUE(Amiibo::IsOpen());
    EXPECT_EQ(Amiibo::Instance()->State(), STATE::SCAN);
}

} // namespace
