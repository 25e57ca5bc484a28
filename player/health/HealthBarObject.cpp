/*
 * Builds the player and boss bars from templates, drives them from engine callbacks and offers a
 * canvas that holds one of each. Each HealthBarObject wraps a HealthBar and passes it fixed steps,
 * frame updates and, for the player, poison pulses. While time is frozen, the steps come from the
 * TimeScaleBypass on the same object instead. The canvas registers itself as the health bar link
 * when it wakes and redraws the player's pips when the stage's health changes.
 */
#include "player/health/HealthBarObject.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "player/health/HealthPipWidget.hpp"
#include "stage/StageController.hpp"

namespace {
// The boss row's pips are placed from x = 28 - 6n, so the row is moved back to sit centred between
// its end pieces, which are placed about the bar's origin.
constexpr float kBossRowOffsetX = -27.0f;
constexpr float kDecorationMiddleY = 5.0f;   // level with the middle of a pip

// The boss row's end pieces, hidden until the pop-on reaches them.
void AddDecoration(engine::SceneObject& root, std::string name, const std::string& sprite)
{
    engine::SceneObject& piece = root.CreateChild(std::move(name));
    engine::RectTransform& rt = engine::RectOf(piece);
    rt.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rt.SetAnchoredPosition({0.0f, kDecorationMiddleY});
    engine::UiImage& image = piece.AddComponent<engine::UiImage>();
    image.SetRaycastTarget(false);
    image.SetSprite(engine::SpriteLibrary::Get(sprite));
    image.SetNativeSize();
    // Both the image and its object are switched off, so showing a piece takes turning both back
    // on.
    image.SetEnabled(false);
    piece.SetActive(false);
}

void BuildBar(engine::SceneObject& root, const engine::Value& values, bool player)
{
    // Pips and rows hang from the bar's bottom-left corner; the canvas places the bar.
    engine::RectTransform& rect = engine::RectOf(root);
    rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect.SetPivot({0.0f, 0.0f});
    // With no size of its own the bar is a single point, so child anchors such as x = 0.5 all
    // resolve to the bar's origin.
    rect.SetSizeDelta({});
    root.SetTag(std::string(TimeScaleBypass::kUiTag));
    // Has to be on the object before HealthBarObject wakes, because OnAwake looks it up there to
    // keep the bar running while frozen.
    root.AddComponent<TimeScaleBypass>();
    HealthBar& bar = root.AddComponent<HealthBarObject>().Bar();
    // The player argument is only the fallback for these three flags. The boss row further down
    // depends on the argument itself, so a value that overrides m_IsPlayer does not change whether
    // the row is built.
    bar.m_IsPlayer = values["m_IsPlayer"].AsBool(player);
    bar.m_PopOn = values["m_PopOn"].AsBool(!player);
    bar.m_HasDecorations = values["m_HasDecorations"].AsBool(!player);
    // Passing the current member as the fallback keeps the HealthBar's own default when the key is
    // missing.
    bar.m_PipPrefab = values["m_PipPrefab"].AsString(bar.m_PipPrefab);
    bar.m_ExtraPipPrefab = values["m_ExtraPipPrefab"].AsString(bar.m_ExtraPipPrefab);
    bar.m_GroupPrefab = values["m_GroupPrefab"].AsString(bar.m_GroupPrefab);
    bar.m_ZirovemareParticle_prefab = values["m_ZirovemareParticle_prefab"].AsString(bar.m_ZirovemareParticle_prefab);
    const std::string sprites = values["sprites"].AsString(HealthPipSprites::kPlayerFile);
    bar.m_Sprites = HealthPipSprites::Load(sprites);
    // Each inner list becomes one sprite set, with sets and names kept in the order given.
    for (const engine::Value& set : values["m_BossSpriteSets"].Items()) {
        HealthBar::BOSS_SPRITE_SET s;
        for (const engine::Value& name : set.Items()) s.m_Sprites.push_back(name.AsString());
        bar.m_BossSpriteSets.push_back(std::move(s));
    }
    if (!player) {
        engine::SceneObject& row = root.CreateChild(std::string(HealthBar::kBossRowName));
        engine::RectTransform& rt = engine::RectOf(row);
        rt.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        rt.SetPivot({0.0f, 0.0f});
        rt.SetSizeDelta({});
        // With 4 pips the first sits at 28 - 24 = 4 in the row, which the default offset moves to
        // -23 from the bar's origin.
        rt.SetAnchoredPosition({values["rowOffsetX"].AsFloat(kBossRowOffsetX), 0.0f});
    }
    if (bar.m_HasDecorations) {
        AddDecoration(root, "decoration left", values["decorationLeftSprite"].AsString("boss bar end left"));
        AddDecoration(root, "decoration right", values["decorationRightSprite"].AsString("boss bar end right"));
    }
}
} // namespace

void HealthBarObject::RegisterTemplates()
{
    HealthPipWidget::RegisterTemplates();
    engine::Templates::Register(std::string(kPlayerTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildBar(root, v, true); });
    engine::Templates::Register(std::string(kBossTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildBar(root, v, false); });
}

