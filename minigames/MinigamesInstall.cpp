/*
 * Builds the minigames' on-screen widgets as templates and fills the hooks through which other
 * systems ask about, start or listen to a game. Each builder lays out objects, adds the components
 * and ties them together with handles; RegisterTemplates puts the builders under their names.
 * InstallLinks assigns lambdas that look up the state of Minigame, DovoviMinigame and Dovovi when
 * they are called, so they can be installed before a game or level exists. The world object and
 * the pixie listeners' tokens live in function-local statics and outlast an install; assigning the
 * hooks again simply replaces them.
 */
#include "minigames/MinigamesInstall.hpp"

#include "minigames/guild/GuildEntryMapBoot.hpp"
#include "bosses/genie_superskeleton/genie/CagePixieLinks.hpp"
#include "engine/render/SortingGroup.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "minigames/pixies/PixieAnimation.hpp"
#include "minigames/pixies/PixieMinigame.hpp"
#include "minigames/pixies/PixieTemplates.hpp"
#include "minigames/pixies/WhackablePixie.hpp"
#include "engine/core/Log.hpp"
#include "hub/characters/leaderboard/LeaderboardLink.hpp"
#include "shops/PixieMinigameLink.hpp"
#include "shops/DidarodShop.hpp"

#include <map>
#include <memory>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "enemies/air/cannon/BlockChallengeLinks.hpp"
#include "enemies/hive/BugSpitter.hpp"
#include "hub/characters/mementos/MementoLinks.hpp"
#include "terrain/moving/FlameThrower.hpp"
#include "items/ChaserItemsAnswers.hpp"
#include "items/Inventory.hpp"
#include "levelgen/BlockChallengeLevelLinks.hpp"
#include "levelgen/Level.hpp"
#include "minigames/dovovi/Dovovi.hpp"
#include "minigames/dovovi/DovoviMinigame.hpp"
#include "minigames/dovovi/DovoviTemplates.hpp"
#include "minigames/guild/GuildEntryMapTemplates.hpp"
#include "minigames/volleyball/VolleyballTemplates.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/services/BuffActionLinks.hpp"
#include "minigames/GameMinigameWorld.hpp"
#include "minigames/Minigame.hpp"
#include "player/hero/links/HeroHurtLinks.hpp"
#include "minigames/widgets/MinigameCountdown.hpp"
#include "minigames/widgets/MinigameCounter.hpp"
#include "minigames/widgets/MinigameTimer.hpp"
#include "minigames/widgets/MinigameWidget.hpp"
#include "story/quests/QuestLinks.hpp"
#include "ui/MinigamePauseLink.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace MinigamesInstall {
namespace {
constexpr float kWidgetFontSize = 16.0f;
constexpr engine::Vec2 kWidgetSize{120.0f, 24.0f};
constexpr float kWidgetTopMargin = 12.0f;

// A widget at the top centre of the canvas: a slide pivot, a throb pivot and the two labels.
MinigameWidget& BuildWidget(engine::SceneObject& root)
{
    auto& rect = root.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta(kWidgetSize);
    // Anchor and pivot are both the top centre, so the negative y drops the widget 12 units below
    // the canvas's upper edge, whatever the size of the canvas.
    rect.SetAnchoredPosition({0.0f, -kWidgetTopMargin});
    engine::SceneObject& move = root.CreateChild("move");
    auto& moveRect = move.AddComponent<engine::RectTransform>();
    moveRect.SetSizeDelta(kWidgetSize);
    // The throb pivot sits inside the move pivot, so each has a transform of its own and the
    // labels below follow both.
    engine::SceneObject& throb = move.CreateChild("throb");
    throb.AddComponent<engine::RectTransform>().SetSizeDelta(kWidgetSize);
    engine::SceneObject& border = throb.CreateChild("border text");
    border.AddComponent<engine::RectTransform>().SetSizeDelta(kWidgetSize);
    // The border label uses the same font size, alignment and box as the main label further down.
    // Change them together, or the black copy no longer lines up with the text.
    auto& borderLabel = border.AddComponent<engine::TextLabel>();
    borderLabel.SetFontSize(kWidgetFontSize);
    borderLabel.SetColor(engine::Color::Black());
    borderLabel.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    engine::SceneObject& textObject = throb.CreateChild("text");
    textObject.AddComponent<engine::RectTransform>().SetSizeDelta(kWidgetSize);
    auto& label = textObject.AddComponent<engine::TextLabel>();
    label.SetFontSize(kWidgetFontSize);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    auto& fade = root.AddComponent<FadeAlpha>();
    // The fade gets the main label only; the border label is reached through the widget's own
    // handle.
    fade.textMesh = engine::Handle<engine::TextLabel>(&label);
    auto& widget = root.AddComponent<MinigameWidget>();
    widget.movePivot = engine::Handle<engine::RectTransform>(&moveRect);
    widget.throbPivot = engine::Handle<engine::SceneObject>(&throb);
    widget.text = engine::Handle<engine::TextLabel>(&label);
    widget.borderText = engine::Handle<engine::TextLabel>(&borderLabel);
    widget.fadeAlpha = engine::Handle<FadeAlpha>(&fade);
    // Points at the parent of both labels, so one handle covers the text together with its border.
    widget.blinkObject = engine::Handle<engine::SceneObject>(&throb);
    widget.shake = engine::Handle<::Shake>(&move.AddComponent<::Shake>());
    return widget;
}

void BuildTimer(engine::SceneObject& root, const engine::Value&)
{
    // BuildWidget has to come first: the timer, like the two counters below, owns no labels and
    // works through the widget it is given.
    MinigameWidget& widget = BuildWidget(root);
    root.AddComponent<MinigameTimer>().BindTo(widget);
}

void BuildCounter(engine::SceneObject& root, const engine::Value&)
{
    MinigameWidget& widget = BuildWidget(root);
    root.AddComponent<MinigameCounter>().widget = engine::Handle<MinigameWidget>(&widget);
}

void BuildCounterWithLimit(engine::SceneObject& root, const engine::Value&)
{
    MinigameWidget& widget = BuildWidget(root);
    root.AddComponent<MinigameCounterWithLimit>().widget = engine::Handle<MinigameWidget>(&widget);
}

// A countdown animation on placeholder frames (no art yet).
Animated::ANIMATION CountdownClip(std::string_view name, std::string_view picture, int frames, float fps, std::string next)
{
    Animated::ANIMATION clip;
    clip.name = std::string(name);
    clip.fps = fps;
    clip.loop = false;
    clip.nextAnimation = std::move(next);
    engine::PlaceholderDesc desc;
    desc.width = 32;
    desc.height = 32;
    // Every frame asks for the same picture, so the clip is a still whose length is frames / fps:
    // 12 frames at 12 fps stay up for one second.
    for (int i = 0; i < frames; ++i) clip.sprites.push_back(engine::SpriteLibrary::Get(picture, desc));
    return clip;
}

// The countdown: numbers (three, two, one, a second each) then the shovels' go; its go frame ends the count.
void BuildCountdown(engine::SceneObject& root, const engine::Value&)
{
    auto& rect = root.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetSizeDelta({64.0f, 64.0f});
    engine::SceneObject& numbers = root.CreateChild("numbers");
    numbers.AddComponent<engine::RectTransform>().SetSizeDelta({64.0f, 64.0f});
    auto& numbersImage = numbers.AddComponent<engine::UiImage>();
    auto& numbersAnim = numbers.AddComponent<Animated>();
    // The clips are chained by name: three leads to two and two to one, so playing the first runs
    // the whole count, 3 x 12 frames at 12 fps = 3 seconds. Renaming a clip means changing the one
    // that leads to it as well.
    numbersAnim.AddAnimation(CountdownClip(MinigameCountdown::kThree, "minigames/countdown_three", 12, 12.0f, MinigameCountdown::kTwo));
    numbersAnim.AddAnimation(CountdownClip(MinigameCountdown::kTwo, "minigames/countdown_two", 12, 12.0f, MinigameCountdown::kOne));
    numbersAnim.AddAnimation(CountdownClip(MinigameCountdown::kOne, "minigames/countdown_one", 12, 12.0f, ""));
    engine::SceneObject& shovels = root.CreateChild("shovels");
    shovels.AddComponent<engine::RectTransform>().SetSizeDelta({64.0f, 64.0f});
    shovels.AddComponent<engine::UiImage>();
    auto& shovelsAnim = shovels.AddComponent<Animated>();
    // The go clip has an Animated of its own, so the chain of numbers does not run into it by
    // itself; the countdown component holds both handles and has to start it. At 16 frames and 16
    // fps it lasts one second.
    shovelsAnim.AddAnimation(CountdownClip(MinigameCountdown::kGo, "minigames/countdown_go", 16, 16.0f, ""));
    auto& countdown = root.AddComponent<MinigameCountdown>();
    countdown.numbersAnimated = engine::Handle<Animated>(&numbersAnim);
    countdown.shovelsAnimated = engine::Handle<Animated>(&shovelsAnim);
    countdown.numbersImage = engine::Handle<engine::UiImage>(&numbersImage);
}

// A level's threats hold still while its challenge does not play.
bool HoldsStill(const Level* level)
{
    // An empty tile type table marks a level without challenge blocks. Such a level, or none at
    // all, is never held still, so its threats work as usual.
    if (!level || level->m_TileTypeData.empty()) return false;
    // In a level with blocks the threats stand still in two cases: no challenge is active, or one
    // is active but still counting down. They move only between the end of the countdown and the
    // end of the game.
    return !DovoviMinigame::IsActive() || DovoviMinigame::CountdownIsOn();
}

GameMinigameWorld& GameWorld()
{
    // Built on first use and kept until the program ends, so the raw pointer given to
    // MinigameWorldLink stays valid across stages.
    static GameMinigameWorld world;
    return world;
}

// The genie cage's zudozedas wear the pixies' figure.
void BuildCagePixieFigure(engine::SceneObject& look)
{
    // Holds every clip of the figure. The second list only marks which of these play once, so a
    // new one-shot clip has to go into both.
    static const std::vector<std::string_view> kClips = {
        PixieAnimation::ANIM_IDLE, PixieAnimation::ANIM_CONCIERGE_IDLE, IPixieAnimation::ANIM_BARTENDER_IDLE,
        PixieAnimation::ANIM_DODGE, PixieAnimation::ANIM_CAGE_FOOD_APPLE, PixieAnimation::ANIM_CAGE_FOOD_CARROT,
        PixieAnimation::ANIM_CAGE_FOOD_MEAT, PixieAnimation::ANIM_CAGE_FOOD_CHICKEN, PixieAnimation::ANIM_CAGE_FOOD_END,
    };
    // The idles loop; an offer and its end play once.
    static const std::vector<std::string_view> kOnce = {
        PixieAnimation::ANIM_DODGE, PixieAnimation::ANIM_CAGE_FOOD_APPLE, PixieAnimation::ANIM_CAGE_FOOD_CARROT,
        PixieAnimation::ANIM_CAGE_FOOD_MEAT, PixieAnimation::ANIM_CAGE_FOOD_CHICKEN, PixieAnimation::ANIM_CAGE_FOOD_END,
    };
    PixieTemplates::BuildPixieFigure(look, kClips, kOnce);
}

// The leaderboard character's pixie game: its template as authored (no difficulty set), restarted
// from the same template.
void PlayLeaderboardPixieGame(const std::string& templateName)
{
    // A game under way blocks a second start, but one that has reached END does not; this lets the
    // restart listener below come back here while the old frame still counts as running.
    if (Minigame::IsRunning() && Minigame::instance->State() != Minigame::STATE::END) return;
    engine::SceneObject* object = engine::Templates::TryInstantiate(templateName, {}, nullptr);
    // A missing template, a template without the pixie component and an unset frame handle all end
    // as a null frame, so the single test below covers the three cases.
    Pixie_Minigame::PixieMinigame* game = object ? object->GetComponent<Pixie_Minigame::PixieMinigame>() : nullptr;
    Minigame* frame = game ? game->minigame.Get() : nullptr;
    if (!frame) {
        engine::Log::Error("leaderboard character: template \"" + templateName + "\" holds no pixie game; no game");
        // The object was made before its contents could be checked, so a wrong template's instance
        // has to be removed here or it would stay in the scene.
        if (object) engine::Destroy(object);
        return;
    }
    object->SetPosition(engine::Vec3{});
    // The name is captured by value, because the reference may no longer be valid when the player
    // restarts. Each new frame gets its own listener, so a restarted game can be restarted again.
    frame->AddOnRestartMinigameListener([templateName] { PlayLeaderboardPixieGame(templateName); });
    frame->StartGame();
}

// The shop building's listeners of the pixie game's start (true) and shut-down (false), by token.
struct PixieListenerTokens {
    engine::EventToken start = 0;
    engine::EventToken shutDown = 0;
};
// Keyed by the number handed to the subscriber. One entry pairs the two event registrations, so
// that a single unsubscribe can take both back.
std::map<int, PixieListenerTokens>& PixieListeners()
{
    static std::map<int, PixieListenerTokens> listeners;
    return listeners;
}

// Null when the object carries no pixie figure; the hooks below then do nothing.
PixieAnimation* CagePixie(engine::SceneObject& look) { return look.GetComponent<PixieAnimation>(); }

void InstallCagePixieLinks()
{
    CagePixieLinks::Hooks& links = CagePixieLinks::Get();
    links.build = [](engine::SceneObject& look) { BuildCagePixieFigure(look); };
    links.playAnimation = [](engine::SceneObject& look, std::string_view name) {
        if (PixieAnimation* p = CagePixie(look)) p->PlayAnimation(name);
    };
    links.animationFinished = [](engine::SceneObject& look) {
        const PixieAnimation* p = CagePixie(look);
        // Without a figure the animation counts as finished, so a caller that waits for the end is
        // not left waiting forever.
        return !p || p->HasFinished();
    };
    links.setTint = [](engine::SceneObject& look, engine::Color colour, float intensity) {
        if (PixieAnimation* p = CagePixie(look)) p->SetTint(colour, intensity, 0.0f, true);
    };
    links.initRecolour = [](engine::SceneObject& look, int forcedSet) {
        // A negative number means that no set is forced and becomes nullopt; 0 and above are
        // passed on as the set to use. Example: -1 gives nullopt, 0 gives set 0.
        if (PixieAnimation* p = CagePixie(look)) p->InitRecolour(forcedSet < 0 ? std::nullopt : std::optional<int>(forcedSet));
    };
    links.setSorting = [](engine::SceneObject& look, std::string_view layer, int order) {
        if (PixieAnimation* p = CagePixie(look)) {
            p->SetSortingLayerName(layer);
            p->SetSortingOrder(order);
        }
    };
    // The cage counts its own bob timer.
    links.updateBobbing = [](engine::SceneObject& bobPivot, float bobTimerSeconds) {
        Pixie_Minigame::WhackablePixie::ApplyBob(bobTimerSeconds, bobPivot);
    };
    links.zudozedaTauntSFX = [] { Pixie_Minigame::WhackablePixie::ZudozedaTauntSFX(); };
}

void InstallPixieGameLinks()
{
    // The object argument is ignored: the template name alone decides which game starts.
    LeaderboardLink::Shop().playMinigame = [](engine::SceneObject&, const std::string& templateName) {
        PlayLeaderboardPixieGame(templateName);
    };
    PixieMinigameLink::Get().subscribe = [](std::function<void(bool)> listener) {
        // Counts up before use, so the first token is 1 and 0 is never handed out. The map below
        // relies on a number not coming twice, since a repeated one would overwrite the entry and
        // lose its two registrations.
        static int nextToken = 0;
        const int token = ++nextToken;
        // Start and shut-down call the same listener with true or false. It is moved into one
        // shared holder, so both lambdas use the same object and any state the listener keeps is
        // common to both events.
        auto shared = std::make_shared<std::function<void(bool)>>(std::move(listener));
        PixieListenerTokens tokens;
        tokens.start = Pixie_Minigame::PixieMinigame::OnStartEvent().Add([shared] { (*shared)(true); });
        tokens.shutDown = Pixie_Minigame::PixieMinigame::OnShutDownEvent().Add([shared] { (*shared)(false); });
        PixieListeners()[token] = tokens;
        return token;
    };
    PixieMinigameLink::Get().unsubscribe = [](int token) {
        const auto found = PixieListeners().find(token);
        // An unknown or already removed token is ignored, so a second unsubscribe does nothing.
        if (found == PixieListeners().end()) return;
        Pixie_Minigame::PixieMinigame::OnStartEvent().Remove(found->second.start);
        Pixie_Minigame::PixieMinigame::OnShutDownEvent().Remove(found->second.shutDown);
        // Erased last, because the entry still supplies the tokens for the two removals above.
        PixieListeners().erase(found);
    };
}

} // namespace

