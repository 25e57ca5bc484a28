// The guild's controller with its authored places and members, built from data/templates/<name>.json.
// Places are given within the guild's room, where the controller's cell sits at the room's corner.
#include <string>

#include "enemies/framework/Destructible.hpp"
#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/SortingGroup.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/HubSceneInstall.hpp"
#include "hub/Overworld.hpp"
#include "hub/characters/NPCLocation.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "hub/guild/AdventurersGuilde.hpp"
#include "hub/guild/GuildBackgroundGlow.hpp"
#include "hub/guild/GuildBackgroundPixie.hpp"
#include "hub/guild/GuildBackgroundPixieManager.hpp"
#include "hub/guild/GuildSecretWall.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {

// Each name is used both to register a builder at the end and to make the object later, so the two
// cannot drift apart.
constexpr std::string_view kBarrelTemplate = "Guild_barrel";
constexpr std::string_view kBellTemplate = "Guild_bell";
constexpr std::string_view kPixieTemplate = "Guild_background_pixie";

// Reads the first two numbers as x and y: [120, 48] gives (120, 48, 0). Anything else, such as
// [120], gives zero, so callers for which a missing place means no object check IsArray first.
engine::Vec3 GuildPoint(const engine::Value& v)
{
    if (!v.IsArray() || v.Items().size() < 2) return {};
    return engine::Vec3{v.Items()[0].AsFloat(0.0f), v.Items()[1].AsFloat(0.0f), 0.0f};
}

std::optional<int> GuildOptionalInt(const engine::Value& v)
{
    // Null stays unset instead of becoming 0, so a condition that names no stage differs from one
    // that asks for stage 0.
    if (v.IsNull()) return std::nullopt;
    return v.AsInt(0);
}

// The quest conditions a member or place is authored with (the quest data's own fields).
std::vector<Quests::QuestCondition> GuildConditions(const engine::Value& list, const std::string& where)
{
    std::vector<Quests::QuestCondition> out;
    for (const engine::Value& e : list.Items()) {
        Quests::QuestCondition c;
        const std::string quest = e["questID"].AsString("NONE");
        if (std::optional<Quests::QuestId> id = Quests::QuestIdFromName(quest)) {
            c.questID = *id;
        } else {
            engine::Log::Error(where + ": no quest \"" + quest + "\"; the condition never holds");
            // The condition stays in the list, marked, instead of being dropped: a dropped one
            // would look like a condition nobody wrote. An entry without questID is looked up as
            // "NONE" and takes the same path if that names no quest.
            c.unresolvable = true;
        }
        c.stage = GuildOptionalInt(e["stage"]);
        c.minStage = GuildOptionalInt(e["minStage"]);
        c.maxStage = GuildOptionalInt(e["maxStage"]);
        c.notStarted = e["notStarted"].AsBool(false);
        c.started = e["started"].AsBool(false);
        c.incomplete = e["incomplete"].AsBool(false);
        c.complete = e["complete"].AsBool(false);
        // Only the exact text "AND" sets the operator; "and", another word or no field leaves the
        // condition's default.
        if (e["logicalOperator"].AsString("OR") == "AND") c.logicalOperator = BasicCondition::LOGICAL_OPERATOR::AND;
        out.push_back(std::move(c));
    }
    return out;
}

// The place is a child of the guild, so its position is relative to the room. The returned
// component belongs to that child; the guild keeps it by handle.
NPCLocation& GuildLocation(engine::SceneObject& root, const std::string& name, const engine::Value& v)
{
    engine::SceneObject& place = root.CreateChild(name);
    place.SetLocalPosition(GuildPoint(v["at"]));
    NPCLocation& location = place.AddComponent<NPCLocation>();
    location.goingRight = v["goingRight"].AsBool(false);
    return location;
}

