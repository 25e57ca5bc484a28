/*
 * Builds a passage's signpost, shows the post and symbols that fit its well, and lets a hit turn
 * the sign to a nice well. Build makes the posts hidden; Setup shows one and fills the slots under
 * it, and until it has run there is no post to hit or tint. When sign spinning is on,
 * SetGenieSpinSetting hangs callbacks on the clips: HitSign draws the new well and plays the spin,
 * whose callback ChangeSign swaps in an end post. ZirovemareEmberParticle moves pooled sparks that
 * rise from the sign.
 */
#include "stage/objects/PathInfoSign.hpp"

#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/ThemeElements.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/StageController.hpp"
#include "stage/objects/VeravaPassage.hpp"

namespace {

using SIGN_CATEGORY = PathInfoSign::SIGN_CATEGORY;
using D = DifficultySettings::ID;

// Sparks come on a fixed beat and also by chance. An integer Range(0, n) leaves out n, so a test
// for 0 hits one step in n: with 50, one in fifty. The curse and genie periods below serve as beat
// and odds at once.
constexpr int kEmberPeriodSteps = 40;
constexpr int kEmberChance = 50;
constexpr int kCurseSparkPeriodSteps = 35;
constexpr int kGenieSparkPeriodSteps = 45;
constexpr int kLaughChance = 5;
constexpr int kLaughFrame = 5;
constexpr float kSparkRise = 0.4f;
constexpr float kEndSpinSparkRise = 0.25f;
constexpr float kPromptFadePerStep = 0.11f;
constexpr int kGenieSparkVariants = 3;   // the spin uses variants 1 and 2

// The forced elements and their symbols, in the order they are tried.
constexpr std::array<std::pair<std::string_view, std::string_view>, 35> kForcedElementSymbols{{
    {"Glubb", "enemy_glubb"},
    {"Glubb_fire", "enemy_glubb_fire"},
    {"Cloddle", "enemy_cloddle"},
    {"Skeleton", "enemy_bonerattle"},
    {"FlyingRat", "enemy_flying_rat"},
    {"ShroomGoon", "enemy_shroom_goon"},
    {"Mushroom_spitter", "enemy_mushroom_spitter"},
    {"Mushdoom", "enemy_mushdoom"},
    {"Mine", "mine"},
    {"Triggered_block", "ridur_block"},
    {"Brassguard", "enemy_brassguard"},
    {"Pecklet", "enemy_pecklet"},
    {"FlameThrower", "element_flamethrower"},
    {"SploDroid", "enemy_splodroid"},
    {"Tile_dig_ash", "ash_dirt"},
    {"SpongeGlubb", "enemy_spongeglubb"},
    {"Driftlet", "enemy_driftlet"},
    {"Driftlet_electric", "enemy_driftlet_electric"},
    {"Dragon", "enemy_plungewyrm"},
    {"GiantCrab", "enemy_crab"},
    {"Tadvolt", "enemy_frog"},
    {"Torpeeto", "enemy_torpeeto"},
    {"SkeletonHive", "enemy_bonerattle_helmet"},
    {"GrubEnemy", "enemy_grub"},
    {"Zanzim_fire", "enemy_zanzim_fire"},
    {"Zanzim_ice", "enemy_zanzim_ice"},
    {"Zanzim_wind", "enemy_zanzim_wind"},
    {"MagicBook", "enemy_magic_book"},
    {"TrashBadger", "enemy_trashbadger"},
    {"Bolthoof", "enemy_bolthoof"},
    {"Brassguard_ridur", "enemy_brassguard_hammer"},
    {"RidurSoldier", "enemy_ridur_soldier"},
    {"SmallLaser", "element_small_laser"},
    {"elite_guard", "enemy_elite"},
    {"M_platform", "moving_platform"},
}};

// These names must match what NiceSymbol returns, since GetSpritebyName finds a picture by name; a
// name missing here leaves the slot with its old picture and an error in the log.
constexpr std::array<std::string_view, 13> kNiceSymbols{
    "food",    "gold",         "magic",         "relics", "no_big_ridur", "slow_big_ridur", "didarod",
    "zedivedazazi", "varuzu_vevoru", "tombola", "dovovi", "genie", "infinite_magic"};
constexpr std::array<std::string_view, 9> kSpecialSymbols{
    "fast_big_ridur",  "special_bomb_vortex", "special_poison_well", "special_flame_landing", "special_sidedrill",
    "special_lava_well", "special_ridur_lance", "special_queen_bee", "bopping_well"};
constexpr std::string_view kPlacedSymbol = "blank";
constexpr std::string_view kThreatPrefix = "threat_";

// The column is an index into the theme's threat list: callers pass 0 for forceContinuousThreat1
// and 1 for forceContinuousThreat2. The prefix is the one Build gives its threat pictures.
std::string Threat(const WellParameters& param, int column)
{
    return std::string(kThreatPrefix) + std::string(ThemeElements::ContinuousThreatForTheme(param.theme)[static_cast<size_t>(column)]);
}

// A slot holds one symbol, so the order is a ranking and the first match wins: a well with
// moreFood and a TOMBOLA key element shows food. nullopt leaves the slot's picture alone.
std::optional<std::string> NiceSymbol(const WellParameters& p)
{
    if (p.moreFood) return "food";
    if (p.moreGold) return "gold";
    if (p.moreMagic) return "magic";
    if (p.moreRelics) return "relics";
    if (p.noChaser) return "no_big_ridur";
    if (p.slowerChaser) return "slow_big_ridur";
    switch (p.keyElement) {
    case KeyElement::DIDAROD: return "didarod";
    case KeyElement::FOOD_SHOP: return "zedivedazazi";
    case KeyElement::SENSEI_SHOP: return "varuzu_vevoru";
    case KeyElement::TOMBOLA: return "tombola";
    case KeyElement::DOVOVI: return "dovovi";
    case KeyElement::GENIE: return "genie";
    default: break;
    }
    if (p.ID == WellTable::kInfiniteMagicId) return "infinite_magic";
    return std::nullopt;
}

std::optional<std::string> BadSymbol(const WellParameters& p)
{
    if (p.fasterChaser) return "fast_big_ridur";
    if (p.bombs) return "special_bomb_vortex";
    if (p.poison) return "special_poison_well";
    if (p.flameLanding) return "special_flame_landing";
    // This branch returns in each case: with moreContinuousThreat set and neither force flag, a
    // well that also has harderThreat and lavaWell gives nullopt, not the lava symbol.
    if (p.moreContinuousThreat) {
        if (p.forceContinuousThreat1) return Threat(p, 0);
        if (p.forceContinuousThreat2) return Threat(p, 1);
        return std::nullopt;   // the harder-threat rows are not tried
    }
    if (p.harderThreat) {
        if (p.sideDrills) return "special_sidedrill";
        if (p.lavaWell) return "special_lava_well";
        if (p.lanceWell) return "special_ridur_lance";
        if (p.queenBee) return "special_queen_bee";
    }
    return std::nullopt;
}

// Serves exclusive wells as well as neutral ones. Threats and drills need no moreContinuousThreat
// or harderThreat here, unlike in BadSymbol. The forced element comes last, so a well with
// lavaWell and the forced element Mine shows the lava symbol.
std::optional<std::string> NeutralSymbol(const WellParameters& p)
{
    if (p.forceBoppingWell) return "bopping_well";
    if (p.forceContinuousThreat1) return Threat(p, 0);
    if (p.forceContinuousThreat2) return Threat(p, 1);
    if (p.sideDrills) return "special_sidedrill";
    if (p.lavaWell) return "special_lava_well";
    if (p.lanceWell) return "special_ridur_lance";
    if (p.queenBee) return "special_queen_bee";
    for (const auto& [element, symbol] : kForcedElementSymbols) {
        if (p.forcedElement == element) return std::string(symbol);
    }
    return std::nullopt;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Copies the library's sprite before naming it, so the name does not end up on the sprite the
// library handed out. The name is the key for GetSpritebyName and goes into the symbol ids. With
// no library sprite, an empty one still carries the name.
engine::SpritePtr NamedPlaceholder(std::string_view name, int width, int height)
{
    engine::PlaceholderDesc art;
    art.width = width;
    art.height = height;
    const engine::SpritePtr base = engine::SpriteLibrary::Get("signs/" + std::string(name), art);
    auto named = base ? std::make_shared<engine::Sprite>(*base) : std::make_shared<engine::Sprite>();
    named->name = std::string(name);
    return named;
}

// Makes a material per call, so that Tint can set one picture's intensity without changing the
// others.
engine::SpriteRenderer& AddTintedPicture(engine::SceneObject& object, const engine::SpritePtr& sprite)
{
    engine::SpriteRenderer& r = object.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(sprite);
    r.SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
    return r;
}

// Repeats one picture to give the clip its length. The length matters although the picture stays
// the same: frame callbacks need frames to land on, such as frame 14 of the 16-frame spin end.
Animated::ANIMATION Clip(std::string_view name, const engine::SpritePtr& sprite, int frames, bool loop)
{
    Animated::ANIMATION a;
    a.name = std::string(name);
    a.loop = loop;
    a.sprites.assign(static_cast<size_t>(frames), sprite);
    return a;
}

void Tint(engine::SceneObject* object, float intensity)
{
    if (!object) return;
    auto* r = object->GetComponent<engine::SpriteRenderer>();
    if (!r || !r->GetMaterial()) return;
    r->GetMaterial()->SetColor("_Color", PathInfoSign::PulseColor());
    r->GetMaterial()->SetFloat("_Intensity", intensity);
}

void Play(engine::SceneObject* object, std::string_view animation, bool restart = false)
{
    if (!object) return;
    if (auto* a = object->GetComponent<Animated>()) a->PlayAnimation(animation, restart);
}

// Each post: its name, its height in units, whether it has a top symbol and a spin prompt, and its slots.
struct PostLayout {
    const char* name;
    int height;
    bool top;
    bool prompt;
    std::vector<SIGN_CATEGORY> slots;
};

} // namespace

// Starts a new flight on a reused object: life and push tracking go back to zero. The speed found
// now is kept for OnDisable, so one given later for this flight, as SpawnRising does, does not
// stay with the object.
void ZirovemareEmberParticle::OnEnable()
{
    m_Steps = 0;
    timer = 0;
    m_BlackZiroveBackgroundSpeed = nullptr;
    m_SavedVelY = m_VelY;
    if (auto* sprite = GetObject().GetComponent<engine::SpriteRenderer>(); sprite && m_ChangeLayerToDefault) {
        sprite->SetColor(engine::Color::White());
        sprite->SetSortingLayerName(std::string(kSortingLayer));
        sprite->SetSortingOrder(kSortingOrder);
    }
}

void ZirovemareEmberParticle::OnDisable()
{
    // Back in the pool: the next hand-out starts unbound, at the speed it was handed out with.
    m_BlackZiroveBackgroundSpeed = nullptr;
    m_VelY = m_SavedVelY;
}

// From now on the returned speed replaces m_VelY, until the particle is disabled or enabled again.
// The factor lies between 0.375 and 0.55, so particles that share one speed source drift apart.
void ZirovemareEmberParticle::DoBlackZiroveBossMotion(std::function<float()> foregroundSpeed)
{
    // Looks only: the run's generator is not drawn.
    static engine::SystemRandom draws;
    m_BlackZiroveBackgroundSpeed = std::move(foregroundSpeed);
    m_BlackZiroveBackgroundFactor = (0.75f + static_cast<float>(draws.NextDouble()) * 0.35f) * 0.5f;
}

void ZirovemareEmberParticle::OnFixedUpdate()
{
    engine::SceneObject& self = GetObject();
    // The first step takes the present place as its reference, so the jump to the spawn point does
    // not count as a push.
    if (timer == 0) m_LastPos = self.Position();
    ++timer;
    engine::Vec3 at = self.Position();
    const engine::Vec3 pushed{at.x - m_LastPos.x, at.y - m_LastPos.y, at.z - m_LastPos.z};
    const float pushLength = std::sqrt(pushed.x * pushed.x + pushed.y * pushed.y + pushed.z * pushed.z);
    if (pushLength > kMaxPushPerStep) {
        // Dividing by the length shrinks a push over the limit to one unit in its own direction:
        // (3, 4, 0) has length 5 and would become (0.6, 0.8, 0).
        at = {m_LastPos.x + pushed.x / pushLength, m_LastPos.y + pushed.y / pushLength, m_LastPos.z + pushed.z / pushLength};
        self.SetPosition(at);
    }
    // The speed source is per second and so takes the step time, with the sign turned so that a
    // positive speed moves the particle down; m_VelY is already per step.
    const float dy = m_BlackZiroveBackgroundSpeed
                         ? -m_BlackZiroveBackgroundSpeed() * m_BlackZiroveBackgroundFactor * static_cast<float>(engine::Time::FixedDeltaTime())
                         : m_VelY;
    self.Translate({0.0f, dy, 0.0f});
    // Taken after the particle's own move, so that this move is not measured as a push next time.
    m_LastPos = self.Position();
    // A life of 40 ends on the 40th step. The object is switched off, not destroyed, so its pool
    // can hand it out again.
    if (++m_Steps >= m_LifeSteps) self.SetActive(false);
}

engine::Color PathInfoSign::PulseColor() { return {0.0f, 1.0f, 92.0f / 255.0f, 1.0f}; }

std::string PathInfoSign::SymbolId(std::string_view spriteName, SIGN_CATEGORY group)
{
    std::string_view suffix = "_hard";
    if (group == SIGN_CATEGORY::NICE) suffix = "_good";
    if (group == SIGN_CATEGORY::NEUTRAL) suffix = "_neutral";
    return std::string(spriteName) + std::string(suffix);
}

std::optional<std::string> PathInfoSign::SymbolNameFor(const WellParameters& param, SIGN_CATEGORY group)
{
    switch (group) {
    case SIGN_CATEGORY::NICE: return NiceSymbol(param);
    case SIGN_CATEGORY::BAD: return BadSymbol(param);
    case SIGN_CATEGORY::NEUTRAL:
    case SIGN_CATEGORY::EXCLUSIVE: return NeutralSymbol(param);
    }
    return std::nullopt;
}

void PathInfoSign::RegisterTemplates()
{
    // The builder runs after this function has returned, so it captures name, size and life by
    // value; references would point at finished locals.
    auto add = [](const std::string& name, int size, int lifeSteps) {
        engine::Templates::Register(name, [name, size, lifeSteps](engine::SceneObject& root, const engine::Value&) {
            engine::PlaceholderDesc art;
            art.width = size;
            art.height = size;
            root.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("effects/" + name, art));
            root.AddComponent<ZirovemareEmberParticle>().m_LifeSteps = lifeSteps;
        });
    };
    add(std::string(kEmberEntry), 3, 40);
    // The posts' hit handlers, bound by name to the hittables that carry them.
    for (const char* op : {"OnHitSign_Nice", "OnHitSign_Neutral", "OnHitSign_Hard", "OnHitSign_UltraHard", "OnHitSign_RiskReward"}) {
        engine::Operations::Register("PathInfoSign", op, [](engine::Component& target, const engine::EventArg&) {
            if (auto* sign = dynamic_cast<PathInfoSign*>(&target)) sign->HitSign();
        });
    }
    for (int i = 1; i <= kGenieSparkVariants; ++i) add(std::string(kGenieSparkEntry) + " " + std::to_string(i), 2 + i, 30);
}

