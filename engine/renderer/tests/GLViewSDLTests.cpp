// The window backend under a real X server: Xvfb, started here on a free
// display number and stopped at the end.

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/renderer/sdl/GLViewSDL.h"
#include "engine/sprites/LayerColor.h"
#include "engine/text/TextEntryDialog.h"
#include "engine/text/TextField.h"
#include "engine/textures/Image.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

using namespace engine;

namespace {

// One Xvfb for the test program.
class XServer : public ::testing::Environment {
public:
    // Starts Xvfb in a child process and learns its display number through a pipe whose write end
    // the child inherits. Blocks until the server has written the number or has exited, so the
    // tests find a server that accepts connections.
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        m_pid = fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives a crashed test
            close(fds[0]);
            // The descriptor stays valid across the exec because pipe() sets no close-on-exec
            // flag.
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp", "-noreset",
                   (char*)nullptr);
            // Reached only when the exec failed. _exit() skips the exit handlers and buffered
            // output inherited from the test program; the parent then reads end of file and gets
            // an empty number.
            _exit(127);
        }
        // The parent drops its copy of the write end; otherwise a child that died would leave the
        // read below waiting for ever.
        close(fds[1]);
        // Xvfb writes the display number, then a line feed in a second
        // write, once it accepts connections; closing the pipe before the
        // line feed arrives makes it exit.
        std::string number;
        char c;
        while (number.size() < 16 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        std::string display = ":" + number;
        // Both variables have to be in place before SDL initialises video; the environment runs
        // before the first test creates a window.
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    void TearDown() override {
        // SDL stays initialised: quitting unloads the GL driver, whose
        // allocations the leak checker could then no longer attribute.
        if (m_pid > 0) {
            // The guard matters: with m_pid still −1, kill() would signal every process it may
            // reach. Waiting afterwards reaps the child.
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
};
const auto* const kXServer = ::testing::AddGlobalTestEnvironment(new XServer);

// Turns each touch of a batch into one line, such as "began 0 10,45" for phase, id and location in
// points, so a test can compare the whole sequence at once.
struct TouchRecorder : StandardTouchDelegate {
    std::vector<std::string> seen;
    void onTouchesBegan(const std::vector<Touch*>& t, TouchEvent*) override { record("began", t); }
    void onTouchesMoved(const std::vector<Touch*>& t, TouchEvent*) override { record("moved", t); }
    void onTouchesEnded(const std::vector<Touch*>& t, TouchEvent*) override { record("ended", t); }
    void record(const char* what, const std::vector<Touch*>& touches) {
        for (Touch* t : touches) {
            char line[64];
            Point p = t->getLocation();
            std::snprintf(line, sizeof line, "%s %d %g,%g", what, t->getId(), p.x, p.y);
            seen.push_back(line);
        }
    }
};

// SDL copies the event into its queue, so a local is enough. A failed assertion only leaves this
// helper; the calling test goes on.
void push(const SDL_Event& e) {
    SDL_Event copy = e;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}
// Motion and button events keep their coordinates in different members of the event union, so the
// position goes into the one that matches the type.
void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    push(e);
}
void pushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    push(e);
}
void pushKey(SDL_Keycode key, Uint32 type = SDL_KEYDOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    push(e);
}

class GLViewSDLTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = GLViewSDL::create("corvel test", 160, 120);
        ASSERT_TRUE(view) << "no GLES 2.0 window under Xvfb";
        Director* d = Director::getInstance();
        d->setOpenGLView(view.get());
        d->setRenderContext(view->getRenderContext());
        d->setDesignResolutionSize(80, 60, ResolutionPolicy::NO_BORDER);  // a point is 2×2 pixels
        scene = Scene::create();
        d->runWithScene(scene.get());
    }
    // The director lets go of both pointers first, since the render context is a member of the
    // view and dies with it. Clearing the pool last releases the autoreleased objects the test
    // left behind.
    void TearDown() override {
        Director* d = Director::getInstance();
        d->setRenderContext(nullptr);
        d->setOpenGLView(nullptr);
        scene = nullptr;
        view = nullptr;
        AutoreleasePool::current().clear();
    }
    RefPtr<GLViewSDL> view;
    RefPtr<Scene> scene;
};

}  // namespace

