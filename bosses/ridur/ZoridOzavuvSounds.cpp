// The drill boss's sounds and the animation frames that play them.
#include "bosses/ridur/ZoridOzavuv.hpp"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/Log.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace Enemies::ZoridOzavuv {

namespace {

// Every sound started in these methods goes through here. The observer, when one is set, hears the
// key before the sound manager is asked to play it, so it records requests rather than what is
// heard.
void PlaySound(std::string_view key, int priority, float volume = 0.7f, int gap = 8, bool loop = false)
{
    if (ZoridOzavuv::s_SoundObserver) ZoridOzavuv::s_SoundObserver(key);
    SoundManager::Play(key, volume, loop, gap, false, 1.0f, priority);
}

} // namespace

void ZoridOzavuv::LaughSFX() { PlaySound("zorid ozavuv laugh", 1); }
void ZoridOzavuv::SwordZingSFX() { PlaySound("player_sword_zing", 128); }
void ZoridOzavuv::ShingSFX() { PlaySound("radidi_parry", 127); }
void ZoridOzavuv::SkidSFX()
{
    PlaySound("zedivedazazi_chop", 128);
    PlaySound("player_flare_wand_cast", 128);
}
void ZoridOzavuv::GenericTransformSFX() { PlaySound("slam", 127); }
void ZoridOzavuv::TransformIntoRidurSFX() { PlaySound("capsule_entrance", 127); }
// The only sound here asked for with a gap of 0 instead of the usual 8.
void ZoridOzavuv::RidurIntoWallSFX() { PlaySound("capsule_exit", 3, 0.7f, 0); }
void ZoridOzavuv::MoleHillSFX() { PlaySound("snow globe flash", 2); }
void ZoridOzavuv::EmergeForSlamSFX() { PlaySound("player_reverse_axe", 128); }
void ZoridOzavuv::StartSlamSFX()
{
    PlaySound("player_reverse_axe", 128);
    PlaySound("big laser thruster spin", 128);
}
void ZoridOzavuv::SlamSFX()
{
    PlaySound("block_impact", 128);
    PlaySound("player_land_slam", 128);
    PlaySound("explode", 128);
}
void ZoridOzavuv::LandSFX() { PlaySound("player_land_slam", 128); }
void ZoridOzavuv::TeleSFX() { PlaySound("elite guard charge tele", 127); }
void ZoridOzavuv::WindUpTeleSFX() { PlaySound("side_ridur_enter", 128); }
void ZoridOzavuv::SlamHitWallSFX()
{
    PlaySound("sandtile_break", 128);
    PlaySound("lance slam down", 128);
}
void ZoridOzavuv::StuckSFX()
{
    // The flag swallows exactly one call and clears itself, so the following pull is heard again.
    if (_preventNextStuckSFX) {
        _preventNextStuckSFX = false;
        return;
    }
    PlaySound("mushdoom_move", 128, 0.6f);
}
void ZoridOzavuv::UnstuckSFX()
{
    PlaySound("mushdoom_move", 128);
    PlaySound("side_ridur_moving", 128);
    PlaySound("firedrake shoot", 128);
}
void ZoridOzavuv::ChargeRidurShotSFX()
{
    PlaySound("big laser charge", 3);
    PlaySound("side_ridur_enter", 3);
}
void ZoridOzavuv::RidurShotFireSFX()
{
    PlaySound("conveyor_dirt_start", 128);
    PlaySound("big laser charge end", 128);
}
void ZoridOzavuv::RidurShotStartReturnSFX() { PlaySound("big laser attack", 128); }
void ZoridOzavuv::RidurShotCatchSFX()
{
    PlaySound("side_ridur_moving", 128);
    PlaySound("catch", 128);
}
void ZoridOzavuv::PunchSwooshSFX() { PlaySound("player_air_swoosh", 128); }
void ZoridOzavuv::EarthquakeSFX() { PlaySound("earthquake", 1); }
void ZoridOzavuv::ConveyorChangeDirectionSFX() { PlaySound("conveyor_dirt_start", 1); }
// Three sounds in all: this one and the two of the charge, all at priority 3.
void ZoridOzavuv::CallDirtSFX()
{
    PlaySound("big laser thruster spin", 3);
    ChargeRidurShotSFX();
}
// Loops until stopped, so StopSpinningTopLoopSFX must use the same key. The stop goes straight to
// the sound manager and the observer is not told.
void ZoridOzavuv::PlaySpinningTopLoopSFX() { PlaySound("ridur grind", 0, 0.7f, 8, true); }
void ZoridOzavuv::StopSpinningTopLoopSFX() { SoundManager::Stop("ridur grind"); }
void ZoridOzavuv::LiftOffSFX()
{
    // The same two sounds that open the landing transform, without starting the grind loop.
    GenericTransformSFX();
    TransformIntoRidurSFX();
}

