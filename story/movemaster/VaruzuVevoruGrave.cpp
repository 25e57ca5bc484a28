/*
 * Runs a grave that the hero digs up by hitting it and that then serves as the door to the
 * challenge list. Player hits on the root's Destructible raise m_UncoverState one step at a time,
 * and UpdateSprite turns that state into what is shown. Reaching kUncoveredState for the first
 * time makes a hand rise, wave and talk through a chain of clip delegates and dialogue callbacks,
 * with the hero's input off until the talk ends. After that the info bubble leads to OpenUI, which
 * asks a question and opens the list on a yes. BuildGrave assembles the objects, clips and links
 * that all of this relies on.
 */
#include "story/movemaster/VaruzuVevoruGrave.hpp"

#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/movemaster/DazeviDivudaZiveDavaraZevozez.hpp"
#include "ui/popups/AchievementBox.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace {
constexpr float kGraveVolume = 0.7f;
// Hit debris: flowers from the patch, dirt from the grave's mouth.
constexpr float kFlowerSpreadX = 18.0f, kFlowerDownY = -16.0f;
constexpr int kDirtPerHit = 5;
// Caps the choice for hits to the first three dirt templates; the hand's dirt in SpawnHandDust
// picks from the whole list.
constexpr int kDirtTemplatesUsed = 3;
constexpr float kDirtSpreadX = 22.0f, kDirtLowY = -45.0f, kDirtHighY = -35.0f;
constexpr float kDebrisSpeedX = 60.0f, kDebrisLowSpeedY = 120.0f, kDebrisHighSpeedY = 200.0f;
// The hand's dust and dirt.
constexpr float kHandDustRadius = 4.0f;
constexpr int kHandDustPuffs = 2;
// Whole numbers, unlike the hit debris speeds above, so they go through the integer form of srand,
// whose upper end the code treats as excluded: sideways speed runs from -60 to 59.
constexpr int kHandDirtSpeedX = 60, kHandDirtLowSpeedY = 200, kHandDirtHighSpeedY = 250;
constexpr int kHandAppearDisableFrame = 0;
// Counted from 0, so it falls near the end of the 30-frame "appear" clip, about 2.25 seconds in at
// 12 frames a second. A clip too short to reach it would show no mound and play no rising sound.
constexpr int kHandAppearDustFrame = 27;
constexpr int kHandAppearDirt = 5;
constexpr int kHandDisappearDirt = 3;
// Two passes of the 8-frame "wave" clip at 12 frames a second take about 1.3 seconds before the
// dialogue opens.
constexpr int kWavesBeforeTalk = 2;
constexpr int kEyesTwinkleFrame = 5;
// Flower sparkles: after a quiet second, one chance in 60 a step, over an ellipse 1.4 times wider.
constexpr int kSparkleQuietSteps = 60;
constexpr int kSparkleChance = 60;
constexpr int kSparkleRareChance = 3;
constexpr float kSparkleRadius = 9.0f;
constexpr float kSparkleWidth = 1.4f;
constexpr float kGraveTwoPi = 6.2831853f;

constexpr std::string_view kHandLineBeckon = "VARUZU_VEVORU_HAND_LINE_2";
constexpr std::string_view kHandLinePointDown = "VARUZU_VEVORU_HAND_LINE_3";
constexpr std::string_view kHandLineWave = "VARUZU_VEVORU_HAND_LINE_4";

// Matches the end of a term, so anything in front of the name is ignored. The size test must come
// first: with a shorter text the subtraction would wrap around and substr would throw. A term
// ending in "LINE_12" does not match the tail ending in "LINE_2", since the whole tail is
// compared.
bool GraveLineEndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

Player* GraveHero() { return StageController::CurrentHero(); }

void GraveShow(const engine::Handle<engine::SceneObject>& object, bool on)
{
    if (engine::SceneObject* o = object.Get()) o->SetActive(on);
}

// Gives the fallback once the handle no longer resolves, so debris still appears at the grave's
// root. An object that is merely hidden still gives its own position.
engine::Vec3 GravePositionOf(const engine::Handle<engine::SceneObject>& object, engine::Vec3 fallback)
{
    const engine::SceneObject* o = object.Get();
    return o ? o->Position() : fallback;
}

