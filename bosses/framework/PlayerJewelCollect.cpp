/*
 * Runs the jewel collect as a chain of steps held in flags and advanced by OnFixedUpdate.
 * BuildCollect assembles the figure, jewel, tentacles and overlay, and ShowJewelCollectAnimation
 * instantiates them at the hero and hides him. The fall along m_Curve switches on the sparkle
 * ring, whose end starts the "collect" clip, either directly or after the snow globe's two
 * callbacks. From then on the clip's frame number drives the big sparkle, the hiding of the jewel
 * and the finish. A countdown then reports to BossDeathControl.
 */
#include "bosses/framework/PlayerJewelCollect.hpp"

#include "story/snowglobe/SnowGlobeEffects.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossStandIns.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/camera/CameraController.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageLinks.hpp"
#include "terrain/TerrainLayers.hpp"

PlayerJewelCollect* PlayerJewelCollect::Instance = nullptr;

namespace {

// The figure's and the jewel's clips by the names the collect plays them.
struct Clip {
    std::string_view library;
    std::string_view name;
};
// The second string is the name that PlayAnimation and the "collect" check in OnFixedUpdate use,
// so renaming a clip here means changing those strings too.
constexpr Clip kFigureClips[] = {{"jewel collect reach", "reach"}, {"jewel collect collect", "collect"}};
constexpr Clip kJewelClips[] = {{"boss jewel electric", "electric"}, {"boss jewel shine", "shine"}};
constexpr Clip kTentacleClips[] = {{"snow globe tentacles", "idle"}};

Animated& AddAnimator(engine::SceneObject& object, std::span<const Clip> clips, int order)
{
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSortingLayerName(TerrainLayers::kEffects);
    renderer.SetSortingOrder(order);
    Animated& anim = object.AddComponent<Animated>();
    // The clip is renamed from its library key to the short name, since the rest of the code plays
    // and compares clips by the short one.
    for (const Clip& clip : clips) anim.AddAnimationFromLibrary(clip.library).name = std::string(clip.name);
    anim.SetSpriteRenderer(&renderer);
    return anim;
}

// Each authored number falls back to the component's own default when the template leaves it out.
// The sorting orders stack the parts within one layer: figure 50, aura 51, jewel 52, tentacles 53,
// overlay 60.
void BuildCollect(engine::SceneObject& root, const engine::Value& v)
{
    PlayerJewelCollect& collect = root.AddComponent<PlayerJewelCollect>();
    collect.m_JewelFallDuration = v["jewelFallDuration"].AsFloat(collect.m_JewelFallDuration);
    collect.m_JewelTargetY = v["jewelTargetY"].AsFloat(collect.m_JewelTargetY);
    collect.m_SparkleRotStep = v["sparkleRotStep"].AsFloat(collect.m_SparkleRotStep);
    collect.m_Dist = v["dist"].AsFloat(collect.m_Dist);
    collect.m_DistSpeed = v["distSpeed"].AsFloat(collect.m_DistSpeed);
    // A curve needs at least two keys of four numbers each, with absent numbers read as 0. With
    // fewer keys the default ease from 0 to 1 stays.
    if (v["curve"].IsArray() && v["curve"].Size() >= 2) {
        std::vector<Keyframe> keys;
        for (const engine::Value& k : v["curve"].Items()) {
            keys.push_back({k[0].AsFloat(0.0f), k[1].AsFloat(0.0f), k[2].AsFloat(0.0f), k[3].AsFloat(0.0f)});
        }
        collect.m_Curve = AnimationCurve(std::move(keys));
    }
    engine::SceneObject& figure = root.CreateChild("figure");
    collect.m_Anim = &AddAnimator(figure, kFigureClips, 50);
    engine::SceneObject& jewel = root.CreateChild("jewel");
    // OnStart reads this height back as the start of the fall, so it has to be set before then. It
    // is local to the root, as is m_JewelTargetY.
    jewel.SetLocalPosition({0.0f, v["jewelStartY"].AsFloat(240.0f), 0.0f});
    collect.m_Jewel = &jewel;
    collect.m_JewelAnim = &AddAnimator(jewel, kJewelClips, 52);
    engine::SceneObject& aura = jewel.CreateChild("aura");
    auto& auraPicture = aura.AddComponent<engine::SpriteRenderer>();
    auraPicture.SetSprite(engine::SpriteLibrary::Get("boss jewel aura", engine::PlaceholderDesc{}));
    auraPicture.SetSortingLayerName(TerrainLayers::kEffects);
    auraPicture.SetSortingOrder(51);
    collect.m_JewelAura = &auraPicture;
    engine::SceneObject& tentacles = root.CreateChild("snow globe tentacles");
    collect.m_SnowGlobeTentacles = &AddAnimator(tentacles, kTentacleClips, 53);
    engine::SceneObject& overlay = root.CreateChild("colour overlay");
    auto& overlayPicture = overlay.AddComponent<engine::SpriteRenderer>();
    engine::PlaceholderDesc white;
    white.hasColor = true;
    white.color = {1.0f, 1.0f, 1.0f, 0.8f};
    overlayPicture.SetSprite(engine::SpriteLibrary::Get("jewel collect overlay", white));
    overlayPicture.SetSortingLayerName(TerrainLayers::kEffects);
    overlayPicture.SetSortingOrder(60);
    collect.m_ColourOverlay = &overlay;
}

// The sparkles, the big sparkle and the collect effect are all spawned through here, and the
// callers drop the returned pointer.
engine::SceneObject* MakeTracked(std::string_view name, engine::Vec3 at)
{
    return BossDeathControl::CreatePooledObject(name, 0, at);
}

} // namespace