// Call it once per sign, since a second call would add another component and another set of posts.
// The sign comes back with its posts hidden and without a well, so Setup must follow before
// anything shows.
PathInfoSign& PathInfoSign::Build(engine::SceneObject& root)
{
    PathInfoSign& sign = root.AddComponent<PathInfoSign>();
    for (std::string_view name : kNiceSymbols) sign.m_GoodSignSprites.push_back(NamedPlaceholder(name, 12, 12));
    std::vector<std::string> hardNames;
    for (std::string_view name : kSpecialSymbols) hardNames.emplace_back(name);
    for (int t = 0; t < kThemeCount; ++t) {
        for (std::string_view threat : ThemeElements::ContinuousThreatForTheme(static_cast<ThemeId>(t))) {
            if (!threat.empty()) hardNames.push_back(std::string(kThreatPrefix) + std::string(threat));
        }
    }
    for (const auto& [element, symbol] : kForcedElementSymbols) hardNames.emplace_back(symbol);
    for (const std::string& name : hardNames) {
        sign.m_NeutralSignSprites.push_back(NamedPlaceholder(name, 12, 12));
        sign.m_BadSignSprites.push_back(NamedPlaceholder(name, 12, 12));
    }

    using C = SIGN_CATEGORY;
    // Pairs a layout with the address of the member it fills, so the loop below sets the fields
    // without a second list. The end posts repeat the heights 40, 48 and 60 so that ChangeSign can
    // swap like for like.
    const std::vector<std::pair<engine::SceneObject**, PostLayout>> posts{
        {&sign.m_SignPost_nice, {"post nice", 40, false, true, {C::NICE}}},
        {&sign.m_SignPost_neutral, {"post neutral", 40, false, true, {C::NEUTRAL}}},
        {&sign.m_SignPost_risk_reward_ultra, {"post risk reward", 60, true, true, {C::NICE, C::BAD}}},
        {&sign.m_SignPost_hard, {"post hard", 48, true, true, {C::EXCLUSIVE}}},
        {&sign.m_SignPost_ultra_hard, {"post ultra hard", 48, true, true, {C::BAD}}},
        {&sign.m_SignPost_relic_room, {"post relic room", 40, false, false, {}}},
        {&sign.m_Sign_post_genie_bonus_stage, {"post genie bonus stage", 40, false, false, {}}},
        {&sign.m_SignPost_short_height_spin_end, {"post spin end short", 40, true, false, {C::NICE}}},
        {&sign.m_SignPost_medium_height_spin_end, {"post spin end medium", 48, true, false, {C::NICE}}},
        {&sign.m_SignPost_tall_height_spin_end, {"post spin end tall", 60, true, false, {C::NICE}}},
    };
    const engine::SpritePtr placed = NamedPlaceholder(kPlacedSymbol, 12, 12);
    // The posts whose strike spins the sign, with their handlers.
    const std::map<std::string_view, std::string_view> hitHandlers{
        {"post nice", "OnHitSign_Nice"},   {"post neutral", "OnHitSign_Neutral"},     {"post hard", "OnHitSign_Hard"},
        {"post ultra hard", "OnHitSign_UltraHard"}, {"post risk reward", "OnHitSign_RiskReward"}};
    for (const auto& [field, layout] : posts) {
        engine::SceneObject& post = root.CreateChild(layout.name);
        const engine::SpritePtr picture = NamedPlaceholder(layout.name, 16, layout.height);
        AddTintedPicture(post, picture);
        Animated& anim = post.AddComponent<Animated>();
        anim.AddAnimation(Clip("idle", picture, 1, true));
        anim.AddAnimation(Clip(kSpinAnim, picture, 24, false));
        anim.AddAnimation(Clip(kSpinEndAnim, picture, 16, false));
        if (layout.top) {
            engine::SceneObject& top = post.CreateChild(std::string(kTopName));
            top.SetLocalPosition(engine::Vec2{0.0f, static_cast<float>(layout.height) / 2.0f + 6.0f});
            const engine::SpritePtr face = NamedPlaceholder("top", 12, 12);
            AddTintedPicture(top, face);
            Animated& topAnim = top.AddComponent<Animated>();
            for (std::string_view clip : {"idle", "regular", "zirovemare", "zirovemare laugh", "spin", "spin zirovemare"}) {
                topAnim.AddAnimation(Clip(clip, face, 8, false));
            }
        }
        if (layout.prompt) {
            engine::SceneObject& prompt = post.CreateChild(std::string(kSpinPromptName));
            prompt.SetLocalPosition(engine::Vec2{0.0f, -static_cast<float>(layout.height) / 2.0f - 8.0f});
            const engine::SpritePtr arrow = NamedPlaceholder("spin prompt", 10, 6);
            prompt.AddComponent<engine::SpriteRenderer>().SetSprite(arrow);
            Animated& promptAnim = prompt.AddComponent<Animated>();
            promptAnim.AddAnimation(Clip(kPointAnim, arrow, 24, true));
            prompt.SetActive(false);
        }
        int n = 0;
        for (C group : layout.slots) {
            static constexpr std::array<const char*, 4> kGroupNames{"nice", "neutral", "bad", "exclusive"};
            // The name must hold kSymbolChildMark, because tinting, hiding and turning find the
            // symbols by that text. The category's value indexes kGroupNames, so the two orders
            // are tied together.
            engine::SceneObject& slot = post.CreateChild(std::string(kSymbolChildMark) + " " + kGroupNames[static_cast<size_t>(group)]);
            // Slots stack downward 14 units apart from a quarter of the height: on the 60-unit
            // risk post the nice slot sits at 15 and the bad one at 1.
            slot.SetLocalPosition(engine::Vec2{0.0f, static_cast<float>(layout.height) / 4.0f - 14.0f * static_cast<float>(n++)});
            AddTintedPicture(slot, placed);
            switch (group) {
            case C::NICE: sign.m_Signs_nice.push_back(&slot); break;
            case C::NEUTRAL: sign.m_Signs_neutral.push_back(&slot); break;
            case C::BAD: sign.m_Signs_bad.push_back(&slot); break;
            case C::EXCLUSIVE: sign.m_Signs_exclusive.push_back(&slot); break;
            }
        }
        // The relic, bonus and spin-end posts are not in the map, so they get no hittable here and
        // a strike does not spin them.
        if (const auto handler = hitHandlers.find(layout.name); handler != hitHandlers.end()) {
            const engine::Vec2 size{16.0f, static_cast<float>(layout.height)};
            if (engine::EventList* hits = AddPostHittable(post, size)) hits->Bind(sign, handler->second);
        }
        post.SetActive(false);
        *field = &post;
    }
    return sign;
}