void ZoridOzavuv::DirectDirtSFX()
{
    engine::Log::Info("Direct Dirt SFX");
    CallDirtSFX();
    // The count goes up before the test, so the first call gives the earthquake and later ones the
    // conveyor sound. The left and right clips both lead here and share the one count.
    if (++_numTimesDirected == 1) EarthquakeSFX();
    else ConveyorChangeDirectionSFX();
}

// Ties each sound method to an animation frame, so playing the clip triggers the sound. The clips
// must already be loaded, and entries are added without checking for earlier ones, so a second run
// on the same clips would add them again.
void ZoridOzavuv::BindSounds()
{
    Animated* anim = Anim();
    // Without an Animated nothing is bound and no error is logged.
    if (!anim) return;
    struct Binding {
        const char* clip;
        int frame;
        void (ZoridOzavuv::*sound)();
    };
    // Frames count from 0. One frame may carry several sounds: frame 13 of the landing transform
    // has three entries, added in table order.
    const Binding bindings[] = {
        {"quick turn", 0, &ZoridOzavuv::SwordZingSFX},
        {"quick turn", 3, &ZoridOzavuv::ShingSFX},
        {"turn_from_back", 1, &ZoridOzavuv::SwordZingSFX},
        {"turn_from_back", 4, &ZoridOzavuv::ShingSFX},
        {"zoridozavuv_punch_stuckwall_pull", 7, &ZoridOzavuv::StuckSFX},
        {"ridur punch_hit", 3, &ZoridOzavuv::PunchSwooshSFX},
        {"zoridozavuv_direct_left_into", 6, &ZoridOzavuv::DirectDirtSFX},
        {"zoridozavuv_direct_right_into", 6, &ZoridOzavuv::DirectDirtSFX},
        {"zoridozavuv_landtransform_in", 13, &ZoridOzavuv::GenericTransformSFX},
        {"zoridozavuv_landtransform_in", 13, &ZoridOzavuv::TransformIntoRidurSFX},
        {"zoridozavuv_landtransform_in", 13, &ZoridOzavuv::PlaySpinningTopLoopSFX},
    };
    // Holds views of the string literals in the table, which stay valid for the whole program.
    std::vector<std::string_view> reported;
    for (const Binding& b : bindings) {
        Animated::ANIMATION* clip = ClipNamed(anim, b.clip);
        // The name is compared as well, so a clip returned under another name does not receive
        // these sounds.
        if (!clip || clip->name != b.clip) {
            // Named once, however many sounds the clip carries; those sounds are skipped.
            if (std::find(reported.begin(), reported.end(), std::string_view(b.clip)) == reported.end()) {
                reported.emplace_back(b.clip);
                engine::Log::Error(std::string("drill boss: animation \"") + b.clip + "\" is missing; its sounds are skipped");
            }
            continue;
        }
        // Guards the index into the frame delegates below: a clip of 13 frames ends at 12 and
        // would have no place for frame 13. Unlike a missing clip, this is logged for each entry.
        if (b.frame >= clip->FrameCount()) {
            engine::Log::Error(std::string("drill boss: \"") + b.clip + "\" has no frame " + std::to_string(b.frame) +
                               " for its sound");
            continue;
        }
        auto sound = b.sound;
        // The method pointer is captured by value because the table is gone once this function
        // returns. The boss is captured as a bare pointer, so it must outlive any playing of the
        // clip that can reach this frame.
        clip->m_FrameDelegates[b.frame].Add([this, sound] { (this->*sound)(); });
    }
}

} // namespace Enemies::ZoridOzavuv