// A boppable prop: a picture with "idle" and "bounce" clips over a hittable trigger. The guild binds its hits.
void BuildBopProp(engine::SceneObject& root, const engine::Value& v, const std::string& name, int w, int h)
{
    engine::SceneObject& picture = root.CreateChild("picture");
    picture.SetLocalPosition(engine::Vec3{0.0f, static_cast<float>(h) * 0.5f, 0.0f});
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    auto& renderer = picture.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(v["sprite"].AsString("hub/" + name), desc));
    renderer.SetSortingLayerName("Default");
    Animated& anim = picture.AddComponent<Animated>();
    for (const char* clipName : {"idle", "bounce"}) {
        const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(name + " " + clipName);
        Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
        // The library knows the clip as "guild_barrel idle", for example, but it is stored under
        // the short name, so barrel and bell answer to the same two names.
        a.name = clipName;
        a.loop = std::string_view(clipName) == "idle";
        anim.AddAnimation(std::move(a));
    }
    root.SetLayer(engine::Layers::NameToLayer("Destructible"));
    auto& trigger = root.AddComponent<engine::BoxCollider>();
    trigger.SetSize({static_cast<float>(w), static_cast<float>(h)});
    // The same lift as the picture: a box 24 high then reaches from 0 to 24, so the prop's origin
    // lies on its lower edge.
    trigger.SetOffset({0.0f, static_cast<float>(h) * 0.5f});
    trigger.SetTrigger(true);
    root.AddComponent<Destructible>().m_Boppable = true;
}

// Places one of the guild's props and sends its hits to the guild.
void GuildProp(engine::SceneObject& root, AdventurersGuilde& guild, const engine::Value& at, std::string_view templ, bool barrel)
{
    if (!at.IsArray()) return;
    engine::SceneObject* prop = engine::Templates::TryInstantiate(templ, {}, &root);
    if (!prop) return;
    prop->SetLocalPosition(GuildPoint(at));
    Destructible* hittable = prop->GetComponent<Destructible>();
    Animated* anim = prop->GetComponentInChildren<Animated>(true);
    // The prop stays in the room as scenery; only the link to the guild is missing.
    if (!hittable || !anim) {
        engine::Log::Error("guild: prop \"" + std::string(templ) + "\" has no hittable picture; its hits are ignored");
        return;
    }
    // The event lives on the prop and may fire when the guild or the picture is gone, so both are
    // held by handle and looked up at the moment of the hit. Without a guild the hit is dropped;
    // the picture is passed on as found, which can be null.
    engine::Handle<AdventurersGuilde> self(&guild);
    engine::Handle<Animated> picture(anim);
    hittable->m_OnHitEvent.Add([self, picture, barrel](const Destructible::HitData& hit) {
        AdventurersGuilde* g = self.Get();
        if (!g) return;
        if (barrel) g->OnBarrelHit(hit.bopped, picture.Get());
        else g->OnBellHit(hit.bopped, picture.Get());
    });
}

// A picture with its clips, each from the animation library (a placeholder when missing).
Animated& PixiePart(engine::SceneObject& parent, const std::string& name, const std::string& sprite, const std::vector<std::string>& clips)
{
    engine::SceneObject& part = parent.CreateChild(name);
    engine::PlaceholderDesc desc;
    desc.width = 12;
    desc.height = 12;
    auto& renderer = part.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    renderer.SetSortingLayerName("Default");
    Animated& anim = part.AddComponent<Animated>();
    for (const std::string& clipName : clips) {
        const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(clipName);
        Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
        // Kept under the full library name, unlike the props' clips, since GuildBackgroundPixie
        // plays its wings and weighted actions by exactly these names.
        a.name = clipName;
        a.loop = true;
        anim.AddAnimation(std::move(a));
    }
    return anim;
}

