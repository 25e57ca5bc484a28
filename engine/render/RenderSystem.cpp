#include "engine/render/RenderSystem.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"

namespace engine {

struct RenderSystem::Gl {};

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::For(World& world)
{
    if (auto* r = world.GetSystem<RenderSystem>()) return *r;
    return world.AddSystem<RenderSystem>();
}

void RenderSystem::OnRender() { BuildDrawList(); }

void RenderSystem::SetTargetSize(int width, int height)
{
    m_Width = std::max(1, width);
    m_Height = std::max(1, height);
}

bool RenderSystem::AttachGl() { return false; }
void RenderSystem::DetachGl() {}
bool RenderSystem::HasGl() const { return false; }
void RenderSystem::BuildDrawList() { m_List.Clear(); }
Image RenderSystem::RenderOffscreen(int, int) { return {}; }
void RenderSystem::Submit() {}

void RenderSystem::AddCanvasLayer(ICanvasLayer* layer)
{
    if (layer && std::find(m_CanvasLayers.begin(), m_CanvasLayers.end(), layer) == m_CanvasLayers.end())
        m_CanvasLayers.push_back(layer);
}

void RenderSystem::RemoveCanvasLayer(ICanvasLayer* layer) { std::erase(m_CanvasLayers, layer); }

} // namespace engine
