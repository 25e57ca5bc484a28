/*
 * Shows queued notices one at a time in one of three boxes at the top left of the screen. Senders
 * append to a static list; OnUpdate starts the front entry when nothing is on screen and no
 * dialogue box is in the way. A clip's end event decides how long the notice stays, and the entry
 * leaves the list only then, so a notice cut short by a scene change or a disable is shown again.
 * Meanwhile UpdateOpacity fades the whole group when the hero stands behind it, or hides it when a
 * dialogue box opens at the top.
 */
#include "ui/popups/NotificationSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/Inventory.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/pause/GearMenu.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/widgets/TextContainerResize.hpp"
#include "foundation/anim/Animated.hpp"

namespace NotificationLinks {
// One set of hooks for the whole program, created on the first call. A hook left unset is allowed:
// the dialogue test reads it as "no".
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace NotificationLinks

namespace {
constexpr engine::Vec2 kNoticeMiniBox{200.0f, 45.0f};
constexpr engine::Vec2 kNoticeGuildBox{230.0f, 45.0f};
constexpr engine::Vec2 kNoticeStandardBox{200.0f, 30.0f};
constexpr float kNoticeLargeHeight = 52.0f;
// The hero zone reaches this far past the camera's left and top edges.
constexpr float kNoticeZoneMargin = 32.0f;
constexpr float kNoticeNearlyOpaque = 0.05f;
constexpr float kNoticeTextSize = 8.0f;
// Room left of and right of a fitted notice's text (icon and pause button).
constexpr float kNoticeTextPadding = 48.0f;

// Anchors and pivot are all at the top left, so positions count from the parent's top left corner:
// x grows to the right and y is negative going down. {8, -8} is 8 in and 8 down.
engine::SceneObject& NoticeObject(engine::SceneObject& parent, const char* name, engine::Vec2 at, engine::Vec2 size)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectTransform& rect = engine::RectOf(o);
    rect.SetAnchorMin({0.0f, 1.0f});
    rect.SetAnchorMax({0.0f, 1.0f});
    rect.SetPivot({0.0f, 1.0f});
    rect.SetAnchoredPosition(at);
    rect.SetSizeDelta(size);
    return o;
}

engine::UiImage& NoticeImage(engine::SceneObject& parent, const char* name, engine::Vec2 at, engine::Vec2 size,
                             std::string_view sprite)
{
    auto& image = NoticeObject(parent, name, at, size).AddComponent<engine::UiImage>();
    if (!sprite.empty()) image.SetSprite(engine::SpriteLibrary::Get(sprite));
    image.SetRaycastTarget(false);
    return image;
}

engine::TextLabel& NoticeText(engine::SceneObject& parent, const char* name, engine::Vec2 at, engine::Vec2 size)
{
    auto& label = NoticeObject(parent, name, at, size).AddComponent<engine::TextLabel>();
    label.SetFontSize(kNoticeTextSize);
    label.SetWordWrap(true);
    label.SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::TOP);
    label.SetRaycastTarget(false);
    return label;
}

SimpleButton& NoticePauseButton(engine::SceneObject& parent, engine::Vec2 at)
{
    engine::UiImage& image = NoticeImage(parent, "Pause button", at, {16.0f, 16.0f}, "ui touch pause");
    // NoticeImage switches clicks off, and a button needs them on.
    image.SetRaycastTarget(true);
    return image.GetObject().AddComponent<SimpleButton>();
}

void NoticeSetActive(const engine::Handle<engine::SceneObject>& o, bool on)
{
    if (engine::SceneObject* p = o.Get()) p->SetActive(on);
}

// An icon shows its sprite opaque, or nothing (fully transparent) without one.
void NoticeSetIcon(const engine::Handle<engine::UiImage>& icon, std::string_view sprite)
{
    engine::UiImage* image = icon.Get();
    if (!image) return;
    // Without a sprite the previous picture stays assigned; the zero alpha below is what hides it.
    if (!sprite.empty()) image->SetSprite(engine::SpriteLibrary::Get(sprite));
    engine::Color c = image->GetColor();
    c.a = sprite.empty() ? 0.0f : 1.0f;
    image->SetColor(c);
}

void NoticeSetText(const engine::Handle<engine::TextLabel>& label, const std::string& text)
{
    if (engine::TextLabel* t = label.Get()) t->SetText(text);
}
} // namespace