void PlayerJewelCollect::RegisterTemplate() { engine::Templates::Register(std::string(kTemplate), BuildCollect); }

// Swaps the hero for the figure. The hero is deactivated only once a usable collect exists, so on
// failure he stays as he was and the caller gets null.
PlayerJewelCollect* PlayerJewelCollect::ShowJewelCollectAnimation(Player& hero)
{
    std::string name(kTemplate);
    // The catalogue may map the template's name to another one; without a catalogue or an entry,
    // kTemplate itself is used.
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasObject(name)) {
        name = catalogue->GetObject(name);
    }
    engine::SceneObject* object = engine::Templates::TryInstantiate(name, hero.GetObject().Position());
    PlayerJewelCollect* collect = object ? object->GetComponent<PlayerJewelCollect>() : nullptr;
    if (!collect) {
        engine::Log::Error("boss defeat: no jewel collect template '" + name + "'");
        // An object that was made but lacks the component would otherwise be left standing in the
        // scene.
        if (object) engine::Destroy(object);
        return nullptr;
    }
    Instance = collect;
    hero.GetObject().SetActive(false);
    return collect;
}

void PlayerJewelCollect::OnAwake()
{
    Instance = this;
    // The frame delegates hang on the figure's animator, so BuildCollect must have set m_Anim
    // before this runs.
    if (Animated* anim = m_Anim.Get()) {
        anim->SetAnimFrameDelegate("collect", kCheerFrame, [] {
            if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(StageController::CurrentHero())) {
                familiars->Amiibo_Cheer(100.0f);
            }
        });
        // Ends the flash that StepSparkles turns on just after starting the clip.
        anim->SetAnimFrameDelegate("collect", 2, [this] { SetOverlayShown(false); });
    }
}

void PlayerJewelCollect::OnDestroy()
{
    // A newer collect may already have taken over Instance, so only the current one clears it.
    if (Instance == this) Instance = nullptr;
}

void PlayerJewelCollect::SetOverlayShown(bool shown)
{
    if (engine::SceneObject* overlay = m_ColourOverlay.Get()) overlay->SetActive(shown);
}

// World position of the jewel, or of the root when the jewel is gone. It does not look at whether
// the jewel is active, so effects can still be placed on a hidden one.
engine::Vec3 PlayerJewelCollect::JewelPosition() const
{
    const engine::SceneObject* jewel = m_Jewel.Get();
    return jewel ? jewel->Position() : GetObject().Position();
}

