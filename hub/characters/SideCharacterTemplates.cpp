// The hub's leaderboard character with its bird, and the black zirove on his sign, built from
// data/templates/<name>.json. Pictures are placeholders until the art exists.
#include <string>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/Overworld.hpp"
#include "hub/characters/CharactersInstall.hpp"
#include "hub/characters/leaderboard/LeaderboardBird.hpp"
#include "hub/characters/leaderboard/LeaderboardNPC.hpp"
#include "hub/characters/named/NPC_BlackZirove.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {

// Puts a sprite on the object itself, so callers make a child for each picture and set its offset
// there. The width and height go into the placeholder description, not into a scale on the object.
engine::SpriteRenderer& Picture(engine::SceneObject& object, const std::string& sprite, int w, int h, int order)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    renderer.SetSortingLayerName("Default");
    renderer.SetSortingOrder(order);
    return renderer;
}

// One row of a clip table. The views need to last just for the call to Clips, which copies them
// into strings.
struct Clip {
    std::string_view name;
    bool loop;
    std::string_view next;   // played when a clip that does not loop ends; none when empty
};

// The library is asked for the prefix, a space and the name, but the animation is stored under the
// short name. So "leaderboard_bird fly" is played, and compared against, as "fly".
Animated& Clips(engine::SceneObject& object, const std::string& prefix, std::initializer_list<Clip> clips)
{
    Animated& anim = object.AddComponent<Animated>();
    for (const Clip& c : clips) {
        const engine::AnimationClipPtr clip = engine::AnimationLibrary::FindOrPlaceholder(prefix + " " + std::string(c.name));
        // A clip that isn't found still gets an entry under its name, without frames from the
        // library, so the names that code plays and chains to exist.
        Animated::ANIMATION a = clip ? Animated::ANIMATION::FromClip(*clip) : Animated::ANIMATION{};
        a.name = std::string(c.name);
        // The table decides looping and succession, whatever the clip itself brought along.
        a.loop = c.loop;
        a.nextAnimation = std::string(c.next);
        anim.AddAnimation(std::move(a));
    }
    return anim;
}

// Hangs a bubble above the given object and makes it follow that object as a child.
InfoBubble& TalkBubble(engine::SceneObject& root, const engine::Value& v, float defaultY)
{
    engine::SceneObject& at = root.CreateChild("talk bubble");
    const float y = v["bubbleY"].AsFloat(defaultY);
    at.SetLocalPosition(engine::Vec3{0.0f, y, 0.0f});
    InfoBubble& bubble = InfoBubble::Build(at);
    // The offset undoes the bubble's own height: raised by 36 it looks 36 lower, so the range is
    // measured around the parent's origin and not around the floating bubble.
    bubble.m_DetectionPointOffset = {0.0f, -y};
    bubble.m_InfoBubbleRange = v["bubbleRange"].AsFloat(40.0f);
    bubble.m_OverridePlayerAttack = true;
    return bubble;
}

// A key that is absent or empty gives no dialogue, which the character must be ready for;
// ChooseDialogue, for one, then returns null and OnInteract hands the input straight back.
// Otherwise the first line's key serves as both name and ID.
std::optional<CharacterDialogue> DialogueFromData(const engine::Value& v, const char* key)
{
    const std::string first = v[key].AsString("");
    if (first.empty()) return std::nullopt;
    CharacterDialogue dialogue = DialogueBox::GenerateAuthoredDialogueFromFirstLine(first);
    dialogue.SetName(first);
    dialogue.m_ID = first;
    return dialogue;
}

