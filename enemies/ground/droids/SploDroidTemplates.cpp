// The splodroid's templates: "SploDroid", "SploDroidBlue", their blast "splodroid explosion", its
// pooled pieces and the two warning shapes. Values from data/templates/<name>.json.
#include <set>
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "enemies/ground/droids/SploDroid.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/ground/droids/SploDroidExplosion.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "stage/StageController.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
constexpr int kPieceLifeSteps = 20;

// Builds one blast piece with its picture, trigger box and damage. The values set here are a
// starting state: SploDroidExplosion::CreateExplosionPart sets the damage again by difficulty, and
// the blast switches the box on and off by its own step count.
void BuildPiece(engine::SceneObject& root, const engine::Value& values, std::string_view name, engine::Vec2 size)
{
    const HazardValues v(name, values);
    root.SetTag(std::string(StageController::KILL_ALL));
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    engine::PlaceholderDesc art;
    art.width = static_cast<int>(size.x);
    art.height = static_cast<int>(size.y);
    sprite.SetSprite(engine::SpriteLibrary::Get("effects/" + std::string(name), art));
    sprite.SetSortingLayerName("Effects");
    engine::BoxCollider& box = root.AddComponent<engine::BoxCollider>();
    // The picture of a line piece is 24 high, but the box height defaults to 32, which is the four
    // rows between the strips that the blast sets on fire.
    box.SetSize({v.Float("hurtWidth", size.x, 0.0f), v.Float("hurtHeight", 32.0f, 0.0f)});   // the whole 32-unit block
    box.SetTrigger(true);
    box.SetEnabled(false);
    DoDamage& damage = root.AddComponent<DoDamage>();
    damage.m_DamagePoints = 2;
    // Torpeeto::OnTakeHit reads this flag and does not block such a hit, even from the front.
    damage.m_IsExplosion = true;
    PlaceholderEffect& fade = root.AddComponent<PlaceholderEffect>();
    fade.m_LifeSteps = v.Int("lifeSteps", kPieceLifeSteps, 10);   // outlives the blast's nine steps
    fade.m_Renderer = &sprite;
}
constexpr float kWalkerGravity = 60.0f;

// The logic reads these frames; a clip with fewer is named with its template.
void RequireFrames(std::string_view templateName, std::string_view clip, int frames)
{
    static std::set<std::string, std::less<>> s_Reported;   // once per template and clip
    engine::AnimationClipPtr c = engine::AnimationLibrary::Find(clip);
    // The set is touched last, so a key goes in only when the clip exists and is too short. A clip
    // that is not found is passed over here. For "burst shell" 3 frames are asked for, because the
    // highest frame read is 2.
    if (c && c->FrameCount() < frames && s_Reported.insert(std::string(templateName) + "/" + std::string(clip)).second) {
        engine::Log::Error("template \"" + std::string(templateName) + "\": animation \"" + std::string(clip) + "\" has " +
                           std::to_string(c->FrameCount()) + " frames; its logic reads frame " + std::to_string(frames - 1));
    }
}

// A picture layer over the body with an animator of its own.
Animated& AddLayer(engine::SceneObject& root, const char* name, std::string_view prefix, bool withBurst)
{
    engine::SceneObject& layer = root.CreateChild(name);
    auto& sprite = layer.AddComponent<engine::SpriteRenderer>();
    sprite.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    Animated& anim = layer.AddComponent<Animated>();
    std::vector<std::string> clips = {"idle", "walk"};
    // The helmet layer is built without these two and has idle and walk alone.
    if (withBurst) clips.insert(clips.end(), {"burst shell", "explode anticipation"});
    // Each clip is stored under its bare name, so "splodroid helmet walk" becomes "walk".
    // BuildDroid renames the body's clips the same way, which lets one name serve the body and its
    // layers. The prefix has to end in a space.
    for (const std::string& clip : clips) anim.AddAnimationFromLibrary(std::string(prefix) + clip).name = clip;
    return anim;
}

