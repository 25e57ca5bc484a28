/*
 * Builds a covered plate that opens on its first hit and throws up one random thing. The template
 * wires two callbacks to SilverPlate: the importer's leads to Init, which lists the plate with the
 * stage or feeds the run statistics, and the Destructible's leads to Open. Open releases the two
 * lids, rolls the content, adds embers and smoke when the nightmare setting is on, throws the item
 * and finally switches the plate off. The lids get a new parent before that, and so does the item
 * when there is a current level.
 */
#include "items/props/SilverPlate.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Bomb.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/ground/diggers/GrubNest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kGrubBurrow = GrubBurrow::kTemplate;

// One difficulty setting decides the nightmare differences here: the grub in the hive, the chicken
// leg, the flag passed to the food spawn, and the embers and smoke.
bool Nightmare() { return DifficultySettings::IsOn(DifficultySettings::ID::HP_DROP_AMOUNT); }

// Maps a name to the catalogue's object name. Without a catalogue or an entry the name comes back
// unchanged and serves as the template name itself.
std::string CatalogueName(std::string_view name)
{
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasObject(name)) {
        return catalogue->GetObject(name);
    }
    return std::string(name);
}

engine::SpriteRenderer& Picture(engine::SceneObject& o, std::string_view sprite, int w, int h)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    auto& rend = o.AddComponent<engine::SpriteRenderer>();
    rend.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    rend.SetSortingLayerName("Default");
    return rend;
}

void Sound(std::string_view clip, float volume, int priority)
{
    SoundManager::Play(clip, volume, false, 8, false, 1.0f, priority);
}
} // namespace

void SilverPlate::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        auto& plate = root.AddComponent<SilverPlate>();
        Picture(root.CreateChild("plate"), "items/silver_plate", 24, 6);
        for (int i = 0; i < 2; ++i) {
            engine::SceneObject& lid = root.CreateChild(i == 0 ? "lid right" : "lid left");
            lid.SetLocalPosition(engine::Vec3{i == 0 ? 6.0f : -6.0f, 10.0f, 0.0f});
            Picture(lid, i == 0 ? "items/cloche_lid_right" : "items/cloche_lid_left", 12, 14);
            auto& body = lid.AddComponent<engine::Rigidbody>();
            // Kinematic holds the lids in place until Open makes them dynamic and gives them
            // speed.
            body.SetType(engine::BodyType::KINEMATIC);
            // Index 0 is the right lid and 1 the left; Open picks the throw direction from the
            // same index.
            plate.m_Debris[i] = &lid;
        }
        auto& box = root.AddComponent<engine::BoxCollider>();
        box.SetSize({24.0f, 18.0f});
        box.SetOffset({0.0f, 9.0f});
        box.SetTrigger(true);
        SilverPlate* self = &plate;
        root.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData&) { self->Open(); });
        auto& importer = root.AddComponent<ObjectImporter>();
        importer.m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) { self->Init(data); });
    });
    // The nightmare's embers drift up on their own speed; both pictures go when their animation ends.
    engine::Templates::Register(std::string(kEmberTemplate), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Debris foreground");
        Animated::ANIMATION& a = root.AddComponent<Animated>().AddAnimationFromLibrary("nightmare ember");
        a.loop = false;
        a.destroyOnEnd = true;
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.SetType(engine::BodyType::DYNAMIC);
        body.SetGravityScale(0.0f);
    });
    engine::Templates::Register(std::string(kSmokeTemplate), [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Default");
        Animated::ANIMATION& a = root.AddComponent<Animated>().AddAnimationFromLibrary("nightmare smoke");
        a.loop = false;
        a.destroyOnEnd = true;
    });
}

SilverPlate::CONTENT SilverPlate::GetRandomContent(bool)
{
    // Draws 0 to 6: 0 is the bomb, 1 to 4 food, 5 and 6 chicken, so the odds are 1/7, 4/7 and 2/7.
    const int d = engine::Random::Range(0, 7);
    CONTENT content = d == 0 ? CONTENT::BOMB : d <= 4 ? CONTENT::BASIC_FOOD : CONTENT::CHICKEN;
    // Replaces the first roll half the time, which leaves the bomb 1/14, food 2/7 and chicken 1/7.
    // The second draw is made only in the hive with the nightmare on, so the generator's sequence
    // moves on by one more there alone.
    if (StageController::Theme == ThemeId::HIVE && Nightmare() && engine::Random::Range(0.0f, 100.0f) < 50.0f) {
        content = CONTENT::GRUB;
    }
    return content;
}

