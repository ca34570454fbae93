#pragma once
// What is shown for a bitmap that cannot be found.

namespace engine {
class Sprite;
}

namespace tavrin {

constexpr const char* kPlaceholderImage = "static/WhenCannotFindShowThis.png";

// A sprite of the placeholder image, or an empty sprite when that image is
// missing too. Autoreleased, never null.
engine::Sprite* createPlaceholderSprite();

}  // namespace tavrin
