#pragma once
// The node an image run shows for a library name.

#include <string>

#include "engine/nodes/Node.h"

namespace tavrin {

// A sprite of the frame of that name, else of the image file; null when
// there is neither.
engine::Node* createRichTextImage(const std::string& libName);

}  // namespace tavrin
