// The magic book templates: "MagicBook" (the plain snaptrap the rooms place), one snaptrap per
// special edition and "MagicBookFalling"; values from data/templates/<name>.json, clips from
// data/animations/magic_books.json.
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/books/MagicBookFalling.hpp"
#include "enemies/air/books/MagicBookParts.hpp"
#include "enemies/air/books/MagicBookSnaptrap.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/EnemyTemplateParts.hpp"
#include "foundation/anim/Animated.hpp"

namespace {
// Pairs a template name with its edition. The name also picks the picture set in WearKindPictures,
// so renaming an entry changes both the registered template and the pictures it asks for.
struct Edition {
    std::string_view name;
    MagicBook::EDITION edition;
};
// Static storage matters here: the builders registered below keep references to these elements and
// run long after RegisterTemplates has returned.
constexpr Edition kEditions[] = {{"MagicBook", MagicBook::EDITION::NORMAL},
                                 {"MagicBookSnaptrap_death", MagicBook::EDITION::BOOK_OF_DEATH},
                                 {"MagicBookSnaptrap_treasure", MagicBook::EDITION::BOOK_OF_TREASURE},
                                 {"MagicBookSnaptrap_cheese", MagicBook::EDITION::BOOK_OF_CHEESE},
                                 {"MagicBookSnaptrap_fire", MagicBook::EDITION::BOOK_OF_FIRE}};

// Adds the Destructible through which hero hits arrive and lifts its Vazovi-only restriction. The
// caller decides about bops: the snaptrap's body refuses them and leaves them to a separate
// target, while the falling book takes them itself.
Destructible& Hittable(engine::SceneObject& object, bool boppable)
{
    Destructible& hittable = object.AddComponent<Destructible>();
    hittable.m_Boppable = boppable;
    hittable.m_BrokenByVazoviOnly = false;
    return hittable;
}

// A clip's frames; an edition other than the plain book's takes its own pictures where it has them.
std::vector<engine::SpritePtr> Frames(const std::string& clip, const Edition* kind = nullptr)
{
    // Scratch exists only to load the clip. The frames are returned by value, so they outlive it,
    // and they are read after the picture swap because record refers into scratch.
    Animated scratch;
    Animated::ANIMATION& record = scratch.AddAnimationFromLibrary(clip);
    if (kind && kind->edition != MagicBook::EDITION::NORMAL) EnemyTemplateParts::WearKindPictures(scratch, kind->name, {{clip, clip}});
    return record.sprites;
}

// Builds one snaptrap in the edition given by kind. MagicBookParts::Build has to come first,
// because the later steps dereference book.anim, book.book and book.boppableCollider without
// checking them.
void BuildSnaptrap(engine::SceneObject& root, const engine::Value& v, const Edition& kind)
{
    MagicBookSnaptrap& book = root.AddComponent<MagicBookSnaptrap>();
    MagicBookParts::Build(root, book, v, "magic book", {"idle", "snap", "snap 2", "open", "open with pile", "die"});
    MagicBookParts::BindReset(root, book);
    // The editions play the plain book's clips in pictures of their own.
    if (kind.edition != MagicBook::EDITION::NORMAL) {
        // Cutting this prefix off a library name leaves the clip's short name: "magic book snap 2"
        // loses 11 characters and becomes "snap 2", matching the names given to
        // MagicBookParts::Build above.
        constexpr std::string_view kLook = "magic book ";
        // Static because the short names are views into these strings. For the same reason the
        // loop below takes each string by reference; a view into a loop copy would dangle.
        static const std::string kLibrary[] = {"magic book idle", "magic book snap", "magic book snap 2",
                                               "magic book open", "magic book open with pile", "magic book die"};
        std::vector<EnemyTemplateParts::Clip> clips;
        for (const std::string& library : kLibrary) clips.push_back({library, std::string_view(library).substr(kLook.size())});
        EnemyTemplateParts::WearKindPictures(*book.anim, kind.name, clips);
    }
    book.edition = kind.edition;
    // A value that is absent or not a string leaves the class default in place, such as
    // "Skeleton".
    if (v["bookOfDeathSkeletonPrefab"].IsString()) book.bookOfDeathSkeletonPrefab = v["bookOfDeathSkeletonPrefab"].AsString();
    if (v["bookOfFireGlubbPrefab"].IsString()) book.bookOfFireGlubbPrefab = v["bookOfFireGlubbPrefab"].AsString();
    // The worn looks are loaded as bare frame lists and are not added to book.anim as clips of
    // their own.
    book.sprites_idle_B = Frames("magic book idle B", &kind);
    book.sprites_idle_C = Frames("magic book idle C", &kind);
    book.sprites_snap_B = Frames("magic book snap B", &kind);
    book.sprites_snap_C = Frames("magic book snap C", &kind);

    // The shovel digs into the book like dirt: each dig-down reaches the book as a hit.
    book.book->SetTag("destructible");
    // The body takes digs but not bops. Bops land on the boppable collider's object, which gets
    // its own Destructible below.
    Destructible& hittable = Hittable(*book.book, false);
    hittable.m_DirtBehaviour = true;
    // The book stays solid under the digs: the hero keeps standing on it for the next one.
    hittable.m_KeepsDiggerOnTop = true;
    // The hit effect starts on every hit, whatever OnPlayerHit then makes of it.
    hittable.m_OnHitEvent.Add([&book](const Destructible::HitData& data) {
        book.StartHitEffect();
        book.OnPlayerHit(data);
    });
    Destructible& bop = Hittable(book.boppableCollider->GetObject(), true);
    OpenMagicBookOnBop& opener = book.boppableCollider->GetObject().AddComponent<OpenMagicBookOnBop>();
    // The opener reaches the book through a handle, while the listener below captures the opener
    // by reference; that works because the opener sits on the same object as the Destructible that
    // owns the event.
    opener.magicBook = &book;
    bop.m_OnHitEvent.Add([&opener](const Destructible::HitData& data) { opener.OnPlayerHit(data); });

    engine::SceneObject& particles = book.book->CreateChild("pile particles");
    particles.AddComponent<engine::SpriteRenderer>();
    Animated& particleAnim = particles.AddComponent<Animated>();
    // Renaming the library record lets the clip be played under the short name "idle".
    particleAnim.AddAnimationFromLibrary("book pile particles idle").name = "idle";
    book.snapShutWithPagePileParticles = &particleAnim;
    // The particles start hidden; the book keeps their Animated so that it can switch them on
    // later.
    particles.SetActive(false);

    // The plain and treasure books get no summon object, so code that reads book.bookSummon has to
    // allow for editions without one.
    if (kind.edition == MagicBook::EDITION::BOOK_OF_DEATH || kind.edition == MagicBook::EDITION::BOOK_OF_CHEESE ||
        kind.edition == MagicBook::EDITION::BOOK_OF_FIRE) {
        engine::SceneObject& summonObject = root.CreateChild("book summon");
        summonObject.AddComponent<engine::SpriteRenderer>();
        BookSummon& summon = summonObject.AddComponent<BookSummon>();
        // Only the animation is wired here. The summon's link back to its book stays empty until
        // it is set, which is why BookSummon has an Init taking the book.
        summon.anim = &summonObject.AddComponent<Animated>();
        summon.anim->AddAnimationFromLibrary("book summon").name = "summon";
        book.bookSummon = &summonObject;
        summonObject.SetActive(false);
    }
    if (kind.edition == MagicBook::EDITION::BOOK_OF_CHEESE) {
        engine::SceneObject& tail = book.book->CreateChild("cheese tail");
        auto& tailSprite = tail.AddComponent<engine::SpriteRenderer>();
        // Taking front() relies on the clip having at least one frame. The tail is a still
        // picture, so it needs no Animated.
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

// Builds the falling book, whose body is itself the bop target, so it needs neither an opener nor
// dirt behaviour.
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
    // The trigger tagged "kill enemies" starts disabled, so a freshly built book has no effect
    // through it until the book enables it by way of fallingBookCollider.
    box.SetEnabled(false);
    book.fallingBookCollider = &box;
    Destructible& bop = Hittable(*book.book, true);
    bop.m_OnHitEvent.Add([&book](const Destructible::HitData& data) { book.OnPlayerHit(data); });
}
} // namespace

void MagicBookSnaptrap::RegisterTemplates()
{
    for (const Edition& kind : kEditions) {
        // The lambda captures kind by reference, which holds only because the loop variable refers
        // to the static table; looping by value would leave every builder with a dangling
        // reference.
        engine::Templates::Register(std::string(kind.name),
                                    [&kind](engine::SceneObject& root, const engine::Value& v) { BuildSnaptrap(root, v, kind); });
    }
}

void MagicBookFalling::RegisterTemplate()
{
    engine::Templates::Register("MagicBookFalling", [](engine::SceneObject& root, const engine::Value& v) { BuildFalling(root, v); });
}
