// N animated, rotating, textured sprites on a 960×640 headless frame
// (Mesa's surfaceless EGL, llvmpipe when there is no GPU). Prints frames
// per second for N = 1,000, 5,000 and 20,000.
//
//   bench_sprites [--no-batch] [--seconds S] [N...]
//
// Each sprite spins and moves every frame and steps through the four
// frames of a sheet every few frames; the frame is finished (glFinish)
// before the clock is read, so GL work is counted. Each line also splits
// the frame into moving the sprites, the director's frame (scheduler,
// visit, vertex submission) and the wait for GL to finish, and gives the
// CPU time of all threads a frame (llvmpipe rasterises on CPU threads).

#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/renderer/GLInfo.h"
#include "engine/renderer/GLViewHeadless.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Image.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/TextureCache.h"

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

using namespace engine;

namespace {

// A 64×16 sheet of four 16×16 frames, each a disc of another colour.
RefPtr<Texture2D> makeSheet() {
    std::vector<uint8_t> px(64 * 16 * 4);
    const uint8_t colours[4][3] = {{255, 80, 80}, {80, 255, 80}, {80, 80, 255}, {255, 255, 80}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) {
            int f = x / 16;
            float dx = (x % 16) - 7.5f, dy = y - 7.5f;
            bool in = dx * dx + dy * dy < 56;
            uint8_t* p = &px[(y * 64 + x) * 4];
            p[0] = colours[f][0];
            p[1] = colours[f][1];
            p[2] = colours[f][2];
            p[3] = in ? 255 : (x % 16 < 4 ? 128 : 0);
        }
    auto image = makeRef<Image>();
    image->initWithRGBA(64, 16, std::move(px), true);
    image->premultiplyAlpha();
    return RefPtr<Texture2D>(Texture2D::createWithImage(image.get()));
}

struct Mover {
    Sprite* sprite;
    float vx, vy, spin;
    int frame;
};

struct Figures {
    double fps = 0;
    double updateMs = 0;  // moving the sprites, a frame
    double sceneMs = 0;   // director frame: scheduler, visit, vertex submission
    double finishMs = 0;  // waiting for GL to finish the frame
    double cpuMs = 0;     // CPU time of all threads (the rasteriser's too), a frame
    unsigned drawCalls = 0;
};

// CPU time of the process, all threads: steadier than the wall clock on a
// busy machine.
double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

Figures run(int n, double seconds, bool batching) {
    Director* director = Director::getInstance();
    RefPtr<Scene> scene(Scene::create());
    if (director->getRunningScene()) director->replaceScene(scene.get());
    else director->runWithScene(scene.get());
    director->drawScene();  // makes the scene the running one
    static RefPtr<Texture2D> sheet = makeSheet();
    std::vector<RefPtr<SpriteFrame>> frames;
    for (int f = 0; f < 4; ++f) frames.emplace_back(SpriteFrame::create(sheet.get(), Rect(f * 16.f, 0, 16, 16)));
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<Mover> movers;
    movers.reserve(n);
    for (int i = 0; i < n; ++i) {
        Sprite* s = Sprite::createWithSpriteFrame(frames[i % 4].get());
        s->setPosition(Point(u(rng) * 960, u(rng) * 640));
        s->setScale(0.75f + u(rng));
        scene->addChild(s);
        movers.push_back({s, (u(rng) - 0.5f) * 200, (u(rng) - 0.5f) * 200, (u(rng) - 0.5f) * 360, i % 4});
    }
    static_cast<GLViewHeadless*>(director->getOpenGLView())->getRenderContext()->setBatchingEnabled(batching);

    const float dt = 1.0f / 60;
    using Clock = std::chrono::steady_clock;
    double updateS = 0, sceneS = 0, finishS = 0;
    auto step = [&](long frameNo) {
        auto t0 = Clock::now();
        for (Mover& m : movers) {
            Point p = m.sprite->getPosition() + Point(m.vx * dt, m.vy * dt);
            if (p.x < 0 || p.x > 960) m.vx = -m.vx;
            if (p.y < 0 || p.y > 640) m.vy = -m.vy;
            m.sprite->setPosition(p);
            m.sprite->setRotation(m.sprite->getRotation() + m.spin * dt);
            if (frameNo % 6 == 0) {
                m.frame = (m.frame + 1) % 4;
                m.sprite->setDisplayFrame(frames[m.frame].get());
            }
        }
        auto t1 = Clock::now();
        director->stepFrame(dt);
        auto t2 = Clock::now();
        glFinish();
        auto t3 = Clock::now();
        updateS += std::chrono::duration<double>(t1 - t0).count();
        sceneS += std::chrono::duration<double>(t2 - t1).count();
        finishS += std::chrono::duration<double>(t3 - t2).count();
    };
    for (int i = 0; i < 10; ++i) step(i);  // warm-up
    updateS = sceneS = finishS = 0;
    const double cpuStart = processCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    long count = 0;
    double elapsed = 0;
    while (elapsed < seconds || count < 5) {
        step(count);
        ++count;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Figures f;
    f.fps = count / elapsed;
    f.updateMs = updateS * 1000 / count;
    f.sceneMs = sceneS * 1000 / count;
    f.finishMs = finishS * 1000 / count;
    f.cpuMs = (processCpuSeconds() - cpuStart) * 1000 / count;
    f.drawCalls = static_cast<GLViewHeadless*>(director->getOpenGLView())->getRenderContext()->getLastFrameDrawCalls();
    scene->removeAllChildren();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    bool batching = true;
    double seconds = 3;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--no-batch")) batching = false;
        else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (std::atoi(argv[i]) > 0) counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) counts = {1000, 5000, 20000};

    RefPtr<GLViewHeadless> view(GLViewHeadless::create(960, 640, "bench"));
    if (!view) {
        std::fprintf(stderr, "bench_sprites: no headless GL context\n");
        return 1;
    }
    Director* director = Director::getInstance();
    director->setOpenGLView(view.get());
    director->setRenderContext(view->getRenderContext());
    director->setDesignResolutionSize(960, 640, ResolutionPolicy::NO_BORDER);
    GLDriverInfo info = getGLDriverInfo();
    std::printf("renderer: %s | %s\n", info.renderer.c_str(), info.version.c_str());
    std::printf("frame 960x640, batching %s, %.1f s a run\n", batching ? "on" : "off", seconds);
    for (int n : counts) {
        Figures f = run(n, seconds, batching);
        std::printf("N=%6d  %8.1f fps  (%u draw calls a frame; ms a frame: update %.2f, scene %.2f, GL finish %.2f;"
                    " CPU %.2f)\n",
                    n, f.fps, f.drawCalls, f.updateMs, f.sceneMs, f.finishMs, f.cpuMs);
        std::fflush(stdout);
    }
    return 0;
}
