// LeaderboardManager: the board screen on the in-game canvas, its controls, requests and paging.
#include "platform/leaderboards/LeaderboardManager.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/text/Localize.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInput.hpp"
#include "platform/leaderboards/Leaderboard.hpp"
#include "save/SaveContext.hpp"
#include "shops/ShopUI_new.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/SharedFreeze.hpp"
#include "ui/screens/ScreenWidgets.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/ScalePopupEffect.hpp"

namespace {
// Translation keys, looked up through SaveContext::Translate. The first five make the titles in
// TitleOf, the others the fixed labels made in Build. The text behind kDailyDateTerm is the one in
// which TitleOf replaces a date tag.
constexpr std::string_view kGlobalTerm = "LEADERBOARD_GLOBAL";
constexpr std::string_view kPersonalTerm = "LEADERBOARD_PERSONAL";
constexpr std::string_view kBestDailyTerm = "LEADERBOARD_DAILY";
constexpr std::string_view kDailyDateTerm = "LEADERBOARD_DAILY_DATE";
constexpr std::string_view kWeeklyTerm = "UI_WEEKLY_RUN";
constexpr std::string_view kLoadingTerm = "UI_LOADING";
constexpr std::string_view kNoResultsTerm = "LEADERBOARD_NO_RESULTS";
constexpr std::string_view kErrorTerm = "LEADERBOARD_ERROR";
constexpr std::string_view kMyRankTerm = "LEADERBOARD_MY_RANK";
constexpr std::string_view kTopTerm = "LEADERBOARD_TOP";
constexpr std::string_view kFriendsTerm = "LEADERBOARD_FRIENDS";
constexpr std::string_view kArrowLeftSprite = "leaderboard arrow left";
constexpr std::string_view kArrowRightSprite = "leaderboard arrow right";
constexpr engine::Vec2 kBoardScreenSize{320.0f, 240.0f};
constexpr engine::Color kBoardPanelColour{0.05f, 0.04f, 0.09f, 1.0f};   // opaque: the shop closing behind it waits for the freeze
constexpr float kScreenTitleY = 92.0f;
// Build puts the left arrow at minus this x and the right one at plus it, both at the title's
// height.
constexpr float kArrowX = 128.0f;
constexpr float kHintY = -106.0f;

engine::SceneObject& AddBoardLabel(engine::SceneObject& parent, std::string name, engine::Vec2 pos, engine::Vec2 size, float fontSize,
                              std::string_view term)
{
    engine::TextLabel& label = ScreenWidgets::AddText(parent, std::move(name), pos, size, fontSize);
    // The closure keeps its own string made from the term, so it does not depend on the storage
    // behind the view once this function has returned.
    Localize::Compose(label, [term = std::string(term)] { return SaveContext::Translate(term); });
    return label.GetObject();
}

// An empty handle is skipped without a word, so callers need not check whether the label was made
// or still exists.
void SetBoardObjectShown(const engine::Handle<engine::SceneObject>& handle, bool shown)
{
    if (engine::SceneObject* o = handle.Get()) o->SetActive(shown);
}

void ReplaceAllTags(std::string& text, std::string_view tag, const std::string& value)
{
    // The search goes on behind the inserted value, not at its start. A value that itself
    // contained the tag would otherwise be replaced again and again without end.
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + value.size())) text.replace(at, tag.size(), value);
}
} // namespace

