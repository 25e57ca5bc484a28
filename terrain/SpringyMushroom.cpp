#include "terrain/SpringyMushroom.hpp"

#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/TerrainLayers.hpp"

void SpringyMushroom::Init(int sortingOrder)
{
    const bool longStem = engine::Random::Range(0, 5) == 0;
    const float length = (longStem ? engine::Random::Range(5.0f, 8.0f) : engine::Random::Range(3.0f, 5.0f)) *
                         m_LengthScaling;
    m_StemLength = length;
    if (m_Stem) {
        const engine::Vec3 s = m_Stem->LocalScale();
        m_Stem->SetLocalScale(engine::Vec3{s.x, length / m_StemSpriteLength, s.z});
    }
    if (m_Head) {
        const engine::Vec3 p = m_Head->LocalPosition();
        m_Head->SetLocalPosition(engine::Vec3{0.0f, length, p.z});
    }
    if (m_HeadSr) m_HeadSr->SetSortingOrder(sortingOrder);
    if (m_StemSr) m_StemSr->SetSortingOrder(sortingOrder - 1);
    m_HasInit = true;
}

void SpringyMushroom::OnStart()
{
    if (!m_HasInit) Init(kDefaultSortingOrder);
}

void SpringyMushroom::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        SpringyMushroom& m = root.AddComponent<SpringyMushroom>();
        m.m_Stem = &root.CreateChild(std::string(kStemChild));
        m.m_StemSr = &m.m_Stem->AddComponent<engine::SpriteRenderer>();
        m.m_StemSr->SetSortingLayerName(TerrainLayers::kSolid);
        m.m_Head = &root.CreateChild(std::string(kHeadChild));
        m.m_HeadSr = &m.m_Head->AddComponent<engine::SpriteRenderer>();
        m.m_HeadSr->SetSortingLayerName(TerrainLayers::kSolid);
    });
}