void PlayerJewelCollect::OnStart()
{
    if (engine::SceneObject* overlay = m_ColourOverlay.Get()) {
        const StageLinks::CameraView view = StageLinks::View();
        const auto* renderer = overlay->GetComponent<engine::SpriteRenderer>();
        // Without a sprite the size counts as 1 by 1, and the 1e-3 floor below prevents a division
        // by zero. For example, a view.width of 320 and a sprite 64 wide give a scale of 320 * 4 /
        // 64 = 20.
        const engine::Vec2 size = renderer && renderer->GetSprite() ? renderer->GetSprite()->Size() : engine::Vec2{1.0f, 1.0f};
        const engine::Vec3 s = overlay->LocalScale();
        // The view's extents are halves: twice the view is four of them.
        overlay->SetLocalScale({view.width * 4.0f / std::max(size.x, 1e-3f), view.height * 4.0f / std::max(size.y, 1e-3f), s.z});
    }
    SetOverlayShown(false);
    GetObject().SetLocalScale({1.0f, 1.0f, 1.0f});
    if (Animated* anim = m_Anim.Get()) anim->PlayAnimation("reach");
    m_JewelInPosition = false;
    if (const engine::SceneObject* jewel = m_Jewel.Get()) m_JewelStartY = jewel->LocalPosition().y;
    if (m_JewelAura) {
        engine::Color c = m_JewelAura->GetColor();
        c.a = 0.3f;
        m_JewelAura->SetColor(c);
    }
    if (Animated* jewelAnim = m_JewelAnim.Get()) jewelAnim->PlayAnimation("electric");
    if (Animated* tentacles = m_SnowGlobeTentacles.Get()) tentacles->GetObject().SetActive(false);
}

// One fixed step: end pause, fall, frame checks on the clip, then sparkles. Sparkles come last so
// that the ring is centred on where the jewel has just moved.
void PlayerJewelCollect::OnFixedUpdate()
{
    // This stands before the m_Finished return because the pause starts only once m_Finished is
    // set. With 100 steps set, the report goes out on the hundredth step afterwards, and the
    // counter then rests at 0, so it is sent once.
    if (m_DoEndPause > 0 && --m_DoEndPause == 0) {
        engine::Log::Info("boss jewel collected");
        if (BossDeathControl* sequence = BossDeathControl::Instance) sequence->OnPlayerJewelCollectFinished(this);
    }
    if (m_Finished) return;
    engine::SceneObject* jewel = m_Jewel.Get();
    if (!m_JewelInPosition) {
        // Time runs at one and a half speed: a duration of 2 is used up after about 1.33 seconds.
        // The curve has to reach 1, since the jewel counts as landed only then and the frame
        // checks wait for that.
        m_JewelTime += static_cast<float>(engine::Time::FixedDeltaTime()) * 1.5f;
        const float a = m_Curve.Evaluate(m_JewelTime / m_JewelFallDuration);
        // The ring starts while the jewel is still falling. m_SparkleDone keeps it from starting
        // again if it closes before the landing.
        if (a > 0.8f && !m_ShowSparkle && !m_SparkleDone) m_ShowSparkle = true;
        if (jewel) {
            engine::Vec3 p = jewel->LocalPosition();
            if (a >= 1.0f) {
                m_JewelInPosition = true;
                p.y = m_JewelTargetY;
            } else {
                // With a start of 240 and a target of 32, a value of 0.5 gives 240 - 104 = 136.
                // The clamp stops a curve that dips below 0 from lifting the jewel above its
                // start.
                p.y = m_JewelStartY + std::clamp(a, 0.0f, 1.0f) * (m_JewelTargetY - m_JewelStartY);
            }
            // Without a jewel object the landing is still recorded below, so the collect can go on
            // to its end.
            jewel->SetLocalPosition(p);
        } else if (a >= 1.0f) {
            m_JewelInPosition = true;
        }
    }
    Animated* anim = m_Anim.Get();
    // The clip's name is checked because the frame numbers below belong to "collect"; "reach" has
    // frames of its own.
    if (m_JewelInPosition && anim && anim->GetCurrentAnimation() == "collect") {
        const int frame = anim->GetCurrentFrame();
        if (frame == kBigSparkleFrame) MakeTracked(kBigSparkle, JewelPosition());
        if (frame == kHideJewelFrame && jewel) jewel->SetActive(false);
        // Greater-or-equal catches the end even if a fixed step never sees frame 37 itself. The
        // jewel is hidden again here for the same reason, in case frame 16 was passed over.
        if (frame >= kFinishedFrame) {
            m_Finished = true;
            if (jewel) jewel->SetActive(false);
            m_DoEndPause = kEndPauseSteps;
        }
    }
    if (m_ShowSparkle) StepSparkles();
}