float GraveCosmetic(float a, float b) { return Utilities::srand(a, b); }
} // namespace

namespace VaruzuVevoruGraveLinks {
// The static is built at the first call and returned by reference, so a hook set through it is the
// one OnHit calls later.
Hooks& Get()
{
    static Hooks s_Hooks;
    return s_Hooks;
}
} // namespace VaruzuVevoruGraveLinks

// Both events are shared and can outlive this grave, so the callbacks hold a handle and check it
// instead of holding a bare pointer. The tokens are kept for OnDisable, which needs them to take
// off these same listeners.
void VaruzuVevoruGrave::OnEnable()
{
    const engine::Handle<VaruzuVevoruGrave> self(this);
    m_LineToken = DialogueBox::OnStartLineEvent().Add([self](const std::string& term) {
        if (VaruzuVevoruGrave* grave = self.Get()) grave->OnStartLine(term);
    });
    m_CloseToken = AchievementBox::OnCloseUIEvent.Add([self] {
        if (VaruzuVevoruGrave* grave = self.Get()) grave->OnCloseUI();
    });
}

void VaruzuVevoruGrave::OnDisable()
{
    DialogueBox::OnStartLineEvent().Remove(m_LineToken);
    AchievementBox::OnCloseUIEvent.Remove(m_CloseToken);
    m_LineToken = m_CloseToken = 0;
}

void VaruzuVevoruGrave::OnStart()
{
    m_UncoverState = SaveManager::GetInt(kGraveKey, 0);
    if (m_GraveAnim) {
        const engine::Handle<VaruzuVevoruGrave> self(this);
        m_GraveAnim->SetAnimFrameDelegate("three", kEyesTwinkleFrame, [self] {
            if (!self.Get()) return;
            // The eyes only twinkle when the hero comes back to the hub, not as it opens.
            const StageController* stage = StageController::Instance();
            // With no stage or an empty level list this is false and the sound plays; the empty
            // test also guards levels[0].
            const bool firstLevel = stage && !stage->levels.empty() && stage->m_CurrentLevel == stage->levels[0];
            if (!firstLevel) self.Get()->PlaySound(kEyesTwinkleSound);
        });
    }
    // Must come before UpdateSprite. InitHand ends by hiding the hand, so in the other order a
    // hand just raised would vanish with m_HandShown already set, and the bubble would stay hidden
    // with it.
    InitHand();
    UpdateSprite();
}

void VaruzuVevoruGrave::SetUncoverState(int state)
{
    m_UncoverState = state;
    UpdateSprite();
}

// Safe to run again for the same state apart from restarting the grave's clip: the rest is worked
// out afresh from m_UncoverState, and m_HandShown keeps the hand from rising twice. It also copes
// with a state set back below kUncoveredState.
void VaruzuVevoruGrave::UpdateSprite()
{
    GraveShow(m_Flowers, m_UncoverState == 0);
    GraveShow(m_Grave, m_UncoverState >= 1);
    InfoBubble* bubble = m_InfoBubble.Get();
    if (bubble) bubble->GetObject().SetActive(m_UncoverState == kUncoveredState);
    if (m_GraveAnim && m_UncoverState >= 1) {
        static constexpr std::array<std::string_view, 3> kStateClips = {"one", "two", "three"};
        // State 1 gives index 0, "one". The check above keeps state 0 from indexing at -1, and min
        // holds larger states on the last clip, so kUncoveredState must not exceed the three
        // names.
        m_GraveAnim->PlayAnimation(kStateClips[static_cast<size_t>(std::min(m_UncoverState, kUncoveredState) - 1)], true);
    }
    if (m_UncoverState < kUncoveredState) {
        // A grave that is not fully dug cannot be talked to, so an open list is closed and this
        // bubble gives up its place as the current one.
        if (AchievementBox* list = AchievementBox::Instance(); list && list->IsOpen()) list->CloseAnim();
        if (bubble) bubble->m_InteractionActive = false;
        if (InfoBubble::CurrentInfoBubble() == bubble) InfoBubble::SetCurrentInfoBubble(nullptr);
    } else if (SaveManager::GetInt(kHandKey, 0) == 0 && !m_HandShown) {
        // Takes back the bubble shown a few lines up, so the hero cannot start OpenUI during the
        // hand's scene. OnHandDialogueEnd shows it again.
        if (bubble) bubble->GetObject().SetActive(false);
        m_HandShown = true;
        engine::Log::Info("move master's grave: the hand rises");
        if (m_HandAnim) {
            m_HandAnim->GetObject().SetActive(true);
            m_HandAnim->PlayAnimation("appear", true);
        }
    }
}