// Setup hides the posts through this list, so a post added to Build but not here would stay
// visible beside the next one. Entries may be null.
std::vector<engine::SceneObject*> PathInfoSign::AllPosts() const
{
    return {m_SignPost_nice,          m_SignPost_neutral,          m_SignPost_risk_reward_ultra,
            m_SignPost_hard,          m_SignPost_ultra_hard,       m_SignPost_relic_room,
            m_Sign_post_genie_bonus_stage, m_SignPost_short_height_spin_end, m_SignPost_medium_height_spin_end,
            m_SignPost_tall_height_spin_end};
}

// Checks the objects' own flags up to the sign and stops there, so an inactive parent above the
// sign makes no difference, while an inactive sign does. An object that is not under the sign is
// judged by its whole chain of parents.
bool PathInfoSign::ShownUnderSign(const engine::SceneObject& object) const
{
    for (const engine::SceneObject* o = &object; o; o = o->Parent()) {
        if (!o->ActiveSelf()) return false;
        if (o == &GetObject()) return true;
    }
    return true;
}

void PathInfoSign::Setup(const WellParametersPtr& param)
{
    // A repeated call with the same well changes nothing. A sign that has spun is left alone too,
    // or a later call could put a normal post back in place of the spin's result.
    if (!param || param == m_Param || m_HasSpinned) return;
    m_Param = param;
    for (engine::SceneObject* post : AllPosts()) {
        if (post) post->SetActive(false);
    }
    m_TopSymbol = nullptr;
    m_SpinPrompt = nullptr;
    SymbolIds().clear();
    // The well type goes before the category: a RELICS or BONUS well gets its own post whatever
    // its category says.
    if (param->wellType == WellType::RELICS) {
        m_SignPost = m_SignPost_relic_room;
    } else if (param->wellType == WellType::BONUS) {
        m_SignPost = m_Sign_post_genie_bonus_stage;
    } else {
        switch (param->category) {
        case WellCategory::NICE: m_SignPost = m_SignPost_nice; break;
        case WellCategory::NEUTRAL: m_SignPost = m_SignPost_neutral; break;
        case WellCategory::RISK: m_SignPost = m_SignPost_risk_reward_ultra; break;
        // Hard wells stand under the ultra-hard post and exclusive ones under the hard post.
        case WellCategory::HARD: m_SignPost = m_SignPost_ultra_hard; break;
        case WellCategory::EXCLUSIVE: m_SignPost = m_SignPost_hard; break;
        }
    }
    if (!m_SignPost) return;
    m_SignPost->SetActive(true);
    const bool categoryPost = param->wellType == WellType::NORMAL;
    const bool topPost = categoryPost && (param->category == WellCategory::RISK || param->category == WellCategory::HARD ||
                                          param->category == WellCategory::EXCLUSIVE);
    if (topPost) m_TopSymbol = m_SignPost->FindChild(kTopName);
    if (m_TopSymbol) {
        if (auto* top = m_TopSymbol->GetComponent<Animated>()) {
            top->PlayAnimation(DifficultySettings::IsOn(D::VERAVA_CHOICES_HARD) ? "zirovemare" : "regular");
            // At the end of the zirovemare clip a draw of one in five starts the laugh, and the
            // laugh's end goes back to that clip.
            top->SetEndOfAnimDelegate("zirovemare", [top] {
                if (engine::Random::Range(0, kLaughChance) == 0) top->PlayAnimation("zirovemare laugh");
            });
            top->SetEndOfAnimDelegate("zirovemare laugh", [top] { top->PlayAnimation("zirovemare"); });
            VeravaPassage* passage = m_Passage;
            top->SetAnimFrameDelegate("zirovemare laugh", kLaughFrame, [passage] {
                StageController* stage = StageController::Instance();
                // Keeps the laugh silent unless the passage's level is the current one; the
                // picture laughs either way.
                if (!passage || !stage || !passage->m_Level || stage->m_CurrentLevel != passage->m_Level) return;
                SoundManager::Play(kLaughSound, 0.7f);
            });
        }
    }
    if (categoryPost) {
        if (engine::SceneObject* prompt = m_SignPost->FindChild(kSpinPromptName)) m_SpinPrompt = prompt->GetComponent<Animated>();
    }
    const std::array<std::pair<const std::vector<engine::SceneObject*>*, SIGN_CATEGORY>, 4> groups{{
        {&m_Signs_nice, SIGN_CATEGORY::NICE},
        {&m_Signs_neutral, SIGN_CATEGORY::NEUTRAL},
        {&m_Signs_bad, SIGN_CATEGORY::BAD},
        {&m_Signs_exclusive, SIGN_CATEGORY::EXCLUSIVE},
    }};
    // The lists hold the slots of all the posts, but those of hidden posts fail ShownUnderSign. On
    // a risk post that leaves one nice and one bad slot to fill.
    for (const auto& [slots, group] : groups) {
        for (engine::SceneObject* slot : *slots) {
            if (slot && ShownUnderSign(*slot)) SetSign(*slot, *param, group);
        }
    }
}