// Puts the whole screen together and hands it back switched off. The root goes inactive before the
// manager is added, and ShowIfRequested activates it only after this returns, when every handle
// below is filled. The parts belong to the scene; the manager keeps handles to them.
LeaderboardManager& LeaderboardManager::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = ScreenWidgets::AddBox(parent, std::string(kScreenName), {}, kBoardScreenSize);
    root.SetActive(false);
    root.AddComponent<engine::UiImage>().SetColor(kBoardPanelColour);
    auto& screen = root.AddComponent<LeaderboardManager>();
    screen.m_Scale = &root.AddComponent<ScalePopupEffect>();
    Leaderboard& view = Leaderboard::Build(root);
    screen.m_Leaderboard = &view;
    // Each tuple carries the address of the handle to fill, so one loop body makes both arrows and
    // stores each in its own member.
    for (auto [handle, name, x, sprite] :
         {std::tuple{&screen.m_LeftArrow, "left arrow", -kArrowX, kArrowLeftSprite},
          std::tuple{&screen.m_RightArrow, "right arrow", kArrowX, kArrowRightSprite}}) {
        engine::SceneObject& arrow = ScreenWidgets::AddBox(root, name, {x, kScreenTitleY}, {10.0f, 10.0f});
        arrow.AddComponent<engine::UiImage>().SetSprite(engine::SpriteLibrary::Get(sprite));
        *handle = &arrow;
    }
    // Loading and no results share one spot. SetLoading shows the second only when loading is off,
    // so it never puts both up together. The two error labels sit higher, one above the other, and
    // can show at the same time.
    screen.m_Loading = &AddBoardLabel(root, "loading", {0.0f, 0.0f}, {120.0f, 14.0f}, 10.0f, kLoadingTerm);
    screen.m_NoResults = &AddBoardLabel(root, "no results", {0.0f, 0.0f}, {160.0f, 14.0f}, 10.0f, kNoResultsTerm);
    screen.m_Error1 = &AddBoardLabel(root, "error 1", {0.0f, 16.0f}, {200.0f, 14.0f}, 9.0f, kErrorTerm);
    screen.m_Error2 = &AddBoardLabel(root, "error 2", {0.0f, 30.0f}, {200.0f, 14.0f}, 9.0f, kErrorTerm);
    // The hints: the select button switches to the player's rank and back to the top, fire to friends.
    screen.m_MyRankinTextObj = &AddBoardLabel(root, "my rank", {-100.0f, kHintY}, {100.0f, 12.0f}, 8.0f, kMyRankTerm);
    // Same place as the my rank hint: SetAroundUser shows one of the two and hides the other, so a
    // change to one position needs the same change to the other.
    screen.m_TopRankingImage = &AddBoardLabel(root, "top ranking", {-100.0f, kHintY}, {100.0f, 12.0f}, 8.0f, kTopTerm);
    engine::SceneObject& selectGlyph = ScreenWidgets::AddBox(root, "select button", {-136.0f, kHintY}, {12.0f, 12.0f});
    screen.m_SelectNav = &selectGlyph.AddComponent<engine::UiImage>();
    AddBoardLabel(root, "friends", {100.0f, kHintY}, {100.0f, 12.0f}, 8.0f, kFriendsTerm);
    engine::SceneObject& friendsGlyph = ScreenWidgets::AddBox(root, "friends button", {64.0f, kHintY}, {12.0f, 12.0f});
    friendsGlyph.AddComponent<engine::UiImage>();
    screen.m_FriendsNav = &friendsGlyph;
    // The buttons' pictures show once the hero's input tells which buttons they are.
    selectGlyph.SetActive(false);
    friendsGlyph.SetActive(false);
    for (const auto* handle : {&screen.m_Loading, &screen.m_NoResults, &screen.m_Error1, &screen.m_Error2})
        SetBoardObjectShown(*handle, false);
    return screen;
}

// Only raises a flag, so several requests before the next frame's start end in a single opening.
void LeaderboardManager::RequestShow()
{
    s_ShowRequested = true;
    EnsureFramePump();
}

bool LeaderboardManager::IsShowRequested() { return s_ShowRequested; }