// Digs one step per hit. Hits during a minigame, or once the grave is fully uncovered, change
// nothing and make no sound.
void VaruzuVevoruGrave::OnHit()
{
    if (InfoBubbleLinks::Get().minigameRunning() || m_UncoverState >= kUncoveredState) return;
    // Kept from before the change, since SetUncoverState overwrites the member. The debris below
    // depends on what was hit: state 0 throws flowers, later states throw dirt.
    const int state = m_UncoverState;
    // The look first: the hub's save marks the hand as seen, and the hand must rise before that.
    SetUncoverState(state + 1);
    VaruzuVevoruGraveLinks::Get().setVaruzuVevoruGrave(state + 1, true);
    engine::Log::Info("move master's grave: dug to state " + std::to_string(state + 1));
    PlaySound(kGraveSlot);
    if (state == 0) {
        const engine::Vec3 at = GravePositionOf(m_Flowers, GetObject().Position());
        for (const std::string& flower : m_FlowerParticle_prefabs)
            ThrowDebris(flower, at + engine::Vec3{GraveCosmetic(-kFlowerSpreadX, kFlowerSpreadX), GraveCosmetic(kFlowerDownY, 0.0f), 0.0f});
    } else if (!m_DirtParticle_prefabs.empty()) {
        const engine::Vec3 at = GravePositionOf(m_Grave, GetObject().Position());
        // With two templates this gives 2, and the draw below picks index 0 or 1; the integer
        // srand has to leave out its upper bound for the index to stay in range.
        const int choices = std::min(kDirtTemplatesUsed, static_cast<int>(m_DirtParticle_prefabs.size()));
        for (int i = 0; i < kDirtPerHit; ++i) {
            const std::string& dirt = m_DirtParticle_prefabs[static_cast<size_t>(Utilities::srand(0, choices))];
            ThrowDebris(dirt, at + engine::Vec3{GraveCosmetic(-kDirtSpreadX, kDirtSpreadX), GraveCosmetic(kDirtLowY, kDirtHighY), 0.0f});
        }
    }
}

// A template that cannot be made is skipped, and one without a Rigidbody stays where it was
// placed. Otherwise the piece flies up at 120 to 200 while drifting up to 60 to either side.
void VaruzuVevoruGrave::ThrowDebris(const std::string& templateName, engine::Vec3 at)
{
    engine::SceneObject* debris = engine::Templates::TryInstantiate(templateName, at);
    if (!debris) return;
    if (auto* body = debris->GetComponent<engine::Rigidbody>())
        body->SetVelocity({GraveCosmetic(-kDebrisSpeedX, kDebrisSpeedX), GraveCosmetic(kDebrisLowSpeedY, kDebrisHighSpeedY)});
}