engine::SpritePtr PathInfoSign::GetSpritebyName(std::string_view name, SIGN_CATEGORY group) const
{
    // EXCLUSIVE ends up in the bad list. That works for the names NeutralSymbol gives, because
    // Build fills the neutral and bad lists with the same names.
    const std::vector<engine::SpritePtr>& list = group == SIGN_CATEGORY::NICE      ? m_GoodSignSprites
                                                 : group == SIGN_CATEGORY::NEUTRAL ? m_NeutralSignSprites
                                                                                   : m_BadSignSprites;
    for (const engine::SpritePtr& sprite : list) {
        if (sprite && sprite->name == name) return sprite;
    }
    return nullptr;
}

// Changes the picture when the well has a symbol for the group, and adds an id in either case. The
// id uses the sprite the renderer ends up with, not the name looked for, so an untouched nice slot
// gives blank_good.
void PathInfoSign::SetSign(engine::SceneObject& slot, const WellParameters& param, SIGN_CATEGORY group)
{
    auto* r = slot.GetComponent<engine::SpriteRenderer>();
    if (!r) {
        engine::Log::Error("path info sign: slot '" + slot.Name() + "' has no sprite renderer");
        return;
    }
    if (const std::optional<std::string> name = SymbolNameFor(param, group)) {
        engine::SpritePtr sprite = GetSpritebyName(*name, group);
        // A symbol with no picture keeps the placed one rather than showing nothing.
        if (sprite) {
            r->SetSprite(std::move(sprite));
        } else {
            engine::Log::Error("path info sign: no symbol sprite named '" + *name + "'; the slot keeps its sprite");
        }
    }
    const engine::SceneObject* parent = GetObject().Parent();
    // A parent with a negative x scale mirrors the sign; flipping the symbol mirrors it back so
    // that it reads the right way.
    r->SetFlipX(parent && parent->LocalScale().x < 0.0f);
    SymbolIds().push_back(SymbolId(r->GetSprite() ? r->GetSprite()->name : std::string(), group));
}