void LeaderboardManager::ShowIfRequested()
{
    if (!s_ShowRequested) return;
    // Cleared before the work starts. Without a canvas the request is dropped with one warning
    // instead of being tried again every frame.
    s_ShowRequested = false;
    // A screen made earlier is used again, which keeps its leaderboardIndex: it opens on the board
    // last looked at.
    LeaderboardManager* screen = Instance;
    if (!screen) {
        UICanvas* canvas = UICanvas::UI();
        if (!canvas) {
            engine::Log::Warning("leaderboard: no in-game canvas to show the boards on");
            return;
        }
        screen = &Build(canvas->GetObject());
    }
    screen->GetObject().SetActive(true);
}

void LeaderboardManager::OnAwake()
{
    // One screen at a time: a second one destroys its own object and leaves Instance alone.
    // OnEnable and OnDestroy compare against Instance for the same reason, so the spare one
    // neither takes the input nor clears the pointer of the real one.
    if (Instance && Instance != this) {
        engine::Destroy(&GetObject());
        return;
    }
    Instance = this;
    // The order in which left and right walk the boards; leaderboardIndex is a position in this
    // list, not an enum value. Index 1 is DAILY0 (enum value 3) and index 6 is WEEKLY (8).
    // PERSONAL and BEST_DAILY_EVER are not in the cycle.
    m_LeaderboardTypes = {LeaderboardType::GLOBAL, LeaderboardType::DAILY0, LeaderboardType::DAILY1, LeaderboardType::DAILY2,
                          LeaderboardType::DAILY3, LeaderboardType::DAILY4, LeaderboardType::WEEKLY};
    st_Initialised = Backend().Init();
    if (!st_Initialised) {
        ShowErrorMessage(1);
        SetLoading(false);
    }
}

void LeaderboardManager::OnDestroy()
{
    // The freeze is held under this object's id and is released in Close, OnDisable and here, so
    // it ends whichever way the screen goes. A later release may find the hold already gone.
    SharedFreeze::Release(kFreezeName, InstanceId());
    if (Instance == this) Instance = nullptr;
}

void LeaderboardManager::OnEnable()
{
    if (Instance != this) return;
    ShopUI_new& shop = ShopUI_new::Get();
    // A shop that is already closing is left to finish; only an open one is told to close.
    if (shop.m_Shown && !shop.m_Closing) shop.CloseShop(true, false, true);
    if (PlayerInput* in = PlayerInput::instance) in->DisableInput(std::string(kInputLock));
    SharedFreeze::Hold(kFreezeName, InstanceId(), TimeScaleBypass::CATEGORY::ALL);
    engine::Log::Info("leaderboard screen: open on " + BoardNameOf(CurrentType()));
    if (PlayerInput* in = PlayerInput::instance) {
        engine::InputPlayer* player = in->InputPlayer();
        if (engine::UiImage* glyph = m_FriendsNav ? m_FriendsNav->GetComponent<engine::UiImage>() : nullptr) {
            glyph->GetObject().SetActive(true);
            ButtonBinding::SetSpriteForAction(player, "fire", *glyph, 0, false, true);
        }
        if (engine::UiImage* glyph = m_SelectNav.Get()) {
            glyph->GetObject().SetActive(true);
            ButtonBinding::SetSpriteForAction(player, in->GetSelectAction(), *glyph, 0, false, true);
        }
    }
    // The index is not reset here, only the page. The request goes out before the flags below are
    // reset; its result arrives on a later frame, when they already have their new values.
    RequestLeaderboard(CurrentType(), true);
    friendsOnly = false;
    SetAroundUser(false);
    recenterAroundUser = true;
    m_ControlsLive = false;
}

void LeaderboardManager::OnDisable()
{
    // Gives back the lock OnEnable took; both must use the same key. Close does not do this, so
    // input stays locked until the object is really switched off.
    if (PlayerInput* in = PlayerInput::instance) in->EnableInput(kInputLock);
    SharedFreeze::Release(kFreezeName, InstanceId());
}