// Hangs the hand's scene on its clips: "appear" turns input off and raises the dust, "wave" counts
// passes and opens the talk, "disappear" cleans up. The clips must already exist under these names
// when OnStart calls this.
void VaruzuVevoruGrave::InitHand()
{
    GraveShow(m_HandMound, false);
    if (!m_HandAnim) return;
    const engine::Handle<VaruzuVevoruGrave> self(this);
    // Input goes off here and comes back in OnHandDialogueEnd, so each way out of the scene has to
    // reach that method or the hero stays frozen.
    m_HandAnim->SetAnimFrameDelegate("appear", kHandAppearDisableFrame, [] {
        if (Player* hero = GraveHero()) hero->DisablePlayerInput();
    });
    m_HandAnim->SetAnimFrameDelegate("appear", kHandAppearDustFrame, [self] {
        VaruzuVevoruGrave* grave = self.Get();
        if (!grave) return;
        grave->SpawnHandDust(kHandAppearDirt);
        GraveShow(grave->m_HandMound, true);
        if (Player* hero = GraveHero()) {
            if (Animated* anim = hero->Anim()) anim->PlayAnimation("alert", true);
        }
        grave->PlaySound(kHandAppearSound);
    });
    m_HandAnim->SetEndOfAnimDelegate("wave", [self] {
        VaruzuVevoruGrave* grave = self.Get();
        if (!grave) return;
        ++grave->m_HandWaveCount;
        // The wave can go on while the box is open, and the dialogue may ask for it again, so
        // later passes still arrive here. The open flag stops them from opening the dialogue a
        // second time.
        if (grave->m_HandWaveCount < kWavesBeforeTalk || grave->m_HandDialogueOpen) return;
        // Set before the box opens, because OnStartLine ignores lines while this is false and
        // would miss one started during Open.
        grave->m_HandDialogueOpen = true;
        DialogueBox* box = DialogueBox::Main();
        if (!box) {
            // Without a dialogue box the scene skips straight to its end, which sends the hand
            // away and returns the input.
            grave->OnHandDialogueEnd();
            return;
        }
        box->SetDialogue(grave->m_HandDialogue, false);
        box->Open(false, [self] {
            if (VaruzuVevoruGrave* g = self.Get()) g->OnHandDialogueEnd();
        });
    });
    m_HandAnim->SetEndOfAnimDelegate("disappear", [self] {
        VaruzuVevoruGrave* grave = self.Get();
        if (!grave) return;
        GraveShow(grave->m_HandMound, false);
        grave->SpawnHandDust(kHandDisappearDirt);
        grave->PlaySound(kHandDisappearSound);
        if (grave->m_HandAnim) grave->m_HandAnim->GetObject().SetActive(false);
    });
    m_HandAnim->GetObject().SetActive(false);
}

// Hears the lines of any dialogue in the game, hence the check that the hand's own talk is
// running. Terms that match none of the three names leave the current clip playing.
void VaruzuVevoruGrave::OnStartLine(const std::string& term)
{
    if (!m_HandDialogueOpen || !m_HandAnim) return;
    if (GraveLineEndsWith(term, kHandLineBeckon)) m_HandAnim->PlayAnimation("beckon", true);
    else if (GraveLineEndsWith(term, kHandLinePointDown)) m_HandAnim->PlayAnimation("point down", true);
    else if (GraveLineEndsWith(term, kHandLineWave)) m_HandAnim->PlayAnimation("wave", true);
}

// Closes the scene, whether the talk was finished or had no box to run in. The bubble returns
// here, which makes OpenUI reachable for the first time after the digging.
void VaruzuVevoruGrave::OnHandDialogueEnd()
{
    m_HandDialogueOpen = false;
    if (m_HandAnim) m_HandAnim->PlayAnimation("disappear", true);
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->GetObject().SetActive(true);
    if (Player* hero = GraveHero()) {
        hero->ResetStates(true, true, true, true, true, false, false, false, nullptr, true);
        hero->ReEnablePlayerInput();
    }
}

void VaruzuVevoruGrave::SpawnHandDust(int numDirt)
{
    const engine::Vec3 at = GravePositionOf(m_HandParticlePos, GetObject().Position());
    // Picks an angle and a distance separately, so points crowd towards the centre instead of
    // spreading evenly over the circle.
    auto near = [&at] {
        const float a = GraveCosmetic(0.0f, kGraveTwoPi);
        const float r = GraveCosmetic(0.0f, kHandDustRadius);
        return at + engine::Vec3{std::cos(a) * r, std::sin(a) * r, 0.0f};
    };
    for (int i = 0; i < kHandDustPuffs; ++i) {
        bool pooled = false;
        ObjectPool::CreateIfPooledOrFirst(kHandDustPool, 0, near(), nullptr, pooled);
    }
    if (m_DirtParticle_prefabs.empty()) return;
    for (int i = 0; i < numDirt; ++i) {
        const std::string& dirt = m_DirtParticle_prefabs[static_cast<size_t>(Utilities::srand(0, static_cast<int>(m_DirtParticle_prefabs.size())))];
        engine::SceneObject* debris = engine::Templates::TryInstantiate(dirt, near());
        if (!debris) continue;
        if (auto* body = debris->GetComponent<engine::Rigidbody>())
            body->SetVelocity({static_cast<float>(Utilities::srand(-kHandDirtSpeedX, kHandDirtSpeedX)),
                               static_cast<float>(Utilities::srand(kHandDirtLowSpeedY, kHandDirtHighSpeedY))});
    }
}

