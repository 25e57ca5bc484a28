/*
 * Carries the hero between two paired doors. Init readies a door and registers it with its level;
 * from then on Step drives the trip on fixed steps: it finds the hero standing in the doorway,
 * counts, hides and locks the hero, and hands over to the partner, which moves the hero, plays its
 * own arrival and lets go in EndOfSetBack. m_WarpInTimer runs on the departing door and
 * m_WarpOutTimer on the arriving one, with zero meaning idle. A strike near the door takes another
 * path, digging it free and recording a found genie mark.
 */
#include "stage/doors/WarpDoor.hpp"

#include <cmath>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/RoomExit.hpp"
#include "stage/StageController.hpp"
#include "stage/doors/DoorLinks.hpp"
#include "stage/doors/TemplateAnimations.hpp"
#include "stage/portals/IPortalHero.hpp"
#include "terrain/ObjectImporter.hpp"

namespace {

// Where the hero stands to be taken: one unit right of the door, 31 up.
constexpr float kStandOffsetX = 1.0f;
constexpr float kStandOffsetY = 31.0f;
constexpr float kStandToleranceX = 8.0f;
constexpr float kStandToleranceY = 1.5f;
constexpr float kAwayDistance = 5.0f;
constexpr float kDigRadius = 30.0f;
// Twinkles come between 14 and 22 counted steps apart: from the 14th a random draw may end the
// wait, and the 22nd ends it regardless.
constexpr int kTwinkleEarliest = 14;
constexpr int kTwinkleLatest = 22;
constexpr int kTwinkleOneIn = 10;
constexpr float kTwinkleSpread = 11.0f;
constexpr float kTwinkleDepth = -2.0f;
constexpr std::string_view kPlayerAttackLayer = "Player Attack";
constexpr std::string_view kBopAttack = "bop attack";
constexpr std::string_view kBlueprintHive = "BLUEPRINT HIVE";
constexpr std::string_view kGenieIceSound = "zanzim cast ice";
constexpr std::string_view kChestLockedSound = "chest_locked";
constexpr std::string_view kStabSound = "elite guard stab";
constexpr std::string_view kSpinSound = "bugspitter_big_bullet_peek";

void Sound(std::string_view name, float volume = 0.7f, float pitch = 1.0f)
{
    SoundManager::Play(name, volume, false, 8, false, pitch);
}

void Show(const engine::Handle<engine::SceneObject>& object, bool shown)
{
    if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

// Each clip is stored under its short name without the prefix, which is the name that
// PlayAnimation, GetAnimation and the delegates use later.
Animated& AnimatedPicture(engine::SceneObject& object, std::string_view prefix, std::initializer_list<std::string_view> names)
{
    object.AddComponent<engine::SpriteRenderer>();
    Animated& anim = object.AddComponent<Animated>();
    for (std::string_view n : names) anim.AddAnimationFromLibrary(std::string(prefix) + std::string(n)).name = std::string(n);
    return anim;
}

// Forwards the strike trigger's contacts to its door.
class WarpDoorStrikeTrigger : public engine::Component {
public:
    WarpDoor* m_Door = nullptr;

protected:
    void OnTriggerEnter(engine::Collider& other) override
    {
        if (m_Door) m_Door->ProcessContact(other);
    }
};

}   // namespace

void WarpDoor::RegisterTemplate()
{
    static constexpr std::string_view kPrefix = "warp door ";
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        ReportMissingAnimations(kTemplateName, kPrefix, {kEmpty, kClosed, kSet, kWarpIn, kWarpOut, kSetBack});
        WarpDoor& door = root.AddComponent<WarpDoor>();
        engine::SceneObject& picture = root.CreateChild("sprite");
        picture.SetLocalPosition(engine::Vec3{0.0f, 24.0f, 2.0f});
        Animated& anim = AnimatedPicture(picture, kPrefix, {kEmpty, kClosed, kSet, kWarpIn, kWarpOut, kSetBack});
        // The chain the door needs: the spin ends in the warp, the arrival sets the door back, and
        // both come back to empty so the door can be used again.
        auto chain = [&anim](std::string_view from, std::string_view to) {
            if (Animated::ANIMATION* a = anim.GetAnimation(from); a && a->name == from) {
                a->loop = false;
                a->nextAnimation = std::string(to);
            }
        };
        chain(kSet, kWarpIn);
        chain(kWarpIn, kEmpty);
        chain(kWarpOut, kSetBack);
        chain(kSetBack, kEmpty);
        door.m_Anim = &anim;
        door.m_SpriteRenderer = picture.GetComponent<engine::SpriteRenderer>();
        engine::SceneObject& step = root.CreateChild("solid step");
        // A 6-unit box centred at 28 has its top at 31, level with kStandOffsetY, so the step and
        // the height TestForEntrance checks must be changed together.
        step.SetLocalPosition(engine::Vec3{kStandOffsetX, 28.0f, 0.0f});
        step.AddComponent<engine::BoxCollider>().SetSize({24.0f, 6.0f});
        door.m_SolidStep = &step;
        engine::SceneObject& mark = root.CreateChild("genie x mark");
        mark.SetLocalPosition(engine::Vec3{0.0f, kDoorPointRise, -1.0f});
        mark.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("genie x mark"));
        mark.SetActive(false);
        door.m_Genie_X_Mark = &mark;
        engine::SceneObject& strike = root.CreateChild("strike trigger");
        strike.SetLocalPosition(engine::Vec3{0.0f, kDoorPointRise, 0.0f});
        engine::BoxCollider& box = strike.AddComponent<engine::BoxCollider>();
        box.SetSize({48.0f, 48.0f});
        box.SetTrigger(true);
        strike.AddComponent<WarpDoorStrikeTrigger>().m_Door = &door;
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        importer.m_EditorToGamePositionOffset = engine::Vec3{8.0f, -16.0f, 0.0f};
    });
}