// Has to run before anything makes these templates by name; a pixie game asked for earlier would
// only end in the error log of PlayLeaderboardPixieGame.
void RegisterTemplates()
{
    engine::Templates::Register(std::string(Minigame::kTimerTemplate), BuildTimer);
    engine::Templates::Register(std::string(Minigame::kCounterTemplate), BuildCounter);
    engine::Templates::Register(std::string(Minigame::kCounterWithLimitTemplate), BuildCounterWithLimit);
    engine::Templates::Register(std::string(Minigame::kCountdownTemplate), BuildCountdown);
    DovoviTemplates::RegisterTemplates();
    GuildEntryMapTemplates::RegisterTemplates();
    VolleyballTemplates::RegisterTemplates();
    PixieTemplates::RegisterTemplates();
}

void InstallLinks()
{
    // From here on MinigameWorldLink::Current returns this world instead of the neutral one.
    MinigameWorldLink::Install(&GameWorld());
    InstallCagePixieLinks();
    InstallPixieGameLinks();
    InfoBubbleLinks::Get().minigameRunning = [] { return Minigame::IsRunning(); };
    MementoLinks::Get().minigameRunning = [] { return Minigame::IsRunning(); };
    // The guild map's boot landing on Didarod's beetle makes it flinch (once, however often links are installed).
    static const engine::EventToken beetleBounce = GuildEntryMapBoot::OnBootBounceOnBeetleEvent().Add([] {
        if (DidarodShop* wagon = DidarodShop::Current()) wagon->OnBootBounceOnBeetle();
    });
    (void)beetleBounce;
    // The quests pass the minigame as a plain int, which must be the value of a Minigame::ID: the
    // cast checks nothing. The same holds for the reset below.
    QuestLinks::Get().formattedHighscore = [](int minigame, bool includeBest) {
        return Minigame::GetFormattedHighscore(static_cast<Minigame::ID>(minigame), includeBest);
    };
    QuestLinks::Get().resetHighscore = [](int minigame) { Minigame::ResetHighscore(static_cast<Minigame::ID>(minigame)); };

    HeroHurtLinks::Get().minigameHit = [] { Minigame::OnPlayerHurt(); };
    StageFlowLinks::LevelHooks().minigamePreventsPause = [] { return Minigame::IsPreventingPause(); };
    MinigamePauseLink::Get().quitPopupOnPause = [] { return Minigame::IsUsingQuitPopupOnPause(); };
    StageFlowLinks::LevelHooks().minigamePlaysMusic = [] { return Minigame::IsPlayingMusic(); };
    StageFlowLinks::LevelHooks().minigameControlsMusic = [] { return Minigame::IsControllingMusic(); };

    // The block challenge.
    BlockChallengeLevelLinks::Get().addBlockNumber = [](Level& level, Int2 grid, const std::string& name) {
        DovoviMinigame::AddDovoviBlockNumber(level, grid, name);
    };
    BlockChallengeLevelLinks::Get().resetGame = [](Level& level) { DovoviMinigame::ResetGame(level); };
    BugSpitterBlockChallenge::Get().isInactive = [](const Level* level) { return HoldsStill(level); };
    BugSpitterBlockChallenge::Get().isRunning = [] { return DovoviMinigame::IsActive(); };
    BugSpitterBlockChallenge::Get().addOnStopListener = [](std::function<void(bool)> listener) {
        // With no challenge present the listener is dropped without notice, so callers have to
        // register once the game exists. The flame thrower's hook below behaves the same way.
        Minigame* frame = DovoviMinigame::Instance ? DovoviMinigame::Instance->Frame() : nullptr;
        if (frame) frame->AddOnStopListener(std::move(listener));
    };
    FlameThrowerBlockChallenge::Get().isInactive = [](const IMovingLevel* level) {
        // A moving level that is no Level gives null from the cast, which HoldsStill answers with
        // false: its flame throwers are not held.
        return HoldsStill(dynamic_cast<const Level*>(level));
    };
    FlameThrowerBlockChallenge::Get().runsIn = [](const IMovingLevel* level) {
        // The test of level comes first because a null level would otherwise equal an instance
        // whose own m_Level is null.
        return level && DovoviMinigame::Instance && DovoviMinigame::Instance->m_Level == dynamic_cast<const Level*>(level);
    };
    FlameThrowerBlockChallenge::Get().addOnStopListener = [](std::function<void(bool)> listener) {
        Minigame* frame = DovoviMinigame::Instance ? DovoviMinigame::Instance->Frame() : nullptr;
        if (frame) frame->AddOnStopListener(std::move(listener));
    };
    // The same mark as in HoldsStill: a filled tile type table is what makes a level one with
    // challenge blocks.
    BlockChallengeLinks::Get().levelHasBlocks = [](const Level& level) { return !level.m_TileTypeData.empty(); };
    BlockChallengeLinks::Get().isActive = [] { return DovoviMinigame::IsActive(); };
    BlockChallengeLinks::Get().countdownIsOn = [] { return DovoviMinigame::CountdownIsOn(); };
    BuffActionLinks::Current().challengeItemUsed = [](std::string_view itemId) {
        const UpgradeItem* item = Inventory::FindItemByID(itemId);
        StageController* stage = StageController::Instance();
        // With a vendor in the current level, the training id picks his training item and any
        // other id his hard one. Without a vendor the catalogue's item is passed instead, but
        // SetChallengeVersion looks for the vendor in the same place, finds none, logs it and
        // starts nothing. The price matters because it is the amount refunded after a win.
        Dovovi* vendor = stage && stage->m_CurrentLevel ? Dovovi::InLevel(*stage->m_CurrentLevel) : nullptr;
        // The vendor's own copy carries the price paid.
        if (vendor) Dovovi::SetChallengeVersion(itemId == Dovovi::kTrainingItem ? vendor->m_OmegaTrainingItem : vendor->m_OmegaHardItem);
        else if (item) Dovovi::SetChallengeVersion(*item);
    };
    ChaserChallengeLinks::Get().countdownRunning = [] { return DovoviMinigame::CountdownIsOn(); };
    ChaserChallengeLinks::Get().challengeExists = [] { return DovoviMinigame::IsActive(); };
    ChaserChallengeLinks::Get().levelHoldsDovovi = [](const Level& level) {
        return level.GetObject().GetComponentInChildren<Dovovi>(true) != nullptr;
    };
}

} // namespace MinigamesInstall