void LeaderboardManager::OnUpdate()
{
    // The first update after opening reads no buttons, so the press that opened the screen is not
    // also taken as a command on it.
    if (!m_ControlsLive) {
        m_ControlsLive = true;
        return;
    }
    const PlayerInput* in = PlayerInput::instance;
    const engine::InputPlayer* player = in ? in->InputPlayer() : nullptr;
    if (!in) return;
    Controls c;
    c.back = in->GetBackButtonDown();
    c.select = in->GetSelectButtonDown();
    // Without an input player the directions and fire count as not pressed, while back and select,
    // which come from PlayerInput itself, still work.
    c.right = player && player->GetButtonDown("right");
    c.left = player && player->GetButtonDown("left");
    c.fire = player && player->GetButtonDown("fire");
    StepControls(c);
}

LeaderboardManager::LeaderboardType LeaderboardManager::CurrentType() const
{
    if (m_LeaderboardTypes.empty()) return LeaderboardType::GLOBAL;
    const int count = static_cast<int>(m_LeaderboardTypes.size());
    // The double modulo keeps the position in range for a negative index too: with 7 boards, -1
    // gives (-1 + 7) % 7 = 6, the weekly board. An empty list, as before OnAwake has filled it,
    // falls back to GLOBAL above.
    return m_LeaderboardTypes[static_cast<size_t>(((leaderboardIndex % count) + count) % count)];
}

// Back is tested on its own; of the other four at most one acts per frame, with right before left,
// select and fire.
void LeaderboardManager::StepControls(const Controls& c)
{
    if (c.back) Close();
    if (c.right) {
        SwitchBoard(1, kRightArrowState);
    } else if (c.left) {
        SwitchBoard(-1, kLeftArrowState);
    } else if (c.select) {
        // Flips the flag first, so the two lines below see the new value. Recentring is asked for
        // only when the rank view goes on, not on the way back to the top.
        SetAroundUser(!aroundUser);
        if (aroundUser) recenterAroundUser = true;
        ShowMyRank(aroundUser);
    } else if (c.fire) {
        friendsOnly = !friendsOnly;
        // The friends view and the rank view exclude each other: this turns the rank view off, and
        // ShowMyRank in turn clears friendsOnly.
        SetAroundUser(false);
        recenterAroundUser = true;
        SetFriendsOnly(friendsOnly);
    }
}

void LeaderboardManager::SwitchBoard(int step, std::string_view arrowState)
{
    recenterAroundUser = true;
    const int count = static_cast<int>(m_LeaderboardTypes.size());
    if (count == 0) return;
    // Wraps at both ends: from 0 a step of -1 gives 6 of 7 boards, from 6 a step of 1 gives 0.
    leaderboardIndex = ((leaderboardIndex + step) % count + count) % count;
    SoundManager::PlayNoGap(kSwitchSound, kSwitchVolume);
    m_ArrowState = std::string(arrowState);
    if (ScalePopupEffect* scale = m_Scale.Get()) scale->Wobble();
    // The friends filter ends with the board it was set on, while aroundUser is carried over to
    // the next one.
    friendsOnly = false;
    RequestLeaderboard(CurrentType(), true);
}

std::string LeaderboardManager::TitleOf(LeaderboardType type)
{
    switch (type) {
    case LeaderboardType::GLOBAL: return SaveContext::Translate(kGlobalTerm);
    case LeaderboardType::PERSONAL: return SaveContext::Translate(kPersonalTerm);
    case LeaderboardType::BEST_DAILY_EVER: return SaveContext::Translate(kBestDailyTerm);
    case LeaderboardType::DAILY0:
    case LeaderboardType::DAILY1:
    case LeaderboardType::DAILY2:
    case LeaderboardType::DAILY3:
    case LeaderboardType::DAILY4: {
        std::string title = SaveContext::Translate(kDailyDateTerm);
        // Days count backwards from DAILY0: DAILY2 gives 3 - 5 = -2. This relies on the five daily
        // values following each other in the enum.
        const std::string date = GetFormatedDate(static_cast<int>(LeaderboardType::DAILY0) - static_cast<int>(type));
        // The search is case-sensitive, so both spellings of the tag are replaced; a translation
        // may use either.
        ReplaceAllTags(title, "<x>", date);
        ReplaceAllTags(title, "<X>", date);
        return title;
    }
    case LeaderboardType::WEEKLY: return SaveContext::Translate(kWeeklyTerm);
    }
    // Reached only by a value outside the enum, such as a cast integer, because each named type
    // returns above.
    return std::string(kInvalidTitle);
}