// Assembles either droid on one root. The Enemy, solid body and ground sensor come first, then the
// SploDroid that points at them, and last the events that call it. The blue one starts without
// invincibility and gets neither helmet nor shell halves.
void BuildDroid(engine::SceneObject& root, const engine::Value& values, std::string_view name, bool blue)
{
    const HazardValues v(name, values);
    const std::string body = blue ? "splodroid blue " : "splodroid ";
    Enemy& enemy = EnemyTemplateParts::Build(root, values, name, "SPLODROID",
                                             {{body + "idle", "idle"},
                                              {body + "walk", "walk"},
                                              {body + "burst shell", "burst shell"},
                                              {body + "explode anticipation", "explode anticipation"},
                                              {body + "dead", "dead"},
                                              {body + "dead explode", "dead explode"}},
                                             false);
    RequireFrames(name, body + "burst shell", 3);
    RequireFrames(name, body + "dead", 21);
    RequireFrames(name, body + "dead explode", 22);
    enemy.m_Body->SetGravityScale(v.Float("gravityScale", kWalkerGravity));
    enemy.m_Invincible = !blue;   // the shell: a hit bursts it, the burst clears this
    const float width = v.Float("width", 14.0f, 1.0f);
    const float height = v.Float("height", 12.0f, 1.0f);
    EnemyTemplateParts::AddSolidBody(root, width, height);
    GroundDetection& ground = root.AddComponent<GroundDetection>();
    // Fixed at 4 to each side, unlike the wall and edge points below, which follow the width.
    ground.m_GroundPoints = {{-4.0f, -1.0f}, {4.0f, -1.0f}};
    ground.m_GroundLayer = engine::Layers::GetMask({"Default"});
    ground.ReadWaterSensors(values["waterSensors"]);

    SploDroid& droid = root.AddComponent<SploDroid>();
    droid.m_Enemy = &enemy;
    droid.m_GroundDetection = &ground;
    droid.m_IsBlue = blue;
    // Looked up after AddSolidBody, since the search can only find a collider that is already
    // attached.
    droid.m_BoxCollider = root.GetComponentInChildren<engine::BoxCollider>(true);
    // Two units beyond the body's side: the default width of 14 gives 7 + 2 = 9. With the default
    // height of 12 the wall points lie at heights 3 and 10, and a changed size moves them along.
    const float side = width * 0.5f + 2.0f;
    droid.m_LeftWallPoints = {{-side, 3.0f}, {-side, height - 2.0f}};
    droid.m_RightWallPoints = {{side, 3.0f}, {side, height - 2.0f}};
    // Below the root and just past each side, so the point looks at the ground ahead of the body
    // and not under it.
    droid.m_LeftEdgeDetect = {-side, -4.0f};
    droid.m_RightEdgeDetect = {side, -4.0f};
    droid.m_BombType = v.Choice("bombType", SploDroid::BOMB_TYPE::PLUS,
                                {{"HORIZONTAL", SploDroid::BOMB_TYPE::HORIZONTAL},
                                 {"VERTICAL", SploDroid::BOMB_TYPE::VERTICAL},
                                 {"PLUS", SploDroid::BOMB_TYPE::PLUS},
                                 {"X", SploDroid::BOMB_TYPE::X}});
    droid.m_X_range = v.Float("xRange", 180.0f, 0.0f);
    droid.m_Y_range = v.Float("yRange", 66.0f, 0.0f);
    // The blue droid's sight layer has the same prefix as its body and so draws on the same clips.
    droid.m_SigntAnim = &AddLayer(root, "sight", blue ? "splodroid blue " : "splodroid sight ", true);
    if (!blue) {
        droid.m_HelmetAnim = &AddLayer(root, "helmet", "splodroid helmet ", false);
        // Each half has a rigidbody of its own, so it can fall apart from the droid. Both start
        // inactive, 3 units to either side at height 8.
        for (int i = 0; i < 2; ++i) {
            engine::SceneObject& half = root.CreateChild(i == 0 ? "shell left" : "shell right");
            half.SetLocalPosition(engine::Vec3{i == 0 ? -3.0f : 3.0f, 8.0f, 0.0f});
            half.AddComponent<engine::Rigidbody>().SetGravityScale(kWalkerGravity);
            engine::PlaceholderDesc art;
            art.width = 7;
            art.height = 6;
            half.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("enemies/splodroid shell half", art));
            PlaceholderEffect& fade = half.AddComponent<PlaceholderEffect>();
            fade.m_LifeSteps = 60;
            half.SetActive(false);
            (i == 0 ? droid.m_ShellParticleLeft : droid.m_ShellParticleRight) = engine::Handle<engine::SceneObject>(&half);
        }
    }
    // The lambdas keep a reference to the SploDroid. It sits on the same root as the Enemy and
    // Reset that own these events, so it must not be removed while they stay.
    enemy.m_PhysicsUpdate.Add([&droid] { droid.PhysicsUpdate(); });
    enemy.m_TakeHitEvent.Add([&droid](Enemy::TakeHitData* d) { droid.OnTakeHit(d); });
    enemy.m_DieEvent.Add([&droid](Enemy::DeathData* d) { droid.Die(d); });
    Reset& reset = *root.GetComponent<Reset>();   // the one every enemy template carries
    reset.m_DeactivateEvent.Add([&droid] { droid.OnDeactivate(); });
    reset.m_ReactivateEvent.Add([&droid] { droid.OnReactivate(); });
}