// Input is turned off first, and each path gives it back: at once when there is no dialogue box,
// otherwise in the closing callback. When all moves are unlocked the dialogue simply plays and the
// list is not offered.
void VaruzuVevoruGrave::OpenUI()
{
    Player* hero = GraveHero();
    if (hero) hero->DisablePlayerInput();
    DazeviDivudaZiveDavaraZevozez& master = DazeviDivudaZiveDavaraZevozez::Instance();
    DialogueBox* box = DialogueBox::Main();
    const engine::Handle<VaruzuVevoruGrave> self(this);
    if (master.HaveAllMovesBeenUnlockedByPlayer()) {
        if (!box) {
            if (hero) hero->ReEnablePlayerInput();
            return;
        }
        box->SetDialogue(m_ConfirmOptionDialogueIfAllMovesHaveBeenUnlocked, false);
        box->Open(false, [] {
            // Looks the hero up again on closing, since the one from the start of the call may be
            // gone by then.
            if (Player* h = GraveHero()) h->ReEnablePlayerInput();
        });
        return;
    }
    const CharacterDialogue& question =
        master.HasAnyMoveBeenUnlockedByPlayer() ? m_ConfirmOptionDialogueIfMovesHaveBeenUnlocked : m_ConfirmOptionDialogue;
    if (!box) {
        if (hero) hero->ReEnablePlayerInput();
        return;
    }
    box->SetDialogue(question, false);
    box->Open(false, [self] {
        // Comes before the check on the grave, so the hero regains control even if the grave was
        // destroyed while the question was open.
        if (Player* h = GraveHero()) h->ReEnablePlayerInput();
        DialogueBox* b = DialogueBox::Main();
        VaruzuVevoruGrave* grave = self.Get();
        if (!grave || !b || !b->m_LastChoice) return;
        if (AchievementBox* list = AchievementBox::Instance()) {
            engine::Log::Info("move master's grave: the challenge list opens");
            list->Open();
            // Marks the bubble as busy while the list is open; OnCloseUI clears it when the list
            // closes, and UpdateSprite does so if the grave falls back below kUncoveredState.
            if (InfoBubble* bubble = grave->m_InfoBubble.Get()) bubble->m_InteractionActive = true;
        } else {
            engine::Log::Error("move master's grave: no challenge list to open");
        }
    });
}

void VaruzuVevoruGrave::OnCloseUI()
{
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->m_InteractionActive = false;
}

// Runs one timer per sparkle centre. While the flowers are hidden the timers stand still and
// resume from where they stopped.
void VaruzuVevoruGrave::OnFixedUpdate()
{
    const engine::SceneObject* flowers = m_Flowers.Get();
    if (!flowers || !flowers->ActiveInHierarchy()) return;
    for (size_t i = 0; i < m_FlowerSparkleTimers.size(); ++i) {
        ++m_FlowerSparkleTimers[i];
        // The first draw comes on step 61, and at one chance in 60 a sparkle follows after about
        // 120 steps on average.
        if (m_FlowerSparkleTimers[i] <= kSparkleQuietSteps) continue;
        if (Utilities::srand(0, kSparkleChance) != 0) continue;
        // One sparkle in three uses the second template, the others the first.
        const std::string& sparkle = Utilities::srand(0, kSparkleRareChance) == 0 ? m_FlowerSparkle_prefabs[1] : m_FlowerSparkle_prefabs[0];
        const float a = GraveCosmetic(0.0f, kGraveTwoPi);
        const float r = GraveCosmetic(0.0f, kSparkleRadius);
        const engine::Vec3 centre = GravePositionOf(m_FlowerSparklePositions[i], flowers->Position());
        // The sideways stretch gives a reach of 9 * 1.4 = 12.6 across and 9 up or down. An empty
        // name draws nothing, yet the timer below still restarts.
        if (!sparkle.empty()) engine::Templates::TryInstantiate(sparkle, centre + engine::Vec3{std::cos(a) * r * kSparkleWidth, std::sin(a) * r, 0.0f});
        m_FlowerSparkleTimers[i] = 0;
    }
}