// Must run before the door is used: m_Level, the delegates and the entry in the level's m_WarpDoor
// come from here, and the partner is found through that entry. A back door starts closed, and
// since Step takes the hero only from empty, it stays shut to the hero until an arrival has played
// through set back to empty.
void WarpDoor::Init(Level& level, bool backDoor)
{
    m_Level = &level;
    m_IsBackDoor = backDoor;
    Play(backDoor ? kClosed : kEmpty);
    const SideRoomInfo& info = level.m_SideRoomInfo;
    // A blueprint hive behind the chunk's warp door does not make this a warp room by itself, but
    // an exit type of WARP_DOOR does so whatever the quest is.
    const bool warpRoom = (info.verticalChunkHasWarpDoor && info.warpDoorRoomQuestID != kBlueprintHive) ||
                          info.exitType == SideExitType::WARP_DOOR;
    if (warpRoom && !backDoor) {
        // The exit builder does not register a warp exit: the door appends it, last in the list.
        level.m_Exits.push_back(RoomExit::Create(level, 0, 0, false, RoomExit::TYPE::EXIT, RoomExit::GEOMETRY::WARP,
                                                 RoomExit::EXIT_TYPE::SIDE_ROOM, false, false));
    }
    // A side room's own door is the one its pairing looks for.
    if (warpRoom || backDoor) level.m_WarpDoor = this;
    if (Animated* anim = m_Anim.Get()) {
        // The delegates hold a handle rather than a plain pointer, so one that fires after the
        // door is gone does nothing.
        engine::Handle<WarpDoor> self(this);
        anim->SetEndOfAnimDelegate(kSet, [self] {
            if (WarpDoor* d = self.Get()) Show(d->m_SolidStep, false);
        });
        anim->SetAnimFrameDelegate(kSetBack, 2, [] { Sound(kChestLockedSound); });
        anim->SetEndOfAnimDelegate(kSetBack, [self] {
            if (WarpDoor* d = self.Get()) d->EndOfSetBack();
        });
        anim->SetAnimFrameDelegate(kWarpIn, 1, [] { Sound(kStabSound); });
    }
    if (!backDoor && LeadsToGenieGem()) Show(m_Genie_X_Mark, true);
}

bool WarpDoor::LeadsToGenieGem() const
{
    return m_Level && m_Level->m_SideRoomInfo.verticalChunkHasWarpDoor &&
           m_Level->m_SideRoomInfo.warpDoorRoomElement == KeyElement::GENIE_GIANT_GEM;
}

void WarpDoor::SetFlipX(bool flipped)
{
    m_FlipX = flipped;
    if (engine::SpriteRenderer* r = m_SpriteRenderer.Get()) r->SetFlipX(flipped);
}

void WarpDoor::Play(std::string_view animation)
{
    if (Animated* anim = m_Anim.Get()) anim->PlayAnimation(animation, true);
}

engine::Vec3 WarpDoor::DoorPoint() const
{
    const engine::Vec3 p = GetObject().Position();
    return engine::Vec3{p.x, p.y + kDoorPointRise, p.z};
}

bool WarpDoor::GenieXMarkShown() const
{
    const engine::SceneObject* mark = m_Genie_X_Mark.Get();
    return mark && mark->ActiveSelf();
}