// Reaches signs that started before the setting was turned on; those already set up return at
// once.
void PathInfoSign::SetGenieSpinSettingOnEverySign()
{
    engine::World* world = engine::World::Current();
    if (!world) return;
    for (PathInfoSign* sign : world->FindComponents<PathInfoSign>()) sign->SetGenieSpinSetting();
}

void PathInfoSign::OnStart()
{
    // Takes effect if Setup has already found the prompt; if not, the call changes nothing and
    // leaves the flag clear for a later try.
    if (DifficultySettings::IsOn(D::SPIN_THE_SIGNS)) SetGenieSpinSetting();
}

void PathInfoSign::OnFixedUpdate() { EffectsStep(); }

engine::SceneObject* PathInfoSign::SpawnRising(std::string_view entry, int variant, engine::Vec2 at, float velY)
{
    ObjectPool* pool = ObjectPool::Instance();
    engine::SceneObject* spark = pool ? pool->Create(entry, variant, {at.x, at.y, 0.0f}) : nullptr;
    if (!spark) return nullptr;
    if (auto* ember = spark->GetComponent<ZirovemareEmberParticle>()) {
        ember->m_VelY = velY;
    } else if (auto* fade = spark->GetComponent<PlaceholderEffect>()) {
        fade->m_RisePerStep = velY;
    }
    return spark;
}