// Places six sparkles 60 degrees apart on a circle round the jewel, then turns and shrinks the
// circle for the next step. With the defaults, 300 less 4 a step falls below 1 after 75 steps,
// which ends the ring and leads to the collect.
void PlayerJewelCollect::StepSparkles()
{
    const engine::Vec3 at = JewelPosition();
    for (int i = 0; i < kSparkleCount; ++i) {
        const float theta = (m_SparkleRot + 60.0f * static_cast<float>(i)) * std::numbers::pi_v<float> / 180.0f;
        MakeTracked(kSparkle, {at.x + m_Dist * std::cos(theta), at.y + m_Dist * std::sin(theta), 0.0f});
        m_Index = (m_Index + 1) % kSparkleCount;
    }
    m_SparkleRot += m_SparkleRotStep;
    // Keeps the angle within half a turn either way: 190 becomes -170, the same direction.
    if (m_SparkleRot > 180.0f) m_SparkleRot -= 360.0f;
    m_Dist -= m_DistSpeed;
    if (m_Dist >= 1.0f) return;
    m_ShowSparkle = false;
    m_SparkleDone = true;
    SnowGlobeSequencePlayer* snowGlobe = SnowGlobeSequencePlayer::Instance();
    SnowGlobeEffects* canvas = snowGlobe ? snowGlobe->SnowGlobeCanvasInstance() : nullptr;
    // In this branch StartCollect waits for the second callback, so the figure holds its reach
    // during the ambush.
    if (snowGlobe && canvas && snowGlobe->DecisionRoomWillHaveSnowGlobe()) {
        // The snow globe's ambush takes the jewel away into tentacles and gives it back; its
        // ominous music is on its way.
        snowGlobe->OnPlayerCollectGem();
        // The callbacks may run after this collect is destroyed, so they hold a handle and return
        // when it comes back empty.
        engine::Handle<PlayerJewelCollect> self = this;
        canvas->OnPlayerCollectGem(
            [self] {
                PlayerJewelCollect* c = self.Get();
                if (!c) return;
                c->SetOverlayShown(false);
                if (engine::SceneObject* jewel = c->m_Jewel.Get()) jewel->SetActive(false);
                if (Animated* tentacles = c->m_SnowGlobeTentacles.Get()) {
                    tentacles->GetObject().SetPosition(c->JewelPosition());
                    tentacles->GetObject().SetActive(true);
                }
                if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 10.0f, 1.3f, 0.82f, 1.0f);
            },
            [self] {
                PlayerJewelCollect* c = self.Get();
                if (!c) return;
                // The jewel is made active before StartCollect plays "shine" on it.
                if (engine::SceneObject* jewel = c->m_Jewel.Get()) jewel->SetActive(true);
                if (Animated* tentacles = c->m_SnowGlobeTentacles.Get()) tentacles->GetObject().SetActive(false);
                c->StartCollect();
                if (CameraController* camera = CameraController::Instance()) camera->StopScreenShake();
            });
    } else {
        StartCollect();
    }
    // Both branches begin with the flash. Frame 2 of "collect" hides it again, or the first
    // callback does when the snow globe steps in.
    SetOverlayShown(true);
}

// Switching the figure to "collect" is what opens the frame checks in OnFixedUpdate; the jewel
// changes to "shine" at the same moment.
void PlayerJewelCollect::StartCollect()
{
    if (Animated* anim = m_Anim.Get()) anim->PlayAnimation("collect");
    if (Animated* jewelAnim = m_JewelAnim.Get()) jewelAnim->PlayAnimation("shine");
    MakeTracked(kEffect, JewelPosition());
}