TEST_F(GLViewSDLTest, DrawsTheSceneAndCapturesTheFrameBeforeTheSwap) {
    ASSERT_TRUE(view->isOpenGLReady());
    EXPECT_EQ(view->getFrameSize(), Size(160, 120));
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 40, 30));
    std::string path = std::string(CORVEL_BINARY_DIR) + "/sdl_shot_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(view->saveScreenshot(path));
    auto shot = makeRef<Image>();
    ASSERT_TRUE(shot->initWithFile(path));
    unlink(path.c_str());
    ASSERT_EQ(shot->getWidth(), 160);
    ASSERT_EQ(shot->getHeight(), 120);
    auto at = [&](int x, int yFromTop) {
        // Rows run from the top with four bytes per pixel. Alpha is replaced by 255, so only the
        // colour is compared.
        const uint8_t* p = shot->getData() + ((size_t)yFromTop * 160 + x) * 4;
        return Color4B(p[0], p[1], p[2], 255);
    };
    // The layer covers the bottom-left 80×60 pixels.
    EXPECT_EQ(at(2, 117), Color4B(255, 0, 0, 255));
    // The layer starts at row 60 from the top and ends at column 80: (78, 62) is just inside, (82,
    // 62) just right of it and (2, 56) just above.
    EXPECT_EQ(at(78, 62), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(82, 62), Color4B(0, 0, 0, 255));
    EXPECT_EQ(at(2, 56), Color4B(0, 0, 0, 255));
}

TEST_F(GLViewSDLTest, MouseIsTouchZeroAndCtrlAddsTheMirroredTouch) {
    TouchRecorder rec;
    TouchDispatcher::getInstance()->addStandardDelegate(&rec, 0);
    pushMouse(SDL_MOUSEBUTTONDOWN, 20, 30);
    pushMouse(SDL_MOUSEMOTION, 40, 30);
    pushKey(SDLK_LCTRL);  // second finger joins, mirrored through the centre
    pushKey(SDLK_LCTRL, SDL_KEYUP);
    pushMouse(SDL_MOUSEBUTTONUP, 40, 30);
    // One poll handles all five queued events in order. The mirror of pixel (40, 30) in the
    // 160×120 window is (120, 90), which gives the point (60, 15).
    EXPECT_TRUE(view->pollEvents());
    TouchDispatcher::getInstance()->removeDelegate(&rec);
    // Pixels (x, y from the top) are points (x / 2, 60 − y / 2).
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"began 0 10,45", "moved 0 20,45", "began 1 60,15",
                                                  "ended 1 60,15", "ended 0 20,45"}));
}

TEST_F(GLViewSDLTest, KeysGoToTheAttachedFieldAndTheDialogTakesThemWhileOpen) {
    RefPtr<TextField> field(TextField::create("", "Arial", 14));
    ASSERT_TRUE(field && field->attachWithIME());
    pushText("hi");
    pushKey(SDLK_BACKSPACE);
    pushText("o");
    view->pollEvents();
    EXPECT_EQ(field->getString(), "ho");

    view->installTextEntryDialog();
    std::vector<std::string> answers;
    ASSERT_TRUE(showTextEntryDialog("Name", "", 6, 4, 1, 0, [&](const std::string& t) { answers.push_back(t); }));
    pushText("abc");
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_RETURN);
    view->pollEvents();
    EXPECT_EQ(answers, std::vector<std::string>{"ab"});
    EXPECT_EQ(field->getString(), "ho");  // the dialog had the keys

    ASSERT_TRUE(showTextEntryDialog("Name", "kept", 6, 4, 1, 0, [&](const std::string& t) { answers.push_back(t); }));
    pushText("xyz");
    pushKey(SDLK_ESCAPE);  // cancel: the original text comes back
    view->pollEvents();
    // The callback runs on cancel too, with the text passed at opening and not the typed "xyz".
    EXPECT_EQ(answers.back(), "kept");
    field->detachWithIME();
}