void VaruzuVevoruGrave::PlaySound(std::string_view name) const { SoundManager::Play(name, kGraveVolume); }

// --- the template ------------------------------------------------------------------------------

namespace {
constexpr int kGraveW = 32, kGraveH = 32;
constexpr int kHandW = 16, kHandH = 24;
constexpr float kGraveBubbleUp = 40.0f;
constexpr float kGraveBubbleRange = 40.0f;
constexpr float kHandX = 18.0f;
constexpr float kGraveClipFps = 12.0f;

engine::SpritePtr GravePlaceholder(std::string_view name, int w, int h)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    return engine::SpriteLibrary::Get(name, desc);
}

// Repeats one sprite for the whole clip, so the frame count sets only its length and which frame
// delegates can fire: 30 frames at 12 a second last 2.5 seconds.
void GraveClip(Animated& anim, std::string name, int frames, bool loop, const engine::SpritePtr& sprite)
{
    Animated::ANIMATION a;
    a.name = std::move(name);
    a.loop = loop;
    a.fps = kGraveClipFps;
    for (int i = 0; i < frames; ++i) a.sprites.push_back(sprite);
    anim.AddAnimation(std::move(a));
}

// Puts the choice on the last line, whose answer OpenUI reads from m_LastChoice. The empty test is
// needed because back() on an empty list is undefined.
CharacterDialogue GraveQuestion(std::string_view firstLine)
{
    CharacterDialogue question = DialogueBox::GenerateAuthoredDialogueFromFirstLine(firstLine);
    if (question.m_Lines.empty()) engine::Log::Error("move master's grave: no lines for '" + std::string(firstLine) + "'");
    else question.m_Lines.back().navInfo = CharacterDialogue::NAV_INFO::OK_BACK;
    return question;
}