// Looks the partner up afresh through the linked level, so it gives null when no level is linked
// or that level has no warp door registered yet.
WarpDoor* WarpDoor::OtherDoor() const
{
    return m_WarpLevel ? dynamic_cast<WarpDoor*>(m_WarpLevel->m_WarpDoor) : nullptr;
}

// A flipped door is entered facing left, an unflipped one facing right, so SetFlipX changes the
// way in as well as the picture.
bool WarpDoor::CorrectOrientation(const IPortalHero& hero) const { return m_FlipX ? hero.FacesLeft() : hero.FacesRight(); }

// With the door at (100, 50) the standing point is (101, 81): the hero must be strictly between x
// 93 and 109 and between y 79.5 and 82.5. The tight height range asks for a hero at the level of
// the step, while the width leaves some room to either side.
bool WarpDoor::TestForEntrance(const IPortalHero& hero) const
{
    const engine::Vec3 h = hero.HeroPosition();
    const engine::Vec3 d = GetObject().Position();
    return hero.IsReadyForWarpDoor() && CorrectOrientation(hero) && std::fabs(h.x - (d.x + kStandOffsetX)) < kStandToleranceX &&
           std::fabs(h.y - (d.y + kStandOffsetY)) < kStandToleranceY;
}

bool WarpDoor::PlayerIsAway(const IPortalHero& hero) const
{
    const engine::Vec3 h = hero.HeroPosition();
    const engine::Vec3 d = GetObject().Position();
    return std::fabs(h.x - (d.x + kStandOffsetX)) > kAwayDistance || std::fabs(h.y - (d.y + kStandOffsetY)) > kAwayDistance;
}

void WarpDoor::ProcessContact(engine::Collider& other)
{
    static const int kAttackLayer = engine::Layers::NameToLayer(kPlayerAttackLayer);
    const engine::SceneObject& o = other.GetObject();
    if (o.Layer() != kAttackLayer || o.Name().find(kBopAttack) != std::string::npos) return;
    const IPortalHero* hero = IPortalHero::OfStageHero();
    if (!hero) return;
    const engine::Vec3 h = hero->HeroPosition();
    const engine::Vec3 point = DoorPoint();
    // The distance is taken from the hero to the door point, not from the attack's collider, so a
    // far-reaching attack does not uncover the door from afar.
    if (std::hypot(h.x - point.x, h.y - point.y) >= kUncoverReach) return;
    m_Uncovered = true;
    StartRoutine(ClearDirtCor(point));
}

// Spreads over three fixed steps: the first hides the mark and digs, the second digs the same
// square again, the third records the find. The hero is looked up anew after each wait because it
// may have gone in between.
engine::Routine WarpDoor::ClearDirtCor(engine::Vec3 centre)
{
    co_await engine::NextFixedStep();
    if (GenieXMarkShown()) Sound(kGenieIceSound, 1.0f, 0.6f);
    Show(m_Genie_X_Mark, false);
    if (IPortalHero* hero = IPortalHero::OfStageHero()) hero->DigSquare(centre, kDigRadius, &GetObject());
    co_await engine::NextFixedStep();
    if (IPortalHero* hero = IPortalHero::OfStageHero()) hero->DigSquare(centre, kDigRadius, &GetObject());
    co_await engine::NextFixedStep();
    if (m_Level && !m_Level->m_IsSideRoom && LeadsToGenieGem()) LevelGenerator::RunInfo.hasFoundGenieSecretXMark = true;
}

void WarpDoor::OnFixedUpdate()
{
    if (!StageController::Instance()) return;   // waits while no stage exists
    Step(IPortalHero::OfStageHero());
}

