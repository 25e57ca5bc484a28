#pragma once
// The hero in a dirt room (dirt_hall.xml unless a test builds another: the dirt field under two open
// rows, its top at y -48, cell row 6), driven through the input service.
#include <memory>

#include "../input/InputTestSupport.hpp"
#include "DigTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/Player.hpp"
#include "stage/session/GameSessionController.hpp"

namespace digtest {

class HeroDigTest : public inputtest::InputTest {
protected:
    HeroDigTest()
    {
        InitializeCurrent();
        engine::Physics::Of(world);
        Player::RegisterTemplate();
        StageController::SetHealth(StageController::kStartHealth);
    }
    // The room; the first hero builds the dirt field when no room was asked for.
    void BuildRoom(const char* file)
    {
        room = std::make_unique<DirtRoom>(world, file);
        // The room's "Player" cell makes a hero through the session; the tests make their own, alone.
        if (engine::SceneObject* roomHero = GameSessionController::player1.Get()) {
            engine::Destroy(roomHero);
            room->Frame();
        }
        service = &MakeService(false);
    }
    ~HeroDigTest() override
    {
        StageController::SetHealth(StageController::kStartHealth);
        StageController::m_PlayerUsedVialOfRevival = false;
    }

    // A hero standing on the dirt's top (y -48) at x, settled.
    Player& MakeHero(float x = 88.0f, float y = -46.0f)
    {
        if (!room) BuildRoom("dirt_hall.xml");
        engine::SceneObject& obj = engine::Templates::Instantiate(Player::kTemplateName, {x, y, 0.0f});
        Player& p = *obj.GetComponent<Player>();
        p.m_WillPlayDropLandAnim = false;
        p.m_Effects.playSound = [this](std::string_view s, float) { sounds.emplace_back(s); };
        p.m_Effects.playSoundPitched = [this](std::string_view s, float, float pitch) {
            sounds.emplace_back(s);
            pitches.push_back(pitch);
        };
        p.m_Effects.shake = [this](float x, float y) { shakes.push_back({x, y}); };
        service->SetPlayerRef(&p);
        hero = &p;
        StepFixed(10);
        return p;
    }
    void Hold(const char* action) { input->PressAction("Player0", action); }
    void Release(const char* action) { input->ReleaseAction("Player0", action); }
    int SoundCount(std::string_view name) const
    {
        int n = 0;
        for (const std::string& s : sounds) n += s == name;
        return n;
    }

    std::unique_ptr<DirtRoom> room;
    PlayerInput* service = nullptr;
    Player* hero = nullptr;
    std::vector<std::string> sounds;
    std::vector<float> pitches;
    std::vector<engine::Vec2> shakes;
};

} // namespace digtest