void PathInfoSign::EffectsStep()
{
    if (!m_Param) return;
    const StageController* stage = StageController::Instance();
    const int32_t stageSteps = stage ? stage->Timer() : 0;
    if (DifficultySettings::IsOn(D::VERAVA_CHOICES_HARD) && !m_HasSpinned) {
        ++m_Timer;
        if ((m_Timer % kEmberPeriodSteps == 0 || engine::Random::Range(0, kEmberChance) == 0) && m_TopSymbol) {
            const engine::Vec2 top = m_TopSymbol->Position2D();
            const float x = top.x + engine::Random::Range(-8.0f, 8.0f);
            const float y = top.y + engine::Random::Range(5.0f, 22.0f);
            SpawnRising(kEmberEntry, 0, {x, y}, 0.0f);
        }
    }
    // Bombs or poison alone do not make a hard well spark; one of these three must be set, with
    // the difficulty setting on.
    const bool threatening = m_Param->moreContinuousThreat || m_Param->harderThreat || m_Param->fasterChaser;
    if (m_Param->category == WellCategory::HARD && threatening && DifficultySettings::IsOn(D::HARD_CONTINUOUS_THREATS) &&
        (engine::Random::Range(0, kCurseSparkPeriodSteps) == 0 || stageSteps % kCurseSparkPeriodSteps == 0)) {
        const engine::Vec2 at = m_TopSymbol ? m_TopSymbol->Position2D() : GetObject().Position2D();
        const float x = at.x + engine::Random::Range(-12.0f, 12.0f);
        const float y = at.y + engine::Random::Range(-12.0f, 12.0f);
        if (ObjectPool* pool = ObjectPool::Instance()) {
            if (engine::SceneObject* spark = pool->CreateRandom(kCurseSparkEntry, {x, y, 0.0f})) {
                if (auto* fade = spark->GetComponent<PlaceholderEffect>()) fade->m_RisePerStep = kSparkRise;
                if (auto* ember = spark->GetComponent<ZirovemareEmberParticle>()) ember->m_VelY = kSparkRise;
            }
        }
    }
    if (m_Sign_post_genie_bonus_stage && ShownUnderSign(*m_Sign_post_genie_bonus_stage) &&
        (engine::Random::Range(0, kGenieSparkPeriodSteps) == 0 || stageSteps % kGenieSparkPeriodSteps == 0)) {
        const engine::Vec2 at = GetObject().Position2D();
        const float x = at.x + engine::Random::Range(-12.0f, 12.0f);
        const float y = at.y + engine::Random::Range(20.0f, 60.0f);
        SpawnRising(kGenieSparkEntry, engine::Random::Range(1, 3), {x, y}, kSparkRise);
    }
}