void BuildGrave(engine::SceneObject& root, const engine::Value&)
{
    VaruzuVevoruGrave& grave = root.AddComponent<VaruzuVevoruGrave>();
    // The dialogues are runs of numbered terms; the questions end on a yes or no.
    grave.m_HandDialogue = DialogueBox::GenerateAuthoredDialogueFromFirstLine("VARUZU_VEVORU_HAND_LINE_1");
    grave.m_ConfirmOptionDialogue = GraveQuestion("VARUZU_VEVORU_GRAVE_CONFIRM_LINE_1");
    grave.m_ConfirmOptionDialogueIfMovesHaveBeenUnlocked = GraveQuestion("VARUZU_VEVORU_GRAVE_CONFIRM_MOVES_LINE_1");
    // Built without GraveQuestion, as OpenUI takes no answer from this dialogue.
    grave.m_ConfirmOptionDialogueIfAllMovesHaveBeenUnlocked =
        DialogueBox::GenerateAuthoredDialogueFromFirstLine("VARUZU_VEVORU_GRAVE_ALL_MOVES_LINE_1");
    engine::SceneObject& flowers = root.CreateChild("flowers");
    flowers.AddComponent<engine::SpriteRenderer>().SetSprite(GravePlaceholder("story/varuzu vevoru flowers", kGraveW, 8));
    grave.m_Flowers = engine::MakeHandle(&flowers);
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& at = flowers.CreateChild("sparkle centre " + std::to_string(i));
        at.SetLocalPosition(engine::Vec3{i == 0 ? -8.0f : 8.0f, 4.0f, 0.0f});
        grave.m_FlowerSparklePositions[static_cast<size_t>(i)] = engine::MakeHandle(&at);
    }

    engine::SceneObject& stone = root.CreateChild("grave");
    stone.SetLocalPosition(engine::Vec3{0.0f, kGraveH / 2.0f, 0.0f});
    auto& sprite = stone.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(GravePlaceholder("story/varuzu vevoru grave", kGraveW, kGraveH));
    auto& graveAnim = stone.AddComponent<Animated>();
    GraveClip(graveAnim, "one", 1, false, sprite.GetSprite());
    GraveClip(graveAnim, "two", 1, false, sprite.GetSprite());
    // Needs at least six frames, as the twinkle delegate sits on frame 5 counted from 0.
    GraveClip(graveAnim, "three", 8, false, sprite.GetSprite());
    grave.m_Grave = engine::MakeHandle(&stone);
    grave.m_GraveAnim = &graveAnim;

    engine::SceneObject& hand = root.CreateChild("hand");
    hand.SetLocalPosition(engine::Vec3{kHandX, kHandH / 2.0f, 0.0f});
    auto& handSprite = hand.AddComponent<engine::SpriteRenderer>();
    handSprite.SetSprite(GravePlaceholder("story/varuzu vevoru hand", kHandW, kHandH));
    auto& handAnim = hand.AddComponent<Animated>();
    GraveClip(handAnim, "appear", 30, false, handSprite.GetSprite());
    GraveClip(handAnim, "wave", 8, false, handSprite.GetSprite());
    GraveClip(handAnim, "beckon", 8, true, handSprite.GetSprite());
    GraveClip(handAnim, "point down", 8, true, handSprite.GetSprite());
    GraveClip(handAnim, "disappear", 12, false, handSprite.GetSprite());
    handAnim.GetAnimation("appear")->nextAnimation = "wave";
    // Follows itself instead of looping, so each pass comes to an end and the delegate that counts
    // waves can run. Only another clip being played, such as "beckon" or "disappear", breaks the
    // chain.
    handAnim.GetAnimation("wave")->nextAnimation = "wave";
    grave.m_HandAnim = &handAnim;
    grave.m_HandParticlePos = engine::MakeHandle(&hand);
    engine::SceneObject& mound = root.CreateChild("hand mound");
    mound.SetLocalPosition(engine::Vec3{kHandX, 2.0f, 0.0f});
    mound.AddComponent<engine::SpriteRenderer>().SetSprite(GravePlaceholder("story/varuzu vevoru mound", kHandW, 4));
    grave.m_HandMound = engine::MakeHandle(&mound);

    engine::SceneObject& at = root.CreateChild("info bubble");
    at.SetLocalPosition(engine::Vec3{0.0f, kGraveBubbleUp, 0.0f});
    InfoBubble& bubble = InfoBubble::Build(at);
    // Cancels the bubble's height: it floats 40 above the root, and -40 brings the point that
    // detects the hero back down to the grave's foot.
    bubble.m_DetectionPointOffset = {0.0f, -kGraveBubbleUp};
    bubble.m_InfoBubbleRange = kGraveBubbleRange;
    bubble.m_OverridePlayerAttack = true;
    VaruzuVevoruGrave* self = &grave;
    // Holds a bare pointer, as does the hit callback below, so neither the bubble nor the
    // Destructible may outlive the grave component. Both belong to the root's own tree.
    bubble.m_ActionButtonEvent.Add([self](bool used) {
        if (used) self->OpenUI();
    });
    grave.m_InfoBubble = engine::MakeHandle(&bubble);

    root.SetLayer(engine::Layers::NameToLayer("Destructible"));
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize({static_cast<float>(kGraveW), static_cast<float>(kGraveH)});
    // Raises the 32-high box by 16, so it stands on the root from 0 to 32 and covers the stone,
    // which is raised by the same amount.
    box.SetOffset({0.0f, kGraveH / 2.0f});
    box.SetTrigger(true);
    Destructible& hittable = root.AddComponent<Destructible>();
    hittable.m_OnHitEvent.Add([self](const Destructible::HitData& hit) {
        // Hits not marked as the player's do no digging.
        if (hit.player) self->OnHit();
    });
}
} // namespace

namespace VaruzuVevoruGraveTemplates {
void RegisterTemplates() { engine::Templates::Register(std::string(VaruzuVevoruGrave::kTemplate), BuildGrave); }
} // namespace VaruzuVevoruGraveTemplates