// Standing on its cloud by the board, on the cell's floor (a cell's origin is its top-left corner).
void BuildLeaderboardNPC(engine::SceneObject& root, const engine::Value& v)
{
    using L = LeaderboardNPC;
    LeaderboardNPC& npc = root.AddComponent<LeaderboardNPC>();
    engine::SceneObject& cloud = root.CreateChild("cloud platform");
    cloud.SetLocalPosition(engine::Vec3{8.0f, -12.0f, 0.0f});
    Picture(cloud, v["cloudSprite"].AsString("hub/leaderboard_cloud"), 40, 8, Overworld::SORTING_ORDER_BACKGROUND_NPC);
    npc.m_CloudPlatform = &cloud;
    engine::SceneObject& board = root.CreateChild("board");
    board.SetLocalPosition(engine::Vec3{-24.0f, 4.0f, 0.0f});
    npc.m_BoardSprites.emplace_back(
        &Picture(board, v["boardSprite"].AsString("hub/leaderboard_board"), 24, 32, Overworld::SORTING_ORDER_LEADERBOARD_SIGN));
    engine::SceneObject& picture = root.CreateChild("picture");
    picture.SetLocalPosition(engine::Vec3{8.0f, 4.0f, 0.0f});
    Picture(picture, v["sprite"].AsString("hub/leaderboard_npc"), 16, 24, Overworld::SORTING_ORDER_BACKGROUND_NPC + 1);
    // The successors keep the bird's presence consistent: flying away ends in the idle without it,
    // and coming in ends in the idle with it. Rows with an empty successor start nothing by
    // themselves when they end.
    Animated& anim = Clips(picture, v["animationPrefix"].AsString("leaderboard_npc"),
                           {{L::kIdle, true, ""},
                            {L::kIdleBird, false, ""},
                            {L::kIdleBirdVariant, false, L::kIdleBird},
                            {L::kSalute, false, ""},
                            {L::kSaluteBird, false, ""},
                            {L::kSaluteBack, false, L::kIdle},
                            {L::kSaluteBirdBack, false, L::kIdleBird},
                            {L::kBirdFlyAway, false, L::kIdle},
                            {L::kBirdIn, false, L::kIdleBird}});
    anim.PlayAnimation(L::kIdleBird, true);
    npc.m_Anim = &anim;
    // The picture is a sibling of the cloud, the board and the bird position, so turning it leaves
    // those where they are.
    npc.m_FlipPivot = &picture;
    engine::SceneObject& birdAt = root.CreateChild("bird position");
    birdAt.SetLocalPosition(engine::Vec3{14.0f, 22.0f, 0.0f});
    npc.m_BirdPosition = &birdAt;
    // The fallback has to match the name the bird's builder is registered under at the end of this
    // file.
    npc.m_Bird_template = v["birdTemplate"].AsString("Leaderboard_bird");
    npc.m_PixieMinigame = v["pixieMinigame"].AsString("");
    npc.firstEver = v["firstEver"].AsBool(false);
    // Falls back to the value the component already holds, so its own default stands when the data
    // is silent.
    npc.m_ShopCatalogue = v["shopCatalogue"].AsString(npc.m_ShopCatalogue);
    npc.m_OpeningLineinShop = v["opening"].AsString("");
    npc.m_FirstEverOpeningDialogue = v["firstEverOpening"].AsString("");
    npc.m_NotEnoughGold = v["notEnoughGold"].AsString("");
    InfoBubble& bubble = TalkBubble(root, v, 36.0f);
    npc.m_InfoBubble = &bubble;
    // The event keeps a handle and not a pointer, so a button press after the character is gone
    // does nothing.
    const engine::Handle<LeaderboardNPC> self(&npc);
    bubble.m_ActionButtonEvent.Add([self](bool) {
        if (LeaderboardNPC* character = self.Get()) character->OnInteract();
    });
}

void BuildLeaderboardBird(engine::SceneObject& root, const engine::Value& v)
{
    LeaderboardBird& bird = root.AddComponent<LeaderboardBird>();
    engine::SceneObject& picture = root.CreateChild("picture");
    Picture(picture, v["sprite"].AsString("hub/leaderboard_bird"), 10, 8, Overworld::SORTING_ORDER_BACKGROUND_NPC + 2);
    Animated& anim = Clips(picture, v["animationPrefix"].AsString("leaderboard_bird"), {{"fly", true, ""}});
    // The flight depends on this clip: LeaderboardBird moves the bird just while its current
    // animation is "fly".
    anim.PlayAnimation("fly", true);
    bird.m_Anim = &anim;
    bird.m_FlyDuration = v["flyDuration"].AsFloat(bird.m_FlyDuration);
    bird.m_FlyScale = v["flyScale"].AsFloat(bird.m_FlyScale);
    // The flight's height over its way: pairs of (share of the flight, height in flight scales).
    std::vector<Keyframe> keys;
    for (const engine::Value& key : v["flyCurve"].Items()) keys.push_back({key[0].AsFloat(0.0f), key[1].AsFloat(0.0f)});
    // Without keys the height eases from 0 to 1 over the flight. At a scale of 170 the bird is
    // then 170 units to the right and 170 up when its timer reaches 1.
    bird.m_FlyCurve = keys.empty() ? AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f) : AnimationCurve(std::move(keys));
    // Feathers wait hidden under the bird until its OnStart shows them and lets them go. A count
    // of zero or less makes none.
    for (int i = 0; i < v["feathers"].AsInt(3); ++i) {
        engine::SceneObject& feather = root.CreateChild("feather " + std::to_string(i + 1));
        Picture(feather, v["featherSprite"].AsString("hub/leaderboard_feather"), 3, 3, Overworld::SORTING_ORDER_BACKGROUND_NPC + 3);
        feather.SetActive(false);
        bird.m_BirdFeathers.emplace_back(&feather);
    }
}