// Serves the prompt's pulse and also wipes it. Symbols are found among the post's direct children
// by the mark in their name, which leaves the prompt itself untinted.
void PathInfoSign::SetPulseTint(float intensity)
{
    if (!m_SignPost) return;
    Tint(m_SignPost, intensity);
    Tint(m_TopSymbol, intensity);
    for (const auto& child : m_SignPost->Children()) {
        if (child && Contains(child->Name(), kSymbolChildMark)) Tint(child.get(), intensity);
    }
}

// ChangeSign hides the symbols, and the first call here, on frame 5, brings them back. The angle
// is set, not added, so later calls do not build up.
void PathInfoSign::RotateAndActivateSymbolsForEndSpin(engine::SceneObject& post, float angle)
{
    for (const auto& child : post.Children()) {
        if (!child || !Contains(child->Name(), kSymbolChildMark)) continue;
        child->SetActive(true);
        child->SetLocalRotation(angle);
    }
}

// num counts one cluster. The usual one lies 10 to 50 units above the post's position, and the
// tall post gets a second at 40 to 80, so num 2 gives four sparks there.
void PathInfoSign::SpawnParticlesForEndSpin(engine::SceneObject& post, int num)
{
    const engine::Vec2 at = post.Position2D();
    auto spawn = [&](float lift) {
        const float x = at.x + engine::Random::Range(-16.0f, 16.0f);
        const float y = at.y + engine::Random::Range(-20.0f, 20.0f) + lift;
        SpawnRising(kGenieSparkEntry, engine::Random::Range(1, 3), {x, y}, kEndSpinSparkRise);
    };
    for (int i = 0; i < num; ++i) spawn(30.0f);
    if (&post == m_SignPost_tall_height_spin_end) {
        for (int i = 0; i < num; ++i) spawn(60.0f);
    }
}

void PathInfoSign::SetEndSpinDelegates(engine::SceneObject& post)
{
    auto* anim = post.GetComponent<Animated>();
    if (!anim) return;
    engine::SceneObject* postPtr = &post;
    for (int step : {1, 4, 8}) anim->SetAnimTimerDelegate(kSpinEndAnim, step, [this, postPtr] { SpawnParticlesForEndSpin(*postPtr, 2); });
    // ChangeSign starts the end post at full tint to match the last steps of the spin; this takes
    // the flash off again on step 3.
    anim->SetAnimTimerDelegate(kSpinEndAnim, 3, [postPtr] {
        auto clear = [](engine::SceneObject* o) {
            auto* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
            if (r && r->GetMaterial()) r->GetMaterial()->SetFloat("_Intensity", 0.0f);
        };
        clear(postPtr);
        clear(postPtr->FindChild(kTopName));
    });
    anim->SetAnimFrameDelegate(kSpinEndAnim, 2, [postPtr] { Play(postPtr->FindChild(kTopName), "idle"); });
    // Frame and angle: the symbols appear at −4 on frame 5, swing to 10 and then −10, and come to
    // rest at 0 on frame 14, inside the clip's 16 frames.
    const std::array<std::pair<int, float>, 4> turns{{{5, -4.0f}, {9, 10.0f}, {12, -10.0f}, {14, 0.0f}}};
    for (const auto& [frame, angle] : turns) {
        const float a = angle;
        anim->SetAnimFrameDelegate(kSpinEndAnim, frame, [this, postPtr, a] { RotateAndActivateSymbolsForEndSpin(*postPtr, a); });
    }
}

// Needs the prompt and post that Setup finds. An early return for want of them leaves the flag
// clear, so it can be tried again; once it has gone through, repeated calls change nothing.
void PathInfoSign::SetGenieSpinSetting()
{
    if (m_HasSetGenieSpinSetting || !m_SpinPrompt || !m_SignPost) return;
    if (auto* post = m_SignPost->GetComponent<Animated>()) {
        // The flash comes two steps before the swap on 40, so the old post goes and the end post
        // appears while both are at full tint.
        post->SetAnimTimerDelegate(kSpinAnim, 38, [this] {
            Tint(m_SignPost, 1.0f);
            Tint(m_TopSymbol, 1.0f);
        });
        post->SetAnimTimerDelegate(kSpinAnim, 40, [this] { ChangeSign(); });
    }
    // One soft pulse per pass of the prompt's looping 24-frame clip: up to 0.26 on frame 17 and
    // back to 0 on frame 20, so no tint is left over between passes.
    const std::array<std::pair<int, float>, 6> pulses{{{15, 0.04f}, {16, 0.12f}, {17, 0.26f}, {18, 0.12f}, {19, 0.04f}, {20, 0.0f}}};
    for (const auto& [frame, intensity] : pulses) {
        const float i = intensity;
        m_SpinPrompt->SetAnimFrameDelegate(kPointAnim, frame, [this, i] { SetPulseTint(i); });
    }
    m_SpinPrompt->GetObject().SetActive(true);
    for (engine::SceneObject* post : {m_SignPost_short_height_spin_end, m_SignPost_medium_height_spin_end, m_SignPost_tall_height_spin_end}) {
        if (post) SetEndSpinDelegates(*post);
    }
    m_HasSetGenieSpinSetting = true;
}

