/*
 * Moves its object up by speed times delta time each fixed step.
 */
#include "ui/hud/UIItemSparkleMove.hpp"

#include "engine/core/World.hpp"

void UIItemSparkleMove::OnFixedUpdate()
{
    GetObject().Translate({0.0f, m_Speed * static_cast<float>(engine::Time::DeltaTime()), 0.0f});
}