// The sign stands left of the cell it is placed at (the room's top row); the zirove waits on it.
void BuildBlackZiroveSign(engine::SceneObject& root, const engine::Value& v)
{
    engine::SceneObject& sign = root.CreateChild("sign");
    // The sign is lowered by 24, half its height of 48, so a picture centred on its object has its
    // top edge at kSignPosition.
    sign.SetLocalPosition(engine::Vec3{NPC_BlackZirove::kSignPosition.x, NPC_BlackZirove::kSignPosition.y - 24.0f, 0.0f});
    Picture(sign, v["signSprite"].AsString("hub/black_zirove_sign"), 48, 48, Overworld::SORTING_ORDER_LEADERBOARD_SIGN);
    // The component sits on a child because the jump moves its own object: the picture and bubble
    // below it travel along, while the sign and the point effect stay with the root. The landing
    // height is therefore measured from the root.
    engine::SceneObject& body = root.CreateChild("black zirove");
    NPC_BlackZirove& zirove = body.AddComponent<NPC_BlackZirove>();
    engine::SceneObject& picture = body.CreateChild("picture");
    picture.SetLocalPosition(engine::Vec3{0.0f, 12.0f, 0.0f});
    Picture(picture, v["sprite"].AsString("hub/black_zirove"), 16, 24, Overworld::SORTING_ORDER_LEADERBOARD_SIGN + 1);
    // Waiting runs on into the jump-off, which has no successor; the landing clip is started by
    // LandAfterIntroAnim and then goes over into breathing.
    zirove.m_Anim = &Clips(picture, v["animationPrefix"].AsString("black_zirove"),
                           {{"breath", false, ""},
                            {"looking", false, "breath"},
                            {"tap", false, ""},
                            {"entrance_wait", false, "entrance_jumpoff"},
                            {"entrance_jumpoff", false, ""},
                            {"entrance_landing", false, "breath"},
                            {"wave_point", false, ""},
                            {"wave_sheath", false, ""}});
    engine::SceneObject& point = root.CreateChild("point effect");
    Picture(point, v["pointSprite"].AsString("hub/black_zirove_point"), 8, 8, Overworld::SORTING_ORDER_LEADERBOARD_SIGN + 2);
    point.SetActive(false);
    zirove.m_PointFx = &point;
    zirove.m_NightmareIntro = DialogueFromData(v, "intro");
    zirove.m_NightmareIntroFirstTime = DialogueFromData(v, "introFirstTime");
    zirove.m_NightmareIntroAllComplete = DialogueFromData(v, "introAllComplete");
    zirove.m_NightmareIntroAllCompleteFirst = DialogueFromData(v, "introAllCompleteFirst");
    zirove.m_NightmareNotAvailable = DialogueFromData(v, "notAvailable");
    // Built under the body and not the root, so the spot where the hero can talk to him comes down
    // with him.
    InfoBubble& bubble = TalkBubble(body, v, 32.0f);
    zirove.m_InfoBubble = &bubble;
    const engine::Handle<NPC_BlackZirove> self(&zirove);
    bubble.m_ActionButtonEvent.Add([self](bool) {
        if (NPC_BlackZirove* z = self.Get()) z->OnInteract();
    });
}

} // namespace

namespace CharactersInstall {

// These names are the keys templates are asked for by, so renaming one means changing the data and
// defaults that mention it.
void RegisterSideCharacterTemplates()
{
    engine::Templates::Register("Leaderboard_NPC", BuildLeaderboardNPC);
    engine::Templates::Register("Leaderboard_bird", BuildLeaderboardBird);
    engine::Templates::Register("Black_zirove_sign", BuildBlackZiroveSign);
}

} // namespace CharactersInstall