// Spins once per sign. The new well is drawn before anything moves, since the draw can fail; after
// that m_HasSpinned turns away further hits and further Setup calls.
void PathInfoSign::HitSign()
{
    if (!DifficultySettings::IsOn(D::SPIN_THE_SIGNS) || m_HasSpinned || !m_SignPost) return;
    // Without a nice well to spin to the sign keeps its well: nothing turns.
    WellParametersPtr next = ChoseNewRandomSign();
    if (!next) return;
    Play(m_SignPost, kSpinAnim, true);
    // These three posts carry the zirovemare top when VERAVA_CHOICES_HARD is on, so they need the
    // spin clip that matches it.
    const bool hardPost = m_SignPost == m_SignPost_hard || m_SignPost == m_SignPost_ultra_hard || m_SignPost == m_SignPost_risk_reward_ultra;
    Play(m_TopSymbol, hardPost && DifficultySettings::IsOn(D::VERAVA_CHOICES_HARD) ? "spin zirovemare" : "spin");
    SoundManager::Play(kSpinSound, 0.7f, true, 8);
    m_HasSpinned = true;
    m_NewSpinnedSign = std::move(next);
    for (const auto& child : m_SignPost->Children()) {
        if (child && Contains(child->Name(), kSymbolChildMark)) child->SetActive(false);
    }
    if (m_SpinPrompt) {
        // Where the fade cannot be run, the prompt is hidden at once rather than left showing.
        if (m_SpinPrompt->GetObject().ActiveInHierarchy() && IsActiveAndEnabled()) {
            StartRoutine(FadePrompt());
        } else {
            m_SpinPrompt->GetObject().SetActive(false);
        }
    }
    // Wipes a pulse caught half way, for example 0.26 if the hit lands on frame 17.
    SetPulseTint(0.0f);
}

// Draws alpha 1, 0.89 and so on down to 0.01, ten steps in all, and hides the prompt when the next
// value drops below 0. The pointer is tested again after the waits, since it may have changed in
// between.
engine::Routine PathInfoSign::FadePrompt()
{
    auto* r = m_SpinPrompt ? m_SpinPrompt->GetObject().GetComponent<engine::SpriteRenderer>() : nullptr;
    if (r) {
        engine::Color c = engine::Color::White();
        do {
            r->SetColor(c);
            c.a -= kPromptFadePerStep;
            co_await engine::NextFixedStep{};
        } while (c.a > 0.0f);
    }
    if (m_SpinPrompt) m_SpinPrompt->GetObject().SetActive(false);
}

// Does more than choose: on success it writes the new well into the generator's list at the
// passage's index, so call it when the spin is sure to follow. On failure it returns null and
// leaves the list as it was.
WellParametersPtr PathInfoSign::ChoseNewRandomSign()
{
    LevelGenerator* generator = LevelGenerator::Current();
    if (!generator || !m_Passage) {
        engine::Log::Error("path info sign: no level generator or passage to spin the sign's well with");
        return nullptr;
    }
    const size_t index = static_cast<size_t>(m_Passage->Index());
    const WellParametersPtr current = m_Passage->GetWellParameters();
    WellParametersPtr other;
    if (m_Passage->m_Level) {
        // With two passages this finds the neighbour's well, which is handed to the draw along
        // with the theme and stage of the well being replaced. A lone passage leaves it null.
        for (VeravaPassage* passage : VeravaPassage::PassagesOf(*m_Passage->m_Level)) {
            if (passage != m_Passage) other = passage->GetWellParameters();
        }
    }
    WellParametersPtr next = LevelGenerator::GetRandomWellForCategory(WellCategory::NICE, current->theme, current->stage, other);
    if (!next) {
        engine::Log::Error("path info sign: no nice well for theme " + std::string(ThemeIdName(current->theme)) + " stage " +
                           std::to_string(current->stage) + "; the sign keeps its well and does not spin");
        return nullptr;
    }
    generator->m_VeravaRoomWellParameters[index] = next;
    return next;
}

// Runs from step 40 of the spin clip. The order matters: the end post is made active first, so
// that ShownUnderSign lets its slot through; SetSign fills the slot; then the symbols are hidden
// until frame 5 of the end clip.
void PathInfoSign::ChangeSign()
{
    if (!m_SignPost || !m_NewSpinnedSign) return;
    engine::SceneObject* old = m_SignPost;
    old->SetActive(false);
    // Medium suits the two hard posts at 48 units; the 40-unit nice and neutral posts take the
    // short one and the 60-unit risk post the tall one.
    engine::SceneObject* end = m_SignPost_medium_height_spin_end;
    if (old == m_SignPost_nice || old == m_SignPost_neutral) end = m_SignPost_short_height_spin_end;
    if (old == m_SignPost_risk_reward_ultra) end = m_SignPost_tall_height_spin_end;
    if (!end) return;
    end->SetActive(true);
    m_SignPost = end;
    for (engine::SceneObject* slot : m_Signs_nice) {
        if (slot && ShownUnderSign(*slot)) SetSign(*slot, *m_NewSpinnedSign, SIGN_CATEGORY::NICE);
    }
    m_TopSymbol = end->FindChild(kTopName);
    Play(m_TopSymbol, kSpinAnim);
    for (const auto& child : end->Children()) {
        if (child && Contains(child->Name(), kSymbolChildMark)) child->SetActive(false);
    }
    Play(end, kSpinEndAnim, true);
    Tint(end, 1.0f);
    Tint(m_TopSymbol, 1.0f);
    if (SoundManager* sound = SoundManager::Instance()) {
        // Ends the spin sound here rather than letting it run on under the change sound.
        sound->StopSound(kSpinSound);
        sound->PlaySound(kChangeSound, 1.0f, false, 8, false, 0.6f);
    }
}