// Rolls a content of its own, so the figure is an estimate and not what Open will give. Without
// the grub it averages 2/7 * 6 + 4/7 * 3.5 / 3, about 2.4; bomb and grub count as 0.
float SilverPlate::PipsToFind()
{
    switch (GetRandomContent(true)) {
    case CONTENT::CHICKEN: return 6.0f;
    case CONTENT::BASIC_FOOD: {
        static constexpr float kFoodPips[] = {0.5f, 1.0f, 2.0f};
        return kFoodPips[engine::Random::Range(0, 3)];
    }
    default: return 0.0f;
    }
}

void SilverPlate::Init(const ObjectImporter::INIT_DATA& data)
{
    // A plate with no level is treated like one outside a side room: it goes on the stage's list
    // as a handle and skips the statistics.
    if (!data.level || !data.level->m_IsSideRoom) {
        if (StageController* stage = StageController::Instance()) {
            stage->m_NonSideRoomSecretItems.push_back(engine::Handle<engine::SceneObject>(&GetObject()));
        }
        return;
    }
    // The run statistics guess what a cloche room's plate holds (their own draws, only while counting).
    if (GeneratorLinks::IsCollectingRunStatistics() && data.level->SideRoomElement() == static_cast<int>(KeyElement::CLOCHE)) {
        GeneratorLinks::CollectData(GeneratorLinks::DataCollectId::TOTAL_PIPS_TO_FIND, PipsToFind());
    }
}

