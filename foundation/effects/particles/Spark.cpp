/*
 * Init gives the spark its velocity and restarts the animation; each fixed step then damps the
 * velocity and moves by it.
 */
#include "foundation/effects/particles/Spark.hpp"

#include "foundation/anim/Animated.hpp"

void Spark::OnAwake()
{
    if (!m_Anim) m_Anim = GetObject().GetComponent<Animated>();
    // Remembered before an Init can change it, for OnDisable to put back.
    if (m_Anim && m_Anim->HasAnimation(kSparkle)) m_DefaultFrameRate = m_Anim->GetAnimation(kSparkle)->fps;
}

void Spark::Init(engine::Vec2 dir)
{
    m_Velocity = dir * m_speed;
    if (m_Anim) m_Anim->PlayAnimation(kSparkle, true);
}

void Spark::Init(engine::Vec2 dir, float speed, float frameRate)
{
    m_Velocity = dir * speed;
    if (m_Anim) {
        if (m_Anim->HasAnimation(kSparkle)) m_Anim->GetAnimation(kSparkle)->fps = frameRate;
        m_Anim->PlayAnimation(kSparkle, true);
    }
}

void Spark::OnFixedUpdate()
{
    // Friction comes first, so a speed of 5 moves 4.9 on the first step.
    m_Velocity *= m_Friction;
    GetObject().Translate(engine::Vec3{m_Velocity.x, m_Velocity.y, 0.0f});
}

void Spark::OnDisable()
{
    if (m_Anim && m_Anim->HasAnimation(kSparkle)) m_Anim->GetAnimation(kSparkle)->fps = m_DefaultFrameRate;
}