// A background pixie: body and wings on a flip pivot on a bob pivot, drawn as one group.
void BuildPixie(engine::SceneObject& root, const engine::Value& v)
{
    GuildBackgroundPixie& pixie = root.AddComponent<GuildBackgroundPixie>();
    // The component's own values serve as fallbacks here, so its header stays the one place for
    // these defaults.
    pixie.speedMin = v["speedMin"].AsFloat(pixie.speedMin);
    pixie.speedMax = v["speedMax"].AsFloat(pixie.speedMax);
    pixie.panickedSpeedMin = v["panickedSpeedMin"].AsFloat(pixie.panickedSpeedMin);
    pixie.panickedSpeedMax = v["panickedSpeedMax"].AsFloat(pixie.panickedSpeedMax);
    // These fallbacks are not the component's 0 and 0. They span six orders, so with the defaults
    // the seventh pixie in a row takes the first one's order again.
    pixie.sortingLayerMin = v["sortingLayerMin"].AsInt(Overworld::SORTING_ORDER_LEADERBOARD_SIGN + 5);
    pixie.sortingLayerMax = v["sortingLayerMax"].AsInt(Overworld::SORTING_ORDER_LEADERBOARD_SIGN + 10);
    std::vector<std::string> actions;
    for (const engine::Value& a : v["actions"].Items()) {
        GuildBackgroundPixie::WeightedAction action;
        action.actionAnimName = a["anim"].AsString("");
        action.weight = a["weight"].AsInt(1);
        action.preventWhenPanicked = a["preventWhenPanicked"].AsBool(false);
        action.onlyWhenPanicked = a["onlyWhenPanicked"].AsBool(false);
        // PickAction answers with an empty name when nothing fits, so a nameless action could not
        // be told from none and would use up weight for nothing.
        if (action.actionAnimName.empty()) {
            engine::Log::Error(std::string("template \"") + std::string(kPixieTemplate) + "\": an action without \"anim\"; left out");
            continue;
        }
        // The name is copied before the action is moved from; in the other order the list would
        // receive a moved-from string.
        actions.push_back(action.actionAnimName);
        pixie.weightedActions.push_back(std::move(action));
    }
    auto& group = root.AddComponent<engine::SortingGroup>();
    group.SetSortingLayerName("Default");
    pixie.sortingGroup = &group;
    // Three levels keep the movements apart: the root flies, the bob pivot changes height and the
    // flip pivot mirrors by a negative x scale. Because the mirror is innermost, it turns the body
    // and wings but not the path or the bob.
    engine::SceneObject& bob = root.CreateChild("bob pivot");
    engine::SceneObject& flip = bob.CreateChild("flip pivot");
    pixie.bobPivot = &bob;
    pixie.flipPivot = &flip;
    pixie.bodyAnimated = &PixiePart(flip, "body", v["bodySprite"].AsString("hub/guild_pixie"), actions);
    // The wings get the clips of both moods, as the mood is known only when Init runs.
    pixie.wingsAnimated = &PixiePart(flip, "wings", v["wingsSprite"].AsString("hub/guild_pixie_wings"),
                                     {std::string(GuildBackgroundPixie::kWingsAnim), std::string(GuildBackgroundPixie::kPanickedWingsAnim)});
}