void SilverPlate::Open()
{
    if (m_Opened) return;
    // Set before anything is spawned, so a further hit during the opening can't release a second
    // item.
    m_Opened = true;
    const engine::Vec3 at = GetObject().Position();
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject* lid = m_Debris[i];
        if (!lid) continue;
        lid->SetActive(true);
        // The lids leave the plate because it goes inactive at the end of this method, and its
        // children would go with it.
        lid->SetParent(GetObject().Parent());
        if (auto* body = lid->GetComponent<engine::Rigidbody>()) {
            body->SetType(engine::BodyType::DYNAMIC);
            body->SetVelocity({i == 0 ? kLidSideSpeed : -kLidSideSpeed, engine::Random::Range(260.0f, 300.0f)});
        }
    }
    const engine::Vec3 itemAt{at.x, at.y + kItemAbove, at.z};
    const CONTENT content = GetRandomContent(true);
    // Indexed by the content's number, so the order must match CONTENT and a new kind needs a name
    // here.
    static constexpr const char* kNames[] = {"bomb", "food", "chicken", "grub"};
    engine::Log::Debug(std::string("cloche opened: ") + kNames[static_cast<int>(content)]);
    // Stays null for the grub, whose burrow runs its own sequence, and after a failed spawn; the
    // throwing block below is then skipped.
    engine::SceneObject* item = nullptr;
    switch (content) {
    case CONTENT::BASIC_FOOD:
        // Thrown straight up by the pickups' own food spawn (it makes pool stock as thrown pickups).
        item = Collectible::SpawnFood(engine::Random::Range(0, 3), itemAt, HorDirection::NONE, kItemUpSpeed, kItemUpSpeed,
                                      kCollectAfterSteps, 0.0f, -1, false, Nightmare());
        break;
    case CONTENT::CHICKEN:
        item = engine::Templates::TryInstantiate(CatalogueName(Nightmare() ? "chicken_leg" : "chicken"), itemAt, &GetObject());
        break;
    case CONTENT::GRUB:
        // A burrow of the level the plate lies in, its grub out at once and later than a buried one's.
        if (engine::SceneObject* o = engine::Templates::TryInstantiate(CatalogueName(kGrubBurrow), itemAt, GetObject().Parent())) {
            if (GrubBurrow* burrow = o->GetComponent<GrubBurrow>()) {
                burrow->Init(TrackCurrentLevel::GetLevelAtPosition(at.XY()));
                burrow->TriggerSpawnSequence();
                burrow->SpawnFrame = GrubBurrow::kCoveredPlatterSpawnFrame;
            }
        }
        break;
    case CONTENT::BOMB:
        item = engine::Templates::TryInstantiate(CatalogueName("Bomb"), itemAt, &GetObject());
        if (Bomb* bomb = item ? item->GetComponent<Bomb>() : nullptr) {
            const StageController* stage = StageController::Instance();
            bomb->m_Level = stage ? stage->m_CurrentLevel : nullptr;
        }
        break;
    }
    if (Nightmare()) {
        // Five draws an ember on the run's generator: x, y, frame rate, then its speed.
        for (int i = 0; i < kEmbers; ++i) {
            // Drawn into locals before the ember is made, so one that fails to instantiate still
            // uses its five draws and the run's later random results don't shift.
            const float dx = engine::Random::Range(-18.0f, 18.0f);
            const float dy = engine::Random::Range(0.0f, 20.0f);
            // The upper bound is left out, so an ember plays at 10 to 14 frames a second.
            const int fps = engine::Random::Range(10, 15);
            const float vx = engine::Random::Range(-15.0f, 15.0f);
            const float vy = engine::Random::Range(25.0f, 40.0f);
            engine::SceneObject* ember = engine::Templates::TryInstantiate(m_Ember_prefab, {at.x + dx, at.y + dy, 10.0f});
            if (!ember) continue;
            for (auto* sprite : ember->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
                sprite->SetSortingLayerName("Debris foreground");
                sprite->SetSortingOrder(13);
            }
            if (Animated* anim = ember->GetComponent<Animated>(); anim && !anim->Animations().empty()) {
                anim->Animations().front()->fps = static_cast<float>(fps);
            }
            if (auto* body = ember->GetComponent<engine::Rigidbody>()) body->SetVelocity({vx, vy});
        }
        if (engine::SceneObject* smoke = engine::Templates::TryInstantiate(m_ZirovemareSmoke_prefab, {at.x, at.y + 8.0f, 0.0f})) {
            for (auto* sprite : smoke->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
                sprite->SetSortingLayerName("Default");
                sprite->SetSortingOrder(12);
            }
        }
        Sound("big laser thruster spin", 0.7f, 128);
    }
    if (item) {
        item->SetActive(true);
        const StageController* stage = StageController::Instance();
        // Chicken and bomb were created under the plate; this moves them to the level before the
        // plate is switched off.
        if (stage && stage->m_CurrentLevel) item->SetParent(&stage->m_CurrentLevel->GetObject());
        Collectible* pickup = item->GetComponent<Collectible>();
        if (pickup && content == CONTENT::BASIC_FOOD) {
            // The spawn has already thrown the food, so all it needs here is to be kept from
            // vanishing.
            pickup->m_WillDisappear = false;
        } else if (pickup && content == CONTENT::CHICKEN) {
            // Free, with its up speed: it stays, outside the dirt, takeable after 29 steps.
            pickup->OnThrownUp(kCollectAfterSteps, false, kItemUpSpeed);
        } else if (auto* body = item->GetComponent<engine::Rigidbody>()) {
            // The bomb takes this branch whether or not it has a Collectible, as does a food or
            // chicken object without one.
            body->SetType(engine::BodyType::DYNAMIC);
            body->SetVelocity({0.0f, kItemUpSpeed});
        }
        engine::Log::Debug("cloche: threw up \"" + item->Name() + "\"");
        m_Item = engine::Handle<engine::SceneObject>(item);
        // The plate goes inactive below, so the level (or the stage) runs the delayed call.
        engine::Handle<engine::SceneObject> handle = m_Item;
        // The cast is needed because stage points to const here, while Invoke is called through a
        // non-const component. With no stage the item simply keeps its sorting.
        engine::Component* host = stage ? static_cast<engine::Component*>(const_cast<StageController*>(stage)) : nullptr;
        if (host) {
            // The call captures a handle by value, not a raw pointer, since the item may be gone
            // before the delay is over; the null check then ends the call.
            host->Invoke("MoveItemToFront", kMoveToFrontSeconds, [handle] {
                engine::SceneObject* o = handle.Get();
                if (!o) return;
                for (auto* sprite : o->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
                    sprite->SetSortingLayerName("Debris foreground");
                    sprite->SetSortingOrder(10);
                }
            });
        }
    }
    GetObject().SetActive(false);
    Sound("platter opening", 1.0f, 128);
}

// Does the delayed call's work on m_Item, and nothing when the handle no longer leads to an
// object.
void SilverPlate::MoveItemToFront()
{
    engine::SceneObject* o = m_Item.Get();
    if (!o) return;
    for (auto* sprite : o->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        sprite->SetSortingLayerName("Debris foreground");
        sprite->SetSortingOrder(10);
    }
}
