/*
 * Adds a material pass to the camera on this object while enabled, raises its intensity in fixed
 * updates and copies the settings to the material in late updates.
 */
#include "foundation/camera/TheEndEffect.hpp"

#include "engine/render/Camera.hpp"

void TheEndEffect::OnAwake() { material = engine::Material::Create(engine::Shaders::kScreenEffect, "the end effect"); }

void TheEndEffect::OnEnable()
{
    fadeTimer = fadeTime;
    curEffectIntensity = 0.0f;
    m_Camera = GetObject().GetComponent<engine::Camera>();
    // Needs the material from OnAwake; OnDisable removes the same pass from the same camera.
    if (m_Camera && material) m_Camera->AddFullScreenPass(material);
}

void TheEndEffect::OnDisable()
{
    if (m_Camera && material) m_Camera->RemoveFullScreenPass(material);
}

void TheEndEffect::OnFixedUpdate()
{
    // The timer counts through 0 and stops at -1: with fadeTime 200, step 1 gives 0 and step 201
    // full intensity.
    if (fadeTimer < 0) return;
    const float t = fadeTime > 0 ? static_cast<float>(fadeTime - fadeTimer) / static_cast<float>(fadeTime) : 1.0f;
    curEffectIntensity = effectIntensity * engine::math::Clamp01(t);
    --fadeTimer;
}

void TheEndEffect::OnLateUpdate()
{
    if (!material) return;
    material->SetColor("_Color", color);
    material->SetFloat("_EffectIntensity", curEffectIntensity);
    material->SetFloat("_DarkenThreshold", darkenThreshold);
    material->SetFloat("_DarkenIntensity", darkenIntensity);
    material->SetFloat("_Brightness", brightness);
}