void BuildGuild(engine::SceneObject& root, const engine::Value& v)
{
    AdventurersGuilde& guild = root.AddComponent<AdventurersGuilde>();
    // Without this position there is no door, entrance or exit bubble, and the three handles stay
    // empty.
    if (v["playerPosition"].IsArray()) {
        engine::SceneObject& door = root.CreateChild("player position");
        door.SetLocalPosition(GuildPoint(v["playerPosition"]));
        guild.playerPosition = &door;
        // The door the hero comes through and leaves by, with its bubble.
        engine::SceneObject& entrance = door.CreateChild("entrance");
        // Half the placeholder's height of 32, the same kind of lift as for the props.
        entrance.SetLocalPosition(engine::Vec3{0.0f, 16.0f, 0.0f});
        engine::PlaceholderDesc desc;
        desc.width = 24;
        desc.height = 32;
        auto& renderer = entrance.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::SpriteLibrary::Get(v["doorSprite"].AsString("hub/guild_door"), desc));
        renderer.SetSortingLayerName("Default");
        renderer.SetSortingOrder(Overworld::SORTING_ORDER_BACKGROUND_NPC);
        Animated& anim = entrance.AddComponent<Animated>();
        for (std::string_view name : {AdventurersGuilde::kEnterAnim, AdventurersGuilde::kExitAnim}) {
            const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder("guild_door " + std::string(name));
            Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
            a.name = std::string(name);
            a.loop = false;
            anim.AddAnimation(std::move(a));
        }
        guild.m_Entrance = &anim;
        engine::SceneObject& bubbleAt = door.CreateChild("exit bubble");
        bubbleAt.SetLocalPosition(engine::Vec3{0.0f, 40.0f, 0.0f});
        InfoBubble& bubble = InfoBubble::Build(bubbleAt);
        // The bubble hangs 40 above the door's position; -40 brings the detection point back down
        // to it, so the range counts from where the hero stands and not from the bubble.
        bubble.m_DetectionPointOffset = {0.0f, -40.0f};
        bubble.m_InfoBubbleRange = v["doorRange"].AsFloat(24.0f);
        bubble.m_OverridePlayerAttack = true;
        guild.m_ExitInfoBubble = &bubble;
    }
    int index = 0;
    for (const engine::Value& g : v["genericLocations"].Items()) {
        NPCLocation& location = GuildLocation(root, "generic place " + std::to_string(index++), g);
        guild.genericNPCLocations.push_back({&location, GuildConditions(g["conditions"], "guild place")});
    }
    for (const engine::Value& m : v["members"].Items()) {
        const std::string name = m["character"].AsString("");
        const std::optional<CharacterCatalogue::CHARACTER_ID> id = CharacterCatalogue::CharacterIdFromName(name);
        // A member needs both a known character name and a registered template, so the character
        // templates have to be registered before a guild is built. One bad entry is skipped and
        // the rest still load.
        if (!id || !engine::Templates::Has(NPCUtilities::GetTemplateNameFromID(*id))) {
            engine::Log::Error("guild: member \"" + name + "\" has no character template; left out");
            continue;
        }
        RandomGuildMemberData member;
        member.npcTemplate = *id;
        member.conditions = GuildConditions(m["conditions"], "guild member " + name);
        member.forceConditions = GuildConditions(m["forceConditions"], "guild member " + name);
        member.allowingWalking = m["allowingWalking"].AsBool(false);
        guild.randomGuildMembers.push_back(std::move(member));
    }
    GuildProp(root, guild, v["barrel"], kBarrelTemplate, true);
    GuildProp(root, guild, v["bell"], kBellTemplate, false);
    if (v["glow"].IsArray()) {
        // A soft light behind the guild's back wall.
        engine::SceneObject& glow = root.CreateChild("background glow");
        glow.SetLocalPosition(GuildPoint(v["glow"]));
        engine::PlaceholderDesc desc;
        desc.width = 160;
        desc.height = 96;
        auto& renderer = glow.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::SpriteLibrary::Get(v["glowSprite"].AsString("hub/guild_glow"), desc));
        renderer.SetSortingLayerName("Default");
        // Ten below the sign's order, whereas the pixies' default range starts five above it, so
        // by default pixies pass in front of the light.
        renderer.SetSortingOrder(Overworld::SORTING_ORDER_LEADERBOARD_SIGN - 10);
        GuildBackgroundGlow& light = glow.AddComponent<GuildBackgroundGlow>();
        // Setting the handle spares the component its search through the children on first use.
        light.glowRenderer = &renderer;
    }
    // One anchor alone builds nothing, since a flight needs both ends and SpawnPixie gives up when
    // one is missing.
    if (const engine::Value& pixies = v["pixies"]; pixies["left"].IsArray() && pixies["right"].IsArray()) {
        // Pixies flitting across the back wall, between two anchors.
        engine::SceneObject& flight = root.CreateChild("background pixies");
        engine::SceneObject& left = flight.CreateChild("anchor left");
        left.SetLocalPosition(GuildPoint(pixies["left"]));
        engine::SceneObject& right = flight.CreateChild("anchor right");
        right.SetLocalPosition(GuildPoint(pixies["right"]));
        GuildBackgroundPixieManager& manager = flight.AddComponent<GuildBackgroundPixieManager>();
        manager.guildBackgroundPixieTemplate = std::string(kPixieTemplate);
        manager.pixieParent = &flight;
        manager.anchorLeft = &left;
        manager.anchorRight = &right;
        manager.spawnRangeY = pixies["spawnRangeY"].AsFloat(manager.spawnRangeY);
        manager.maxVerticalMovement = pixies["maxVerticalMovement"].AsFloat(manager.maxVerticalMovement);
        manager.maxPixies = pixies["maxPixies"].AsInt(manager.maxPixies);
        manager.panickedMaxPixies = pixies["panickedMaxPixies"].AsInt(manager.panickedMaxPixies);
    }
    // The quest scenes' points, empty objects under the guild.
    auto scenePoint = [&root](const engine::Value& at, const std::string& name) {
        engine::SceneObject& point = root.CreateChild(name);
        point.SetLocalPosition(GuildPoint(at));
        return engine::Handle<engine::SceneObject>(&point);
    };
    auto scenePoints = [&](const char* key, std::vector<engine::Handle<engine::SceneObject>>& into) {
        int i = 0;
        // Keeps the data's order. An entry that is not a pair of numbers still makes a point, at
        // the room's corner, so the points after it keep their index.
        for (const engine::Value& at : v[key].Items()) into.push_back(scenePoint(at, std::string(key) + " " + std::to_string(i++)));
    };
    scenePoints("moleThiefHooverOrigins", guild.m_TTOH30MoleThiefHooverOrigins);
    scenePoints("cleaningPixiePathA", guild.m_TTOH40CleaningPixiePathA);
    scenePoints("cleaningPixiePathB", guild.m_TTOH40CleaningPixiePathB);
    scenePoints("cleaningPixiePathC", guild.m_TTOH40CleaningPixiePathC);
    scenePoints("vurezuvarTripDustPoints", guild.m_TTOH60VurezuvarTripDustPoints);
    // A single point is made only when authored; otherwise the handle stays empty, which differs
    // from a point at the corner.
    if (v["vurezuvarStartTripPoint"].IsArray()) guild.m_TTOH60VurezuvarStartTripPoint = scenePoint(v["vurezuvarStartTripPoint"], "vurezuvar start trip point");
    if (v["vurezuvarTripPoint"].IsArray()) guild.m_TTOH60VurezuvarTripPoint = scenePoint(v["vurezuvarTripPoint"], "vurezuvar trip point");
    if (v["brokenTileAfterTrip"].IsArray()) {
        // The floor tile the Vurezuvar's fall cracks, shown once the dust has settled.
        engine::SceneObject& tile = root.CreateChild("broken tile after trip");
        tile.SetLocalPosition(GuildPoint(v["brokenTileAfterTrip"]));
        engine::PlaceholderDesc desc;
        desc.width = 16;
        desc.height = 6;
        auto& renderer = tile.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::SpriteLibrary::Get(v["brokenTileSprite"].AsString("hub/guild_broken_tile"), desc));
        renderer.SetSortingLayerName("Default");
        // Hidden from the start; the guild's handle still lets a quest scene show it later.
        tile.SetActive(false);
        guild.m_TTOH60BrokenTileAfterTrip = engine::Handle<engine::SceneObject>(&tile);
    }
    if (v["secretWall"].IsArray()) {
        engine::SceneObject& wall = root.CreateChild("guild secret wall");
        wall.SetLocalPosition(GuildPoint(v["secretWall"]));
        // A solid stretch of the hall's side, on the layer a wooden bomb looks for it on.
        const engine::Vec3 size = v["secretWallSize"].IsArray() ? GuildPoint(v["secretWallSize"]) : engine::Vec3{16.0f, 192.0f, 0.0f};
        wall.SetLayer(engine::Layers::NameToLayer("Bombable wall"));
        wall.AddComponent<engine::BoxCollider>().SetSize({size.x, size.y});
        engine::PlaceholderDesc desc;
        // The placeholder picture is cut to whole units while the box keeps the fraction: a width
        // of 16.5 gives a picture 16 wide and a box 16.5 wide.
        desc.width = static_cast<int>(size.x);
        desc.height = static_cast<int>(size.y);
        auto& renderer = wall.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::SpriteLibrary::Get(v["secretWallSprite"].AsString("hub/guild_secret_wall"), desc));
        renderer.SetSortingLayerName("Default");
        // On the same object as the box and the picture, because Break hides its own object and
        // must take both with it.
        wall.AddComponent<GuildSecretWall>();
    }
}

} // namespace

namespace HubSceneInstall {

// Lets other hub data read its conditions by the same rules as the guild's; the second argument
// only goes into the error message.
std::vector<Quests::QuestCondition> QuestConditionsFromData(const engine::Value& list, const std::string& where)
{
    return GuildConditions(list, where);
}

// Has to run before a guild is made, because BuildGuild asks for the barrel and bell at once and
// the pixie manager for pixies later. The order of the four registrations does not matter, as each
// builder runs only when its template is used.
void RegisterGuildTemplates()
{
    engine::Templates::Register("Adventurers_guild", BuildGuild);
    engine::Templates::Register(std::string(kPixieTemplate), BuildPixie);
    // The name given to the shared builder picks the default sprite, "hub/guild_barrel", and the
    // clips "guild_barrel idle" and "guild_barrel bounce"; the numbers are the size of both
    // placeholder and box.
    engine::Templates::Register(std::string(kBarrelTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildBopProp(root, v, "guild_barrel", 24, 24); });
    engine::Templates::Register(std::string(kBellTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildBopProp(root, v, "guild_bell", 16, 20); });
}

} // namespace HubSceneInstall
