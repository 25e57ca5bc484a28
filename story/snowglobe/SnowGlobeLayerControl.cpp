/*
 * Switches the objects of a list of sprite renderers to one chosen layer and later puts each back
 * on its own. SetLayers stores the original layers before it changes anything, and ResetLayers
 * reads them from that store, so the two can be called repeatedly. Enabling the component during a
 * sequence applies the layer, and disabling it restores the old ones.
 */
#include "story/snowglobe/SnowGlobeLayerControl.hpp"

#include "engine/physics/Layers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

namespace {

int LayerIndex(std::string_view name) { return engine::Layers::NameToLayer(name); }

} // namespace

std::string_view SnowGlobeLayerControl::GetLayer(LAYER layer)
{
    switch (layer) {
    case LAYER::BACKGROUND: return "Background";
    case LAYER::FOREGROUND: return "Default";
    case LAYER::MID: return "Debris";
    case LAYER::PLAYER: return "Player";
    }
    return "Default";
}

void SnowGlobeLayerControl::StoreLayers()
{
    // Once per picture: a picture added after the first store keeps its own layer too, and a
    // second store never takes a snow-globe layer for the picture's own.
    hasStoredLayers = true;
    for (const engine::Handle<engine::SpriteRenderer>& h : renderers) {
        // try_emplace leaves an existing entry alone, and the pointer serves purely as a key that
        // is never followed.
        if (const engine::SpriteRenderer* r = h.Get()) store.try_emplace(r, r->GetObject().Layer());
    }
}

void SnowGlobeLayerControl::SetLayers()
{
    StoreLayers();
    const int target = LayerIndex(GetLayer(layer));
    // A layer name the engine does not know leaves the pictures where they are.
    if (target < 0) return;
    for (const engine::Handle<engine::SpriteRenderer>& h : renderers) {
        if (engine::SpriteRenderer* r = h.Get()) r->GetObject().SetLayer(target);
    }
}

void SnowGlobeLayerControl::ResetLayers()
{
    for (const engine::Handle<engine::SpriteRenderer>& h : renderers) {
        engine::SpriteRenderer* r = h.Get();
        if (!r) continue;
        if (auto it = store.find(r); it != store.end()) r->GetObject().SetLayer(it->second);
    }
}

void SnowGlobeLayerControl::OnEnable()
{
    StoreLayers();
    const SnowGlobeSequencePlayer* player = SnowGlobeSequencePlayer::Instance();
    // Renderers added to the list after this has run need their own call to SetLayers.
    if (checkToUpdateOnEnable && player && player->IsPlaying()) SetLayers();
}

void SnowGlobeLayerControl::OnDisable() { ResetLayers(); }
