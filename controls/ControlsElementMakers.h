#pragma once
// What the controls make for movie clips: the nodes of text, number and
// input text elements, buttons for button symbols and by name, and the
// node kinds of the typed child look-ups. The composition root installs
// them at start-up (movie clips cannot name these classes themselves).

namespace tavrin {

void installControlsElementMakers();

}  // namespace tavrin
