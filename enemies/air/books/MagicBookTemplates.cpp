// The magic book templates: "MagicBook" (the plain snaptrap the rooms place), one snaptrap per
// special edition and "MagicBookFalling"; values from data/templates/<name>.json, clips from
// data/animations/magic_books.json.
#include <string>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/books/MagicBookFalling.hpp"
#include "enemies/air/books/MagicBookParts.hpp"
#include "enemies/air/books/MagicBookSnaptrap.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/anim/Animated.hpp"

namespace {
struct Edition {
    std::string_view name;
    MagicBook::EDITION edition;
};
constexpr Edition kEditions[] = {{"MagicBook", MagicBook::EDITION::NORMAL},
                                 {"MagicBookSnaptrap_death", MagicBook::EDITION::BOOK_OF_DEATH},
                                 {"MagicBookSnaptrap_treasure", MagicBook::EDITION::BOOK_OF_TREASURE},
                                 {"MagicBookSnaptrap_cheese", MagicBook::EDITION::BOOK_OF_CHEESE},
                                 {"MagicBookSnaptrap_fire", MagicBook::EDITION::BOOK_OF_FIRE}};

Destructible& Hittable(engine::SceneObject& object, bool boppable)
{
    Destructible& hittable = object.AddComponent<Destructible>();
    hittable.m_Boppable = boppable;
    hittable.m_BrokenByVazoviOnly = false;
    return hittable;
}

std::vector<engine::SpritePtr> Frames(const std::string& clip)
{
    Animated scratch;
    return scratch.AddAnimationFromLibrary(clip).sprites;
}

void BuildSnaptrap(engine::SceneObject& root, const engine::Value& v, const Edition& kind)
{
    MagicBookSnaptrap& book = root.AddComponent<MagicBookSnaptrap>();
    MagicBookParts::Build(root, book, v, "magic book", {"idle", "snap", "snap 2", "open", "open with pile", "die"});
    MagicBookParts::BindReset(root, book);
    book.edition = kind.edition;
    if (v["bookOfDeathSkeletonPrefab"].IsString()) book.bookOfDeathSkeletonPrefab = v["bookOfDeathSkeletonPrefab"].AsString();
    if (v["bookOfFireGlubbPrefab"].IsString()) book.bookOfFireGlubbPrefab = v["bookOfFireGlubbPrefab"].AsString();
    book.sprites_idle_B = Frames("magic book idle B");
    book.sprites_idle_C = Frames("magic book idle C");
    book.sprites_snap_B = Frames("magic book snap B");
    book.sprites_snap_C = Frames("magic book snap C");

    // The shovel digs into the book like dirt: each dig-down reaches the book as a hit.
    book.book->SetTag("destructible");
    Destructible& hittable = Hittable(*book.book, false);
    hittable.m_DirtBehaviour = true;
    // The book stays solid under the digs: the hero keeps standing on it for the next one.
    hittable.m_KeepsDiggerOnTop = true;
    hittable.m_OnHitEvent.Add([&book](const Destructible::HitData& data) {
        book.StartHitEffect();
        book.OnPlayerHit(data);
    });
    Destructible& bop = Hittable(book.boppableCollider->GetObject(), true);
    OpenMagicBookOnBop& opener = book.boppableCollider->GetObject().AddComponent<OpenMagicBookOnBop>();
    opener.magicBook = &book;
    bop.m_OnHitEvent.Add([&opener](const Destructible::HitData& data) { opener.OnPlayerHit(data); });

    engine::SceneObject& particles = book.book->CreateChild("pile particles");
    particles.AddComponent<engine::SpriteRenderer>();
    Animated& particleAnim = particles.AddComponent<Animated>();
    particleAnim.AddAnimationFromLibrary("book pile particles idle").name = "idle";
    book.snapShutWithPagePileParticles = &particleAnim;
    particles.SetActive(false);

    if (kind.edition == MagicBook::EDITION::BOOK_OF_DEATH || kind.edition == MagicBook::EDITION::BOOK_OF_CHEESE ||
        kind.edition == MagicBook::EDITION::BOOK_OF_FIRE) {
        engine::SceneObject& summonObject = root.CreateChild("book summon");
        summonObject.AddComponent<engine::SpriteRenderer>();
        BookSummon& summon = summonObject.AddComponent<BookSummon>();
        summon.anim = &summonObject.AddComponent<Animated>();
        summon.anim->AddAnimationFromLibrary("book summon").name = "summon";
        book.bookSummon = &summonObject;
        summonObject.SetActive(false);
    }
    if (kind.edition == MagicBook::EDITION::BOOK_OF_CHEESE) {
        engine::SceneObject& tail = book.book->CreateChild("cheese tail");
        auto& tailSprite = tail.AddComponent<engine::SpriteRenderer>();
        tailSprite.SetSprite(Frames("magic book cheese tail").front());
        book.bookOfCheeseTail = &tailSprite;
    }
    if (kind.edition == MagicBook::EDITION::BOOK_OF_FIRE) {
        engine::SceneObject& flames = book.book->CreateChild("fire particles");
        flames.AddComponent<engine::SpriteRenderer>();
        Animated& flameAnim = flames.AddComponent<Animated>();
        flameAnim.AddAnimationFromLibrary("magic book flames").name = "idle";
        book.bookOfFireParticles = &flameAnim;
        flames.SetActive(false);
    }
}

void BuildFalling(engine::SceneObject& root, const engine::Value& v)
{
    MagicBookFalling& book = root.AddComponent<MagicBookFalling>();
    MagicBookParts::Build(root, book, v, "falling book", {"idle", "appear", "snap", "snap open", "return", "die"});
    MagicBookParts::BindReset(root, book);
    engine::SceneObject& falling = book.book->CreateChild("falling collider");
    falling.SetTag("kill enemies");
    auto& box = falling.AddComponent<engine::BoxCollider>();
    box.SetSize({24.0f, 12.0f});
    box.SetOffset({0.0f, 2.0f});
    box.SetTrigger(true);
    box.SetEnabled(false);
    book.fallingBookCollider = &box;
    Destructible& bop = Hittable(*book.book, true);
    bop.m_OnHitEvent.Add([&book](const Destructible::HitData& data) { book.OnPlayerHit(data); });
}
} // namespace

void MagicBookSnaptrap::RegisterTemplates()
{
    for (const Edition& kind : kEditions) {
        engine::Templates::Register(std::string(kind.name),
                                    [&kind](engine::SceneObject& root, const engine::Value& v) { BuildSnaptrap(root, v, kind); });
    }
}

void MagicBookFalling::RegisterTemplate()
{
    engine::Templates::Register("MagicBookFalling", [](engine::SceneObject& root, const engine::Value& v) { BuildFalling(root, v); });
}
