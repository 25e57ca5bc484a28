#pragma once
// The parts every book template shares: the body with its solid top and platform movement, the
// sprite with its tint material and shake, the teeth and bop colliders, the page pile, the cheese
// tail or fire flames of the special editions and the remains thrown at death.
#include <string_view>

#include "engine/core/Value.hpp"
#include "enemies/air/books/MagicBook.hpp"

namespace MagicBookParts {
// Fills book's parts under root; look names the clips ("<look> idle", ...). The clips list names
// the book's animations in the order they are added.
void Build(engine::SceneObject& root, MagicBook& book, const engine::Value& v, std::string_view look,
           std::initializer_list<std::string_view> clips);
// Binds the object's reset, deactivation and reactivation to the book.
void BindReset(engine::SceneObject& root, MagicBook& book);
} // namespace MagicBookParts