void WarpDoor::Step(IPortalHero* hero)
{
    if (!hero) return;
    if (hero->HasLookingGlass() && !m_Uncovered) {
        ++m_TwinkleTimer;
        if (m_TwinkleTimer >= kTwinkleLatest || (m_TwinkleTimer >= kTwinkleEarliest && engine::Random::Range(0, kTwinkleOneIn) == 0)) {
            const engine::Vec3 d = GetObject().Position();
            const float dx = engine::Random::Range(-kTwinkleSpread, kTwinkleSpread);
            const float dy = engine::Random::Range(-kTwinkleSpread, kTwinkleSpread);
            if (ObjectPool* pool = ObjectPool::Instance()) {
                pool->Create(kTwinkle, 0, engine::Vec3{d.x + dx, d.y + kDoorPointRise + dy, kTwinkleDepth});
            }
            m_TwinkleTimer = 0;
        }
    }
    const bool playingEmpty = m_Anim.Get() && m_Anim.Get()->GetCurrentAnimation() == kEmpty;
    if (m_WarpOutTimer == 0 && playingEmpty) {
        // A trip clears this flag on both doors, so a hero just set down must first get more than
        // 5 units from the standing point along one axis; otherwise the door could take it
        // straight back.
        if (!m_PlayerHasBeenAway) {
            m_PlayerHasBeenAway = PlayerIsAway(*hero);
        } else if (TestForEntrance(*hero)) {
            if (m_WarpInTimer == 0) {
                // A door without its partner would carry the hero to nothing. A room's buried door
                // leads nowhere when its stage planned no warp room there: that is no fault.
                WarpDoor* other = OtherDoor();
                if (!other) {
                    const bool planned = m_Level && m_Level->m_WarpDoor == this;
                    if (planned && !m_LoggedNoPartner) {
                        engine::Log::Error("warp door in '" + (m_Level ? m_Level->m_SourceName : std::string("?")) +
                                           "' has no paired door; it does not open");
                        m_LoggedNoPartner = true;
                    }
                } else {
                    // The timer block further down runs in this same call and makes this 2, so the
                    // entry test comes kEntryTestStep - 2 steps later.
                    m_WarpInTimer = 1;
                    m_ActivePlayer = hero;
                    m_Uncovered = true;
                    other->m_Uncovered = true;
                }
            }
        } else if (hero->IsSpriteShown()) {
            // A hero who leaves the spot while still visible calls the entry off. Once the spin
            // has hidden the hero the count must go on, or the hand-over in WarpIn would not be
            // reached.
            m_WarpInTimer = 0;
        }
    }
    if (m_WarpInTimer > 0) {
        ++m_WarpInTimer;
        if (m_WarpInTimer == kEntryTestStep) {
            // The hero is tested a second time here, so brushing past the doorway does not start a
            // warp. Nothing has been locked or hidden yet, so giving up only needs the timer back
            // at zero.
            if (m_ActivePlayer && TestForEntrance(*m_ActivePlayer)) {
                StartSpin();
            } else {
                m_WarpInTimer = 0;
            }
        } else if (m_WarpInTimer == kWarpInStep) {
            WarpIn();
        }
    }
    if (m_WarpOutTimer > 0) {
        ++m_WarpOutTimer;
        if (m_WarpOutTimer == kWarpOutStep) {
            Play(kWarpOut);
            m_WarpOutTimer = 0;
            DoorLinks::Get().recolourForArmour(GetObject());
        }
    }
}

// The hiding, input lock, parking, inside flag and companions switched here are undone in
// EndOfSetBack of the partner door, so a new state set here needs its counterpart there.
void WarpDoor::StartSpin()
{
    IPortalHero* hero = m_ActivePlayer;
    if (!hero) return;
    hero->SetSpriteShown(false);
    Play(kSet);
    Sound(kSpinSound);
    hero->SetInputLock(kInputLock, true);
    hero->SetParked(true);
    hero->SetInsideWarpDoor(true);
    hero->HideFlameJumpAura();
    DoorLinks::Hooks& links = DoorLinks::Get();
    links.refreshItemDisplay();
    if (engine::SceneObject* object = hero->HeroObject()) links.switchCompanions(*object, false);
    links.recolourForArmour(GetObject());
}

void WarpDoor::WarpIn()
{
    WarpDoor* other = OtherDoor();
    IPortalHero* hero = m_ActivePlayer;
    m_WarpInTimer = 0;
    m_PlayerHasBeenAway = false;
    if (!other || !hero) return;
    other->WarpOut(*hero);
}

// The hero arrives still hidden, locked and parked. Setting the timer to 1 starts the wait in this
// door's Step, and keeping the active player here is what lets EndOfSetBack release the hero.
void WarpDoor::WarpOut(IPortalHero& hero)
{
    const engine::Vec3 d = GetObject().Position();
    hero.MoveTo(engine::Vec3{d.x, d.y + kDoorPointRise, hero.HeroPosition().z});
    m_IsReadyToTeleport_P1 = false;
    m_IsReadyToTeleport_P2 = false;
    m_WarpOutTimer = 1;
    m_PlayerHasBeenAway = false;
    m_ActivePlayer = &hero;
}

void WarpDoor::EndOfSetBack()
{
    IPortalHero* hero = m_ActivePlayer;
    // The step is solid again before the hero is unparked, so keep this order; with no active
    // hero, only the step is restored.
    Show(m_SolidStep, true);
    if (!hero) return;
    hero->SetParked(false);
    hero->SetSpriteShown(true);
    hero->SetInputLock(kInputLock, false);
    hero->SetInsideWarpDoor(false);
    DoorLinks::Hooks& links = DoorLinks::Get();
    links.refreshItemDisplay();
    if (engine::SceneObject* object = hero->HeroObject()) links.switchCompanions(*object, true);
}