// Static, so the queue does not belong to one component and waiting notices outlive the object
// that shows them. The front entry is the one on screen while m_Busy is set.
std::vector<NotificationSystem::Notification>& NotificationSystem::Notifications()
{
    static std::vector<Notification> s_Notifications;
    return s_Notifications;
}

bool NotificationSystem::IsDialogueBoxOpenAtTopOfScreen()
{
    const auto& hook = NotificationLinks::Get().dialogueBoxAtTopOfScreen;
    return hook && hook();
}

// Strips every span from '<' to the next '>', not just colour tags: "Got <b>Whip</b>!" becomes
// "Got Whip!". Plain text with both signs loses what lies between them, so "1 < 2 and 3 > 2" keeps
// only "1 " and " 2".
std::string NotificationSystem::RemoveColorTags(std::string_view text)
{
    // Rich-text tags are <name...> and </name>; a lone '<' without a closing '>' stays as typed.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                // Lands on the '>' itself; the loop's own increment then steps past it.
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Length as the player reads it, used to decide whether a large notice counts as long. Tags do not
// count.
int NotificationSystem::VisibleLength(std::string_view text)
{
    // Characters, not bytes: a UTF-8 continuation byte does not start one.
    int n = 0;
    for (char c : RemoveColorTags(text)) {
        // Continuation bytes have the form 10xxxxxx. "é" is C3 A9: C3 masks to C0 and counts, A9
        // masks to 80 and is skipped, giving 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

NotificationSystem& NotificationSystem::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = NoticeObject(parent, "Notification system", {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& system = root.AddComponent<NotificationSystem>();
    // One group on the root, so a single alpha fades whichever of the three boxes is showing.
    system.canvasGroup = &root.AddComponent<engine::CanvasGroup>();

    engine::SceneObject& standard = NoticeObject(root, "Standard notification", {8.0f, -8.0f}, kNoticeStandardBox);
    standard.AddComponent<engine::UiImage>().SetSprite(engine::SpriteLibrary::Get("notification box"));
    system.m_NotificationContainer = &standard;
    system.m_NotificationIcon = &NoticeImage(standard, "Icon", {4.0f, -4.0f}, {16.0f, 16.0f}, {});
    system.m_NotificationText = &NoticeText(standard, "Text", {24.0f, -4.0f}, {170.0f, 22.0f});
    system.m_PauseButton = &NoticePauseButton(standard, {180.0f, -6.0f});
    // This box is fitted by an explicit Resize call once its text is set, unlike the mini box,
    // which fits itself on being enabled.
    auto& standardResize = standard.AddComponent<TextContainerResize>();
    standardResize.m_Text = system.m_NotificationText;
    standardResize.m_Add = {kNoticeTextPadding, 0.0f};
    system.m_NotificationResize = &standardResize;

    engine::SceneObject& large = NoticeObject(root, "Large notification", {8.0f, -8.0f}, {kLargeBoxNarrow, kNoticeLargeHeight});
    large.AddComponent<engine::UiImage>().SetSprite(engine::SpriteLibrary::Get("notification box large"));
    system.m_LargeContainer = &large;
    system.m_RectLarge = &engine::RectOf(large);
    system.m_LargeNotificationIcon = &NoticeImage(large, "Icon", {6.0f, -6.0f}, {16.0f, 16.0f}, {});
    // The three badges share one spot, as a notice's item type lights at most one of them.
    system.m_LargeSMMIcon = &NoticeImage(large, "Move badge", {2.0f, -2.0f}, {8.0f, 8.0f}, "notification badge move").GetObject();
    system.m_LargeBuffIcon = &NoticeImage(large, "Buff badge", {2.0f, -2.0f}, {8.0f, 8.0f}, "notification badge buff").GetObject();
    system.m_LargeRelicIcon = &NoticeImage(large, "Relic badge", {2.0f, -2.0f}, {8.0f, 8.0f}, "notification badge relic").GetObject();
    system.m_LargeNotificationText = &NoticeText(large, "Text", {28.0f, -6.0f}, {260.0f, 40.0f});

    engine::SceneObject& mini = NoticeObject(root, "Mini notification", {8.0f, -8.0f}, kNoticeMiniBox);
    mini.AddComponent<engine::UiImage>().SetSprite(engine::SpriteLibrary::Get("notification box mini"));
    system.m_MiniContainer = &mini;
    system.m_MiniNotificationIcon = &NoticeImage(mini, "Icon", {4.0f, -4.0f}, {16.0f, 16.0f}, {});
    system.m_MiniNotificationText = &NoticeText(mini, "Text", {24.0f, -4.0f}, {170.0f, 36.0f});
    system.m_MiniPauseButton = &NoticePauseButton(mini, {180.0f, -6.0f});
    // Starts at x = 200, just outside the normal 200-wide mini box. It fits only in the 230-wide
    // guild box, where it ends at 224.
    engine::SceneObject& seal = NoticeImage(mini, "Guild seal", {200.0f, -4.0f}, {24.0f, 24.0f}, "notification guild seal").GetObject();
    Animated::ANIMATION sealStart;
    sealStart.name = std::string(kGuildSealStart);
    sealStart.loop = false;
    sealStart.sprites = {engine::SpriteLibrary::Get("notification guild seal")};
    seal.AddComponent<Animated>().AddAnimation(std::move(sealStart));
    system.guildSealAnim = &seal;
    // The mini box fits its text once the frame's layout is done, after its start size is set.
    auto& miniResize = mini.AddComponent<TextContainerResize>();
    miniResize.m_Text = system.m_MiniNotificationText;
    miniResize.m_Add = {kNoticeTextPadding, 0.0f};
    miniResize.m_ResizeOnEnable = true;
    miniResize.m_HasDelay = true;
    system.m_MiniResize = &miniResize;

    // Everything starts hidden; StartFirstNotification shows the box it needs.
    system.HideLayouts();
    return system;
}

void NotificationSystem::HideLayouts()
{
    NoticeSetActive(m_NotificationContainer, false);
    NoticeSetActive(m_LargeContainer, false);
    NoticeSetActive(m_MiniContainer, false);
}

// Only queues the notice: sound, music fade and display happen when its turn comes. Text, sprite
// name and item are copied into the entry, so the caller's data need not live on.
void NotificationSystem::SendNotification(const std::string& text, std::string_view sprite, const UpgradeItem* item, SIZE size,
                                          float iconSize, std::string_view sfxName, VARIATION variation,
                                          int fadeOutMusicDurationFrames)
{
    Notification n;
    n.m_Text = text;
    n.m_Sprite = std::string(sprite);
    n.m_Size = size;
    // Offered for items other than moves; a notice without an item has no pause button.
    n.m_ShowPauseButton = item && item->m_Type != UpgradeItem::TYPE::MOVE;
    if (item) n.m_Item = *item;
    n.m_SFXName = std::string(sfxName);
    n.m_Variation = variation;
    n.m_FadeOutMusicDurationFrames = fadeOutMusicDurationFrames;
    n.m_IconSize = {iconSize, iconSize};
    // The range in which the hero fades the notice is fixed here, at sending time, from the size
    // of the box.
    switch (size) {
    case SIZE::MINI:
        n.m_OpacityRangeX = opacityMiniX;
        n.m_OpacityRangeY = opacityMiniY;
        break;
    case SIZE::STANDARD:
        n.m_OpacityRangeX = opacityStandardX;
        n.m_OpacityRangeY = opacityStandardY;
        break;
    case SIZE::LARGE: {
        // StartFirstNotification applies the same length test when it picks the box width, so the
        // fade range and the box change together. Keep the two in step.
        const float factor = VisibleLength(text) > kLongTextLength ? kLongZoneFactor : 1.0f;
        n.m_OpacityRangeX = static_cast<int>(static_cast<float>(opacityLargeX) * factor);
        n.m_OpacityRangeY = opacityLargeY;
        break;
    }
    }
    // Comes last so that a high score replaces whatever sprite the caller passed.
    if (variation == VARIATION::HIGHSCORE) n.m_Sprite = m_HighscoreSprite;
    Notifications().push_back(std::move(n));
}

// An unknown id still queues a notice: the name is looked up by its key, but there is no sprite
// and no pause button.
void NotificationSystem::SendItemNotification(const std::string& itemId, SIZE size)
{
    const UpgradeItem* item = Inventory::FindItemByID(itemId);
    const std::string name = engine::Localization::Translate("Items/" + itemId + "_NAME");
    SendNotification(name, item ? std::string_view(item->m_ItemSprite) : std::string_view{}, item, size);
}

// Pausing while a buff's notice is on screen makes the gear menu select the last buff. currentItem
// means something only while m_Busy is set, hence the first test.
void NotificationSystem::PausedGame()
{
    if (!m_Busy || !currentItem || currentItem->m_Type != UpgradeItem::TYPE::BUFF) return;
    if (GearMenu* gear = m_GearMenu.Get()) gear->m_SelectLastBuff = true;
}

void NotificationSystem::OnEnable()
{
    // The listener holds a handle instead of a bare pointer, so it can tell when the component is
    // gone.
    engine::Handle<NotificationSystem> self(this);
    // Remembered so that the listener is later removed from the same world that issued the token.
    m_World = &engine::World::Get();
    m_SceneLoadedToken = m_World->SceneLoaded().Add([self](engine::Scene&, engine::LoadSceneMode mode) {
        // A notice cut short by the scene change is shown again from its start.
        NotificationSystem* me = self.Get();
        // Additive loads leave the notice running; only a full scene change interrupts it.
        if (!me || mode != engine::LoadSceneMode::SINGLE || !me->m_Busy) return;
        // The entry is still at the front of the list, so clearing this flag is enough for a later
        // OnUpdate to start it over.
        me->m_Busy = false;
        me->m_ClipRunning = false;
        me->HideLayouts();
    });
}

void NotificationSystem::OnDisable()
{
    if (m_SceneLoadedToken && m_World) m_World->SceneLoaded().Remove(m_SceneLoadedToken);
    // Zero marks the listener as removed, so OnDestroy does not remove it a second time.
    m_SceneLoadedToken = 0;
    // The notice on screen stays first in the list; the next start shows it again.
    m_Busy = false;
    m_ClipRunning = false;
    HideLayouts();
}

void NotificationSystem::OnDestroy()
{
    if (m_SceneLoadedToken && m_World) m_World->SceneLoaded().Remove(m_SceneLoadedToken);
    m_SceneLoadedToken = 0;
}

void NotificationSystem::OnUpdate()
{
    // The pause flag and the dialogue box only keep a new notice from starting; one already on
    // screen plays on to its end.
    if (!Notifications().empty() && !m_Busy && !m_PauseNotifications && !IsDialogueBoxOpenAtTopOfScreen()) {
        StartFirstNotification();
    }
    SimpleButton* standard = m_PauseButton.Get();
    SimpleButton* mini = m_MiniPauseButton.Get();
    // The single | asks both buttons every frame, where || would skip the mini one when the first
    // is pressed.
    const bool pressed = (standard && standard->isPressed()) | (mini && mini->isPressed());
    if (pressed) {
        if (StageController* stage = StageController::Instance()) stage->PauseGame(false);
    }
    if (m_Busy) {
        // Set once and kept: even if the dialogue box closes again, the notice stays hidden until
        // it ends. Its clip goes on, so the queue still advances.
        if (IsDialogueBoxOpenAtTopOfScreen()) currentNotificationShouldBeHiddenUntilEnd = true;
        UpdateOpacity(false);
    }
    // The clips run on game time: a paused game holds the notice where it is.
    StepClip(engine::Time::DeltaTime());
}

void NotificationSystem::StartFirstNotification()
{
    // A copy, because the missing-clip path below reaches OnAnimationEnd, which erases the front
    // entry.
    const Notification n = Notifications().front();
    currentItem = n.m_Item;
    if (!n.m_SFXName.empty()) {
        if (SoundManager* sound = SoundManager::Instance()) {
            // The landing jingle plays at full volume, other sounds at 0.7.
            sound->PlaySound(n.m_SFXName, n.m_SFXName == kLandJingle ? 1.0f : 0.7f, false, 8, false, 1.0f, 0);
        }
    }
    if (n.m_FadeOutMusicDurationFrames > 0) {
        if (StageController* stage = StageController::Instance()) stage->FadeOutMusicForDuration(n.m_FadeOutMusicDurationFrames);
    }
    HideLayouts();
    std::string_view clip;
    const UpgradeItem::TYPE type = n.m_Item ? n.m_Item->m_Type : UpgradeItem::TYPE::NONE;
    switch (n.m_Size) {
    case SIZE::MINI: {
        const bool guild = n.m_Variation == VARIATION::GUILD;
        // Switched before the box shows, so a guild notice never gets a fit pending from its showing.
        if (TextContainerResize* resize = m_MiniResize.Get()) resize->SetEnabled(!guild);
        NoticeSetActive(m_MiniContainer, true);
        NoticeSetText(m_MiniNotificationText, n.m_Text);
        // A guild notice keeps this fixed 230 width, since its resizer is off; for other mini
        // notices it is the starting size that the later fit replaces.
        if (engine::SceneObject* box = m_MiniContainer.Get()) engine::RectOf(*box).SetSizeDelta(guild ? kNoticeGuildBox : kNoticeMiniBox);
        NoticeSetIcon(m_MiniNotificationIcon, n.m_Sprite);
        NoticeSetActive(guildSealAnim, guild);
        if (guild) {
            if (engine::SceneObject* seal = guildSealAnim.Get()) {
                if (auto* anim = seal->GetComponent<Animated>()) anim->PlayAnimation(kGuildSealStart, true);
            }
        }
        clip = kMiniClip;
        break;
    }
    case SIZE::STANDARD:
        NoticeSetActive(m_NotificationContainer, true);
        NoticeSetText(m_NotificationText, n.m_Text);
        // Must follow the new text, as the fit is made to what the label holds now.
        if (TextContainerResize* resize = m_NotificationResize.Get()) resize->Resize();
        NoticeSetIcon(m_NotificationIcon, n.m_Sprite);
        // The standard box is the only one that applies the sender's icon size.
        if (engine::UiImage* icon = m_NotificationIcon.Get()) engine::RectOf(icon->GetObject()).SetSizeDelta(n.m_IconSize);
        clip = kStandardClip;
        break;
    case SIZE::LARGE: {
        NoticeSetActive(m_LargeSMMIcon, type == UpgradeItem::TYPE::MOVE);
        NoticeSetActive(m_LargeBuffIcon, type == UpgradeItem::TYPE::BUFF);
        NoticeSetActive(m_LargeRelicIcon, type == UpgradeItem::TYPE::RELIC);
        // Plays on top of the notice's own sound, if it has one.
        if (type == UpgradeItem::TYPE::MOVE) {
            SoundManager::Play(kMoveBadgeSound, 0.7f);
        }
        NoticeSetActive(m_LargeContainer, true);
        NoticeSetText(m_LargeNotificationText, n.m_Text);
        NoticeSetIcon(m_LargeNotificationIcon, n.m_Sprite);
        clip = type == UpgradeItem::TYPE::BUFF ? kLargeLongClip : kLargeClip;
        if (engine::RectTransform* rect = m_RectLarge.Get()) {
            // Only the width depends on the text; the height is kept as it is.
            const float width = VisibleLength(n.m_Text) > kLongTextLength ? kLargeBoxWide : kLargeBoxNarrow;
            rect->SetSizeDelta({width, rect->SizeDelta().y});
        }
        break;
    }
    }
    // Both buttons are set whichever box is showing, so neither keeps the state of an earlier
    // notice.
    for (const engine::Handle<SimpleButton>& button : {m_PauseButton, m_MiniPauseButton}) {
        if (SimpleButton* b = button.Get()) b->GetObject().SetActive(n.m_ShowPauseButton);
    }
    currentNotificationShouldBeHiddenUntilEnd = false;
    // Must be set before UpdateOpacity, which looks at the hero's position only while busy, and
    // before OnAnimationEnd, which ignores calls when not busy.
    m_Busy = true;
    // Starts at the right alpha straight away, so a notice that appears over the hero does not
    // flash opaque first.
    UpdateOpacity(true);

    m_Clip = std::string(clip);
    m_ClipElapsed = 0.0;
    m_ClipNext = 0;
    const std::vector<PanelClipEvent>* events = PanelClips::Find(clip);
    if (!events || events->empty()) {
        // Without its clip the notice ends at once, so the queue never sticks.
        engine::Log::Error("notification: clip '" + m_Clip + "' is missing; the notice ends at once");
        m_ClipRunning = false;
        OnAnimationEnd();
        return;
    }
    m_ClipRunning = true;
    // Handles events placed at time 0 without waiting for the next frame.
    StepClip(0.0);
}

// Advances the clip and reacts to its end event alone; events with other names are passed over. If
// the clip can no longer be found, the notice ends.
void NotificationSystem::StepClip(double seconds)
{
    if (!m_ClipRunning) return;
    m_ClipElapsed += seconds;
    const std::vector<PanelClipEvent>* events = PanelClips::Find(m_Clip);
    if (!events) {
        m_ClipRunning = false;
        OnAnimationEnd();
        return;
    }
    while (m_ClipRunning && m_ClipNext < events->size() && (*events)[m_ClipNext].timeSeconds <= m_ClipElapsed) {
        const std::string event = (*events)[m_ClipNext++].event;
        if (event == kEndEvent) {
            m_ClipRunning = false;
            OnAnimationEnd();
        }
    }
    // The running flag is already false when the end event was handled above, so a notice is not
    // ended twice.
    if (m_ClipNext >= events->size() && m_ClipRunning) {
        // A clip without its end event still ends the notice when it runs out.
        engine::Log::Error("notification: clip '" + m_Clip + "' has no end event");
        m_ClipRunning = false;
        OnAnimationEnd();
    }
}

// The one place where a notice leaves the queue. The busy test matters: a second call for the same
// notice would otherwise erase the next one unseen.
void NotificationSystem::OnAnimationEnd()
{
    if (!m_Busy) return;
    std::vector<Notification>& list = Notifications();
    if (!list.empty()) list.erase(list.begin());
    m_ClipRunning = false;
    currentNotificationShouldBeHiddenUntilEnd = false;
    m_Busy = false;
    currentItem.reset();
    HideLayouts();
    // With m_Busy and the hidden flag cleared this sets the alpha back to 1. The next notice
    // starts in a later OnUpdate.
    UpdateOpacity(true);
}

float NotificationSystem::Opacity() const
{
    const engine::CanvasGroup* group = canvasGroup.Get();
    return group ? group->Alpha() : 1.0f;
}

// Decides whether the notices should be see-through now, then eases the group's alpha that way;
// atOnce skips both the delay and the easing. Being hidden by a dialogue box takes precedence over
// the hero's position.
void NotificationSystem::UpdateOpacity(bool atOnce)
{
    engine::CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    bool transparent = false;
    float target = 1.0f;
    float rate = canvasGroupFadeInSpeed;
    if (currentNotificationShouldBeHiddenUntilEnd) {
        transparent = true;
        target = 0.0f;
        rate = kHiddenFadeRate;
    } else if (m_Busy && !Notifications().empty()) {
        const Player* hero = StageController::CurrentHero();
        const CameraController* camera = CameraController::Instance();
        if (hero && camera) {
            const Notification& n = Notifications().front();
            const engine::Vec3 at = hero->GetObject().Position();
            const float dx = at.x - camera->GetScreenLeft();
            const float dy = at.y - camera->GetScreenTop();
            // dy is negative below the top edge, so the Y range is a lower bound. With ranges of
            // 200 and -60, a hero at dx 150, dy -40 is behind the notice; at dy -80 he is clear of
            // it.
            if (dx >= -kNoticeZoneMargin && dx <= static_cast<float>(n.m_OpacityRangeX) &&
                dy >= static_cast<float>(n.m_OpacityRangeY) && dy <= kNoticeZoneMargin) {
                transparent = true;
                target = canvasGroupOpacity;
                rate = canvasGroupFadeOutSpeed;
            }
        }
    }
    if (atOnce) {
        m_NotifTransparentLast = transparent;
        m_TransparentChangeTimer = 0;
        group->SetAlpha(transparent ? target : 1.0f);
        return;
    }
    // An almost opaque notice (alpha within 0.05 of 1) takes the new state at once, so fading out
    // begins promptly. Otherwise the state must differ for more than kTransparencyChangeFrames
    // frames in a row, which stops flicker when the hero moves along the zone's border.
    if (transparent == m_NotifTransparentLast || std::fabs(group->Alpha() - 1.0f) <= kNoticeNearlyOpaque) {
        m_NotifTransparentLast = transparent;
        m_TransparentChangeTimer = 0;
    } else if (++m_TransparentChangeTimer > kTransparencyChangeFrames) {
        m_NotifTransparentLast = transparent;
        m_TransparentChangeTimer = 0;
    }
    const float dt = static_cast<float>(engine::Time::DeltaTime());
    if (m_NotifTransparentLast) {
        if (!transparent) return;   // a pending change to opaque holds the faded look still
        // Moves a share of the remaining distance: rate 4 and a 0.05 second frame give 0.2, so
        // from 1.0 towards 0.5 the alpha becomes 0.9. The clamp makes a very long frame land on
        // the target instead of passing it.
        const float t = std::clamp(rate * dt, 0.0f, 1.0f);
        group->SetAlpha(group->Alpha() + (target - group->Alpha()) * t);
    } else {
        // On game time like the clips, so the alpha stands still while the game is paused.
        const float t = std::clamp(canvasGroupFadeInSpeed * dt, 0.0f, 1.0f);
        group->SetAlpha(group->Alpha() + (1.0f - group->Alpha()) * t);
    }
}