// The common way to a board for opening, switching, filters and paging. Pass true for a new view,
// which starts at its first entry, and false when paging, where entryIndex has just been moved by
// the caller.
void LeaderboardManager::RequestLeaderboard(LeaderboardType type, bool resetEntryIndex)
{
    if (resetEntryIndex) entryIndex = 0;
    // A request starts clean: an error of an earlier one does not stay up for good.
    HideErrorMessages();
    // Loading goes on before the rows are cleared, so SetLoading saves the selection rect while
    // the old rows still stand.
    if (Backend().IsReady()) SetLoading(true);
    else ShowErrorMessage(1);
    if (Leaderboard* view = m_Leaderboard.Get()) {
        view->ClearEntries();
        view->SetTitle(TitleOf(type));
    }
    const std::string board = BoardNameOf(type);
    // A type without a board name, such as PERSONAL, sends nothing, so no result would ever end
    // the loading state; it is ended here.
    if (board.empty()) {
        SetLoading(false);
        return;
    }
    RequestLeaderboardByString(board);
}

void LeaderboardManager::RequestLeaderboardByString(const std::string& s)
{
    // The debug board is filled from debugData at once and never reaches the back end.
    if (s == kDebugBoard) {
        if (Leaderboard* view = m_Leaderboard.Get()) {
            view->ClearEntries();
            view->SetLeaderboardData(debugData);
        }
        return;
    }
    // When the back end is not ready nothing is sent; RequestLeaderboard has already put up the
    // first error.
    if (Backend().IsReady()) SteamFindOrCreateLeaderboard(s, FindPurpose::BROWSE);
}

void LeaderboardManager::RequestLeaderboardByID(int /*id*/, bool /*aroundUser*/) {}

void LeaderboardManager::SetAroundUser(bool around)
{
    engine::Log::Info("Setting around use: " + std::string(around ? "True" : "False"));
    aroundUser = around;
    SetBoardObjectShown(m_MyRankinTextObj, !around);
    const engine::SceneObject* rank = m_MyRankinTextObj.Get();
    engine::Log::Info("RankObject active: " + std::string(rank && rank->ActiveSelf() ? "True" : "False"));
    SetBoardObjectShown(m_TopRankingImage, around);
}

void LeaderboardManager::ShowMyRank(bool around)
{
    engine::Log::Info("ShowMyRank: " + std::string(around ? "True" : "False"));
    SetAroundUser(around);
    friendsOnly = false;
    RequestLeaderboard(CurrentType(), true);
}

void LeaderboardManager::SetFriendsOnly(bool friends)
{
    friendsOnly = friends;
    RequestLeaderboard(CurrentType(), true);
}

void LeaderboardManager::SetLoading(bool isLoading)
{
    loading = isLoading;
    SetBoardObjectShown(m_Loading, isLoading);
    Leaderboard* view = m_Leaderboard.Get();
    OptionsMenu* menu = view ? view->m_OptionsMenu.Get() : nullptr;
    if (menu) {
        // The rect is saved only when loading starts, and before the menu's input is locked.
        if (isLoading) menu->SaveSelectionRect();
        menu->LockInput(isLoading);
    }
    // Depends on the row count at this moment, so rows must be in the view before loading is
    // turned off, or the no results label shows over them. A missing view counts as having no
    // rows.
    SetBoardObjectShown(m_NoResults, !isLoading && (!view || view->RowCount() == 0));
}

