#pragma once
// A sagging strand of sticky goo between its anchor (its own object) and an end: a chain of links
// with velocities, gravity, damping and length constraints, drawn as two tapering ribbons, that
// snaps beyond 55 units. Nothing in the game starts one yet (Init is never called); it is kept
// ready for the hero's gloop attacks.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"

class Shape;

class GloopString : public engine::Component {
public:
    struct Section {
        engine::Vec2 velocity{};   // world units per fixed step
    };
    static constexpr int kMinLinks = 4;
    static constexpr float kSnapLength = 55.0f;

    // The links, their sections and both ribbons. Without link templates or an end it stays inert
    // (logged once).
    void Init(engine::Vec3 startPos, engine::SceneObject* end);
    void CreateLinks(engine::Vec3 startPos, engine::SceneObject* end);

    engine::MaterialPtr m_Material;   // not used by the simulation
    std::vector<std::string> m_Link_prefabs;
    std::vector<Section> sections;
    int32_t m_Length = kMinLinks;
    float m_RopeDampening = 0.94f;    // not used by the simulation
    float SECTION_LENGTH = 0.0f;
    float SLACK = 1.0f;
    float GRAVITY = 0.25f;
    float m_TotalLength = 0.0f;
    std::vector<engine::Handle<engine::SceneObject>> sections_go;   // anchor side first
    Shape* m_MainShape = nullptr;
    Shape* m_OutlineShape = nullptr;
    engine::SceneObject* m_End = nullptr;

protected:
    void OnFixedUpdate() override;
    void OnDestroy() override { DestroyLinks(); }

private:
    void StepLink(size_t i);
    void DestroyLinks();
    bool m_ReportedInert = false;
};