void HealthBarObject::OnAwake()
{
    m_Bar.AttachTo(GetObject(), this);
    // A sound callback that was set earlier is kept; only an empty one is filled in.
    if (!m_Bar.m_PlaySound) {
        m_Bar.m_PlaySound = [](std::string_view key) {
            SoundManager::Play(key);
        };
    }
    m_Bypass = GetObject().GetComponent<TimeScaleBypass>();
    if (!m_Bypass) {
        engine::Log::Error("health bar '" + GetObject().Name() + "' has no time-scale bypass; it stops while frozen");
        // Without the bypass the bar still gets its normal fixed steps and frame updates.
        return;
    }
    // Frozen: the bypass hands over real time x game speed once per rendered frame.
    m_Bypass->m_FreezeEventWithDeltaTime.Add([this](float seconds) { m_Bar.OnFixedUpdate(seconds); });
}

// The player bar counts the poison pulses while it is enabled.
void HealthBarObject::OnEnable()
{
    // The flag stops a repeated enable from adding a second listener, which would count every
    // pulse twice and lose the first token.
    if (!m_Bar.m_IsPlayer || m_ListensToPulses) return;
    m_PulseToken = HealthPipPulse::OnPulseEvent.Add([this](HealthPipPulse::PULSE_TYPE type) { m_Bar.OnPoisonPulse(type); });
    m_ListensToPulses = true;
}

void HealthBarObject::OnDisable()
{
    if (!m_ListensToPulses) return;
    HealthPipPulse::OnPulseEvent.Remove(m_PulseToken);
    m_ListensToPulses = false;
}

void HealthBarObject::OnFixedUpdate()
{
    m_Bar.OnFixedUpdate(static_cast<float>(engine::Time::FixedDeltaTime()));
}

void HealthBarObject::OnUpdate()
{
    // Without a stage the bar counts as not paused. The time passed is unscaled, so pausing has to
    // be told separately.
    IStageLink* stage = StageLink::Current();
    m_Bar.OnUpdate(static_cast<float>(engine::Time::UnscaledDeltaTime()), stage && stage->IsPaused());
}

void HealthBarObject::OnDestroy()
{
    // Drops the pulse listener, which captures this object, before it dies. If OnDisable has
    // already run, the cleared flag makes this call do nothing.
    OnDisable();
    m_Bar.DetachRoutineHost();
    m_Bypass = nullptr;
}

namespace {
constexpr engine::Vec2 kReferenceResolution{480.0f, 270.0f};   // bar units are art pixels
// Measured from the canvas's top-left corner, where BuildBar anchors the bar: 12 units right and
// 18 down.
constexpr engine::Vec2 kPlayerBarCorner{12.0f, -18.0f};
constexpr float kBossBarDrop = -24.0f;
} // namespace

HealthBarCanvas& HealthBarCanvas::CreateStandIn(engine::Scene& scene, int32_t permPips)
{
    HealthBarObject::RegisterTemplates();
    engine::SceneObject& root = scene.CreateObject("health canvas");
    root.AddComponent<engine::Canvas>().SetSortingOrder(10);
    engine::CanvasScaler& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.SetMode(engine::CanvasScaler::Mode::SCALE_WITH_SCREEN_SIZE);
    // At 1920 x 1080 one bar unit covers 4 screen pixels, since 1920 / 480 = 1080 / 270 = 4.
    scaler.SetReferenceResolution(kReferenceResolution);
    HealthBarCanvas& link = root.AddComponent<HealthBarCanvas>();

    engine::SceneObject& player = engine::Templates::Instantiate(HealthBarObject::kPlayerTemplate, {}, &root);
    engine::RectOf(player).SetAnchoredPosition(kPlayerBarCorner);
    link.m_Player = player.GetComponent<HealthBarObject>();
    link.m_Player->Bar().SetPermPips(permPips);

    engine::SceneObject& boss = engine::Templates::Instantiate(HealthBarObject::kBossTemplate, {}, &root);
    engine::RectTransform& bossRect = engine::RectOf(boss);
    // Replaces the top-left anchors from BuildBar, so the boss bar hangs 24 units below the middle
    // of the top edge.
    bossRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    bossRect.SetAnchoredPosition({0.0f, kBossBarDrop});
    link.m_Boss = boss.GetComponent<HealthBarObject>();
    // The boss bar starts inactive, but m_Boss already points to it, so it can be reached before
    // it is shown.
    boss.SetActive(false);
    return link;
}

void HealthBarCanvas::OnAwake() { HealthBarLink::Install(this); }

void HealthBarCanvas::OnUpdate()
{
    // Only a change in health causes a redraw here; a change in the number of pips at equal health
    // does not.
    if (!m_Player || StageController::Health() == m_DrawnHealth) return;
    m_DrawnHealth = StageController::Health();
    m_Player->Bar().UpdatePipSprites(-1);
}
void HealthBarCanvas::OnDestroy() { HealthBarLink::Uninstall(this); }