void LeaderboardManager::ReachedEndOfEntries()
{
    engine::Log::Info("reach end of entries " + std::to_string(entryIndex) + " " + std::to_string(entryCountToLoad) + " " +
                      std::to_string(totalLeaderboardEntryCount));
    // Moves on only if entries lie beyond the current page. With 20 per page and 45 entries the
    // index goes 0, 20, 40 and stops, as 40 + 20 is not below 45; with exactly 40 entries it stops
    // at 20.
    if (entryIndex + entryCountToLoad < totalLeaderboardEntryCount) {
        entryIndex += entryCountToLoad;
        engine::Log::Info(std::to_string(entryIndex + entryCountToLoad) + " / " + std::to_string(totalLeaderboardEntryCount));
        // Paging is the player's own move through the list, so unlike opening or switching a board
        // it does not ask for recentring.
        recenterAroundUser = false;
        RequestLeaderboard(CurrentType(), false);
    } else {
        engine::Log::Info("Call ENTRY NOT ENOUGHT TO FILL, GENERATE NEW ENTRIES");
    }
}

void LeaderboardManager::ReachedStartOfEntries()
{
    engine::Log::Info("reach start of entries " + std::to_string(entryIndex) + ". Entry count to load: " +
                      std::to_string(entryCountToLoad));
    // Held at 0: from index 10 a page of 20 would give -10. At 0 the first page is requested
    // again.
    entryIndex = std::max(0, entryIndex - entryCountToLoad);
    recenterAroundUser = false;
    RequestLeaderboard(CurrentType(), false);
}

void LeaderboardManager::Close()
{
    engine::Log::Info("***** Close");
    ScalePopupEffect* scale = m_Scale.Get();
    // A second press while the closing effect runs must not start it again.
    if (scale && scale->IsClosing()) return;
    // Released before the effect starts, so the freeze does not last until the object is switched
    // off. The effect is used only on a visible screen; otherwise the object is switched off
    // directly.
    SharedFreeze::Release(kFreezeName, InstanceId());
    if (scale && GetObject().ActiveInHierarchy()) scale->Disappear();
    else GetObject().SetActive(false);
}

void LeaderboardManager::ShowErrorMessage(int errorCode)
{
    if (errorCode == 1) SetBoardObjectShown(m_Error1, true);
    if (errorCode == 2) SetBoardObjectShown(m_Error2, true);
}

void LeaderboardManager::ShowErrorMessage(const std::string& /*error*/) { SetBoardObjectShown(m_Error1, true); }

void LeaderboardManager::HideErrorMessages()
{
    SetBoardObjectShown(m_Error1, false);
    SetBoardObjectShown(m_Error2, false);
}

bool LeaderboardManager::IsErrorShowing(int errorCode) const
{
    // Codes other than 1 and 2 have no label and give false.
    const engine::SceneObject* o = errorCode == 1 ? m_Error1.Get() : errorCode == 2 ? m_Error2.Get() : nullptr;
    return o && o->ActiveSelf();
}

void LeaderboardManager::OnPageDownloaded(std::vector<LeaderboardEntryData> rows)
{
    if (Leaderboard* view = m_Leaderboard.Get()) view->SetLeaderboardData(std::move(rows));
}

void LeaderboardManager::OnPlayerEntryFound(const LeaderboardEntryData* playerEntry)
{
    if (playerEntry) {
        // An empty page of a board he is on (past its end, or friends no store sends): his own row
        // shows alone, so the page never stays loading.
        SetBoardObjectShown(m_NoResults, false);
        if (Leaderboard* view = m_Leaderboard.Get()) {
            // His row is the only one in the list, so its index is 0; it is set before the rows
            // are handed over. The entry is copied into that list, so the pointer has to be valid
            // only during this call.
            view->m_PlayerIndexOptionsMenu = 0;
            view->SetLeaderboardData({*playerEntry});
        }
        return;
    }
    // He has no entry either: ending the loading state brings up the no results label if the view
    // has no rows.
    if (loading) SetLoading(false);
}
