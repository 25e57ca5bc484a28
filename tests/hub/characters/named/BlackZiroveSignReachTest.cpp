// The shipped black zirove stands on top of his sign, the hero on the floor at the sign's foot: his
// bubble must reach down there, or no one can ever ask him for the nightmare levels.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "hub/characters/CharactersInstall.hpp"
#include "hub/characters/named/NPC_BlackZirove.hpp"
#include "stage/SessionFixture.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {

class BlackZiroveSignReachTest : public SessionTest {};

TEST_F(BlackZiroveSignReachTest, HisBubbleReachesTheHeroOnTheFloorBelowTheSign)
{
    SaveManager::Initialize();
    NPC_BlackZirove::HasPointed = true;   // breathing on the sign, his bubble on
    CharactersInstall::RegisterSideCharacterTemplates();
    engine::SceneObject& root = engine::Templates::Instantiate("Black_zirove_sign", {});
    StepFixed();
    NPC_BlackZirove* zirove = root.GetComponentInChildren<NPC_BlackZirove>();
    engine::SceneObject* sign = root.FindChild("sign");
    ASSERT_NE(zirove, nullptr);
    ASSERT_NE(sign, nullptr);
    const InfoBubble* bubble = zirove->m_InfoBubble.Get();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->m_BubbleEnabled);
    const engine::SpriteRenderer* picture = sign->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->GetSprite(), nullptr);
    // The floor: the foot of the sign he stands on.
    const engine::Sprite& shown = *picture->GetSprite();
    const float floorY = sign->Position().y - shown.pivot.y * shown.Size().y;
    const engine::Vec3 point = bubble->DetectionPoint();
    for (const float dx : {0.0f, 12.0f, -12.0f}) {
        SCOPED_TRACE(dx);
        const float dy = point.y - floorY;
        EXPECT_GT(dy, 0.0f) << "he stands above the floor";
        EXPECT_LT(std::hypot(dx, dy), bubble->m_InfoBubbleRange);
    }
}

} // namespace
