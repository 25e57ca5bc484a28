#pragma once
// The genie arena's lamp manager: the arena's sky, clouds, storm and lightning, and the parent of the
// cage and its chain, which go with it. Absent outside the arena; callers tolerate that. Its sky
// and storm are still to come: for now it holds the cage and the chain.
#include <string_view>

#include "engine/core/Object.hpp"

namespace Enemies::Genie_Boss {

class GenieBossLampManager : public engine::Component {
public:
    static GenieBossLampManager* Instance() { return s_Instance.Get(); }
    static void RegisterTemplate();

    void Init(engine::SceneObject* cageObject, engine::SceneObject* chainObject)
    {
        cage = cageObject;
        chain = chainObject;
    }
    engine::Handle<engine::SceneObject> cage;
    engine::Handle<engine::SceneObject> chain;

protected:
    void OnEnable() override { s_Instance = this; }
    void OnDisable() override
    {
        if (s_Instance.Get() == this) s_Instance.Reset();
    }

private:
    static inline engine::Handle<GenieBossLampManager> s_Instance;
};

} // namespace Enemies::Genie_Boss
