#pragma once
// Puts the Director on a view that draws nowhere and runs an empty scene,
// so a test can add nodes and step frames without a window.

namespace engine {
class Scene;
}

namespace corvel_test {

// Ends whatever the Director ran before, gives it a view of the size and
// runs a new empty scene through its first frame, which enters the scene.
engine::Scene* runHeadlessScene(float width = 480, float height = 320);

// Ends the scene and releases what the test's frames left to release.
void endHeadlessScene();

}  // namespace corvel_test
