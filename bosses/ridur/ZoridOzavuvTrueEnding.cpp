// The boss's side of the giant drill's breakdown: the fight freezes when the screwdriver bites, the
// hero watches the machine and is walked to where the ending wants him, the machine's landing clears
// the room and the boss is asked down from its wall once the machine drops out.
#include <string>

#include "bosses/ridur/DK_BigRidurMachine.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/ridur/ZoridOzavuvRules.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/framework/VeravaEffect.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/InverseKinematicArm.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/CutsceneEnding.hpp"
#include "terrain/moving/ConveyorWallRoll.hpp"

namespace Enemies::ZoridOzavuv {

namespace {
constexpr float kHookDelaySeconds = 0.75f;
constexpr float kBlastGrowth = 3.0f;
constexpr engine::Vec2 kWalkDigSize{40.0f, 30.0f};
constexpr uint32_t kAnyDirt = 0;
constexpr int kWalkDigMinDustPuffs = 3;

void HeroIdleOrFall(Player& hero) { hero.PlayAnimation(hero.IsGrounded() ? "idle" : "fall"); }

// The machine's elbow sprite, which the hero keeps watching.
const engine::SceneObject* MachineJoint()
{
    const DK_BigRidur* machine = DK_BigRidur::Instance;
    if (!machine) return nullptr;
    if (machine->m_JointAnimated) return &machine->m_JointAnimated->GetObject();
    if (machine->m_IK && machine->m_IK->Joint1) return machine->m_IK->Joint1;
    return machine->m_Hand;
}

float CameraX(const Player& hero)
{
    const CameraController* camera = CameraController::Instance();
    return camera ? camera->GetFloatPosition().x : hero.GetObject().Position().x;
}
} // namespace

void ZoridOzavuv::OnScrewdriverStart()
{
    _hasTriggeredTrueEnding = true;
    // The machine is done for: the boss takes no more blows while the ending plays out.
    if (_enemy) _enemy->m_Invincible = true;
    // Blows on the invincible boss no longer flash its shield through the ending.
    if (VeravaEffect* shieldFlash = GetObject().GetComponent<VeravaEffect>()) engine::Destroy(shieldFlash);
    if (_enemy) _enemy->m_IsAttackableByFamiliars = false;
    if (Player* hero = StageController::CurrentHero()) {
        hero->ResetForBossDeathStart();
        hero->SetInvincible(-1, false);
        hero->DisablePlayerInput();
    }
    if (!QZAlertControllerCor) QZAlertControllerCor = QZAlertController();
    if (Level* level = CurrentLevel()) ConveyorWallRoll::ToggleConveyorsInLevel(*level, false);
    if (_phase2TintInstance) FadeTint(false, false);
}

engine::RoutineHandle ZoridOzavuv::QZAlertController()
{
    return StartRoutine([](ZoridOzavuv* /*self*/) -> engine::Routine {
        for (;;) {
            if (Player* hero = StageController::CurrentHero()) {
                const bool grounded = hero->IsGrounded();
                hero->PlayAnimation(grounded ? "alert" : "fall");
                if (const engine::SceneObject* joint = MachineJoint(); grounded && joint) {
                    hero->FlipImmediate(joint->Position().x > hero->GetObject().Position().x);
                }
            }
            co_await engine::NextFrame();
        }
    }(this));
}

void ZoridOzavuv::StopQZAlertController()
{
    if (QZAlertControllerCor) StopRoutine(QZAlertControllerCor);
    QZAlertControllerCor = {};
    if (Player* hero = StageController::CurrentHero()) HeroIdleOrFall(*hero);
}

void ZoridOzavuv::OnBigRidurStartsGoingHaywire()
{
    StartRoutine([](ZoridOzavuv* self) -> engine::Routine {
        co_await engine::WaitSeconds(kHookDelaySeconds);
        self->StopQZAlertController();
        Player* hero = StageController::CurrentHero();
        if (hero && !ZoridOzavuvRules::HeroInCutscenePosition(hero->GetObject().Position().x, CameraX(*hero))) {
            if (ZoridOzavuvRules::CutsceneWalkDirection(hero->GetObject().Position().x, CameraX(*hero)) < 0) hero->AutoWalkLeft();
            else hero->AutoWalkRight();
            double walked = 0.0;
            for (;;) {
                // Dirt in the way is dug out as the hero walks through it.
                Vazovi* shovel = Vazovi::Instance();
                Level* level = self->CurrentLevel();
                if (shovel && level) {
                    shovel->Dig(hero->GetObject().Position(), level, kWalkDigSize, false, kAnyDirt, kWalkDigMinDustPuffs, hero,
                                nullptr);
                }
                if (ZoridOzavuvRules::HeroInCutscenePosition(hero->GetObject().Position().x, CameraX(*hero))) break;
                if (walked >= ZoridOzavuvRules::kCutsceneWalkGiveUpSeconds) {
                    const engine::Vec3 from = hero->GetObject().Position();
                    const float placeX = ZoridOzavuvRules::CutscenePlaceX(from.x, CameraX(*hero));
                    engine::Log::Warning("drill boss: the hero could not walk to the ending's place from x " +
                                         std::to_string(static_cast<int>(from.x)) + "; placed at x " +
                                         std::to_string(static_cast<int>(placeX)));
                    hero->GetObject().SetPosition({placeX, from.y, from.z});
                    // He must not stand inside dirt he never dug.
                    if (shovel && level) {
                        shovel->Dig(hero->GetObject().Position(), level, kWalkDigSize, false, kAnyDirt, kWalkDigMinDustPuffs,
                                    hero, nullptr);
                    }
                    break;
                }
                co_await engine::NextFrame();
                walked += engine::Time::DeltaTime();
                // The hero is looked up afresh: the stage may have swapped him meanwhile.
                hero = StageController::CurrentHero();
                if (!hero) break;
            }
            if (hero) hero->StopAutoWalk();
        }
        self->_hasPlayerMoved = true;
        engine::Log::Info("drill boss: the hero is in place for the ending");
        if (!self->QZAlertControllerCor) self->QZAlertControllerCor = self->QZAlertController();
    }(this));
}

void ZoridOzavuv::OnBigRidurHitsFloor()
{
    RemoveSpikesInDirt();
    DestroyAllDirt(false);
}

void ZoridOzavuv::DestroyAllDirt(bool fromMe)
{
    StartRoutine([](ZoridOzavuv* self, bool fromMe) -> engine::Routine {
        Level* level = self->CurrentLevel();
        const CameraController* camera = CameraController::Instance();
        const engine::Vec3 view = camera ? camera->GetFloatPosition() : self->GetObject().Position();
        const float z = level ? level->GetObject().Position().z : 0.0f;
        const engine::Vec3 centre = fromMe ? engine::Vec3{self->WallRightX, view.y, z} : engine::Vec3{view.x, self->GroundY, z};
        self->_maxRadius = ZoridOzavuvRules::DirtBlastMaxRadius(level ? level->WidthTiles() : 0, fromMe);
        engine::Log::Info("drill boss: the landing's blast clears the room up to radius " +
                          std::to_string(static_cast<int>(self->_maxRadius)));
        while (self->_radius < self->_maxRadius) {
            self->_radius += kBlastGrowth;
            if (Explosion* blast = Explosion::Spawn("drill boss landing", centre, self->_radius, 0,
                                                    Explosion::TARGET_ELEMENT::ENEMIES, true)) {
                if (DoDamage* damage = blast->Damage()) {
                    damage->m_EnemyInstantKill = true;
                    damage->m_IsFire = false;
                    damage->m_IsExplosion = false;
                    // The boss is an enemy too, and it still has the ending to play.
                    if (self->_enemy) damage->m_EnemyBlackList.push_back(self->_enemy->GetObject().Name());
                }
            }
            co_await engine::NextFixedStep();
        }
    }(this, fromMe));
}

void ZoridOzavuv::OnQZAndDKGetInPositionForCutscene()
{
    // After the room's defeat has taken over (the ending's stand-in) there is no one left to land.
    if (!GetObject().ActiveInHierarchy() || (_enemy && _enemy->m_Health <= 0.0f)) return;
    StartRoutine([](ZoridOzavuv* self) -> engine::Routine {
        co_await engine::WaitSeconds(kHookDelaySeconds);
        self->_shouldLandForTrueEnding = true;
        while (!(self->_hasLandedForTrueEnding && self->_hasPlayerMoved)) co_await engine::NextFrame();
        self->StopQZAlertController();
    }(this));
}

void ZoridOzavuv::InstallEndingAnswers()
{
    CutsceneEnding::Answers& answers = CutsceneEnding::Stand();
    answers.deactivateDrillBoss = [] {
        if (ZoridOzavuv* boss = Instance) boss->GetObject().SetActive(false);
    };
    // The true ending's cutscene swaps its own figure in for the boss once it has landed.
    answers.drillBossObject = []() -> engine::SceneObject* { return Instance ? &Instance->GetObject() : nullptr; };
    answers.drillBossLandedForTrueEnding = [] { return Instance && Instance->_hasLandedForTrueEnding; };
}

} // namespace Enemies::ZoridOzavuv