// A warning shape that shows for the droid's last 0.4 s and goes.
class SploDroidWarning : public engine::Component {
public:
    int m_LifeSteps = 20;

protected:
    void OnFixedUpdate() override
    {
        // Counts down before it tests, so the shape goes on its 20th step; a start of 1 or less
        // goes on the first.
        if (--m_LifeSteps <= 0) engine::Destroy(&GetObject());
    }
};

// Takes its size from the caller, and the template's values are not passed on to it. The alpha of
// 0.5 lets the scene show through, and no collider is added, so the shape itself touches nothing.
void BuildWarning(engine::SceneObject& root, std::string_view name, engine::Vec2 size)
{
    engine::PlaceholderDesc art;
    art.width = static_cast<int>(size.x);
    art.height = static_cast<int>(size.y);
    engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(engine::SpriteLibrary::Get("effects/" + std::string(name), art));
    sprite.SetSortingLayerName("Effects");
    sprite.SetColor(engine::Color{1.0f, 0.3f, 0.2f, 0.5f});
    root.AddComponent<SploDroidWarning>();
}
} // namespace

// Each entry pairs a name with a function that fills a root. The two droids share BuildDroid and
// differ only in the name and the last argument.
void SploDroid::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& v) { BuildDroid(root, v, kTemplate, false); });
    engine::Templates::Register(std::string(kBlueTemplate), [](engine::SceneObject& root, const engine::Value& v) { BuildDroid(root, v, kBlueTemplate, true); });
    engine::Templates::Register("splodroid warning line", [](engine::SceneObject& root, const engine::Value&) {
        BuildWarning(root, "splodroid warning line", {160.0f, 8.0f});
    });
    engine::Templates::Register("splodroid warning plus", [](engine::SceneObject& root, const engine::Value&) {
        BuildWarning(root, "splodroid warning plus", {64.0f, 64.0f});
    });
}

// Here kTemplate is the blast's own name and not the droid's. The piece names are the constants
// that the blast's builders hand to the pool, so a piece is renamed in both places at once.
void SploDroidExplosion::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value&) {
        SploDroidExplosion& blast = root.AddComponent<SploDroidExplosion>();
        // A flat picture under the centre for the blast's first steps.
        engine::SceneObject& cheat = root.CreateChild("bop cheat");
        engine::PlaceholderDesc art;
        art.width = 16;
        art.height = 4;
        engine::SpriteRenderer& sprite = cheat.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(engine::SpriteLibrary::Get("effects/splodexpl bop cheat", art));
        sprite.SetSortingLayerName("Effects");
        // Stays hidden until SploDroidExplosion::Create moves it under the level and shows it.
        cheat.SetActive(false);
        // A plain pointer, which the blast sets to null once it has destroyed the picture.
        blast.m_BopCheat = &cheat;
    });
    engine::Templates::Register(std::string(kMiddlePiece), [](engine::SceneObject& root, const engine::Value& v) {
        // The length of 32 equals kPieceGap, so neighbouring pieces meet edge to edge.
        BuildPiece(root, v, kMiddlePiece, {32.0f, 24.0f});
    });
    engine::Templates::Register(std::string(kEndPiece), [](engine::SceneObject& root, const engine::Value& v) {
        BuildPiece(root, v, kEndPiece, {32.0f, 24.0f});
    });
    engine::Templates::Register(std::string(kCentrePiece), [](engine::SceneObject& root, const engine::Value& v) {
        // Square, as the same piece serves the plus and, turned by 45, the X.
        BuildPiece(root, v, kCentrePiece, {32.0f, 32.0f});
    });
}
