// N playing movie clips on a 960x640 headless frame (Mesa's surfaceless
// EGL): a 3-layer symbol of 30 frames, two layers tweening a bitmap across
// the timeline and one holding a nested 8-frame clip. Prints, a frame, the
// driver's time (total and a clip), the whole frame's time and the heap
// allocations of the driver and of the frame in steady playback, against
// two baselines measured in the same run:
//   direct   a loop setting the same node properties (rotation, skew,
//            scale, opacity, colour, offset, position, blend, tag) on as
//            many sprites as the clips show: ratio of update times;
//   sprites  as many plain sprites, moved and spun each frame as in
//            bench_sprites: ratio of frame times (goal: at most 2x).
//
//   bench_movieclip_play [--seconds S] [N...]    (N: 100 1000 5000)

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/renderer/GLInfo.h"
#include "engine/renderer/GLViewHeadless.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Image.h"
#include "engine/textures/SpriteFrame.h"
#include "movieclip/elements/TvMovieClipElement.h"
#include "movieclip/info/TvMovieClipInfo.h"
#include "movieclip/playback/TvMovieClip.h"
#include "movieclip/playback/TvSymbolLookup.h"

#include "AllocationCounter.h"

using namespace engine;
using namespace tavrin;

namespace {

using Clock = std::chrono::steady_clock;
// Seconds elapsed since t, as a double. The clock is monotonic, so a change of the system time
// during a run cannot skew a figure.
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Builds a 16x16 gradient in which red grows by 16 a column and blue by 16 a row: pixel 17 is
// column 1, row 1, so both are 16. The largest value is 15 * 16 = 240, which still fits a byte.
RefPtr<Texture2D> makeTexture() {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int i = 0; i < 16 * 16; ++i) {
        px[i * 4] = uint8_t(i % 16 * 16);
        px[i * 4 + 1] = 120;
        px[i * 4 + 2] = uint8_t(i / 16 * 16);
        // With full alpha everywhere, straight and premultiplied colours are the same bytes.
        px[i * 4 + 3] = 255;
    }
    auto image = makeRef<Image>();
    image->initWithRGBA(16, 16, std::move(px), true);
    return RefPtr<Texture2D>(Texture2D::createWithImage(image.get()));
}

// The name goes in twice, as its id in the symbol dictionary and as the plain string. The raw
// pointer travels up through key() and layer() into the symbol that defineSymbols registers.
TvMovieClipBitmapElementInfo* bitmap(const char* frame, Point at, float rotation, float alpha) {
    auto* e = new TvMovieClipBitmapElementInfo();
    e->symbolNameId = idOfName(symbolNameDictionary(), frame);
    e->sourceName = frame;
    e->position = at;
    e->rotation = rotation;
    e->alpha = alpha;
    return e;
}

// tweenTo is the frame index where the motion ends; keys that hold still pass -1.
TvMovieClipKeyFrameInfo* key(int start, int tweenTo, TvMovieClipElementInfo* element) {
    auto* k = new TvMovieClipKeyFrameInfo();
    k->startFrame = start;
    k->motionEndFrameIndex = tweenTo;
    k->elements.push_back(element);
    return k;
}

// Takes the keys by value, so callers can pass a braced list or a named vector, and moves them
// into the layer.
TvMovieClipLayerInfo* layer(int frames, std::vector<TvMovieClipKeyFrameInfo*> keys) {
    auto* l = new TvMovieClipLayerInfo();
    l->frameCount = frames;
    l->keyFrames = std::move(keys);
    return l;
}

// "bench.inner": 8 frames, a bitmap stepping right; "bench.clip": the
// 3-layer symbol.
void defineSymbols() {
    auto* inner = new TvMovieClipSymbolInfo();
    inner->frameCount = 8;
    inner->frameRate = 30;
    std::vector<TvMovieClipKeyFrameInfo*> steps;
    // One key per frame with no tween, so the dot jumps instead of gliding: x is 0, 2, 4 and so on
    // up to 14 at frame 7.
    for (int f = 0; f < 8; ++f) steps.push_back(key(f, -1, bitmap("bench.dot", Point(f * 2.f, 0), 0, 1)));
    inner->layers.push_back(layer(8, steps));
    addSymbolForName("bench.inner", inner);

    auto* clip = new TvMovieClipSymbolInfo();
    clip->frameCount = 30;
    clip->frameRate = 30;
    // Frame 29 is both the end of the first key's motion and the start of the second key, which
    // carries the end values: position (40, 20), rotation 90, alpha 0.5. Change the two 29s
    // together.
    clip->layers.push_back(layer(30, {key(0, 29, bitmap("bench.a", Point(0, 0), 0, 1)),
                                      key(29, -1, bitmap("bench.a", Point(40, 20), 90, 0.5f))}));
    clip->layers.push_back(layer(30, {key(0, 29, bitmap("bench.b", Point(0, 20), 30, 0.8f)),
                                      key(29, -1, bitmap("bench.b", Point(-30, 0), -60, 1))}));
    // The nested clip is referred to by the id of its name. Its single key at frame 0 spans the
    // whole layer without a tween, so only the inner timeline moves.
    auto* nested = new TvMovieClipSymbolElementInfo(kElementMovieClip);
    nested->symbolNameId = idOfName(symbolNameDictionary(), "bench.inner");
    nested->position = Point(10, -10);
    clip->layers.push_back(layer(30, {key(0, -1, nested)}));
    addSymbolForName("bench.clip", clip);
}

// The times and allocations are sums while measure() is stepping and become averages a frame at
// its end. The draw calls and vertices are read once after the last step and are not averaged.
struct Result {
    double driverMs = 0, frameMs = 0;
    double driverAllocs = 0, frameAllocs = 0;
    unsigned drawCalls = 0, vertices = 0;
};

Director* director() { return Director::getInstance(); }

// Gives each run an empty scene. The very first call has no running scene to replace, so it has to
// start the director with one.
RefPtr<Scene> freshScene() {
    RefPtr<Scene> scene(Scene::create());
    if (director()->getRunningScene()) director()->replaceScene(scene.get());
    else director()->runWithScene(scene.get());
    // Draws once so that the switch of scenes happens here and not inside a measured step.
    director()->drawScene();
    return scene;
}

// Runs `update` then a director frame each step; the figures are averages
// of the timed steps.
template <class Update>
Result measure(double seconds, Update update) {
    const float dt = 1.0f / 60;
    // Both spans start at the same point, so the frame figures include the driver's: an update of
    // 2 ms followed by 5 ms of director and GL work counts as 2 and 7.
    auto step = [&](Result& r) {
        const long a0 = allocationCount();
        const auto t0 = Clock::now();
        update(dt);
        const double updateS = since(t0);
        const long a1 = allocationCount();
        director()->stepFrame(dt);
        // Waits until GL has completed the frame; without it the clock would stop while drawing
        // work was still queued.
        glFinish();
        const double frameS = since(t0);
        r.driverMs += updateS * 1000;
        r.frameMs += frameS * 1000;
        r.driverAllocs += a1 - a0;
        r.frameAllocs += allocationCount() - a0;
    };
    // Goes through the same steps as the timed loop, but its figures are thrown away, which keeps
    // first-use costs out of the averages.
    Result warm;
    for (int i = 0; i < 40; ++i) step(warm);  // every frame of the timeline once
    Result r;
    long count = 0;
    const auto start = Clock::now();
    // At least five steps are taken even with a time of 0, so the divisions below never see a
    // count of zero.
    while (since(start) < seconds || count < 5) {
        step(r);
        ++count;
    }
    r.driverMs /= count;
    r.frameMs /= count;
    r.driverAllocs /= count;
    r.frameAllocs /= count;
    // The cast relies on main() having installed a GLViewHeadless as the director's view.
    RenderContext* rc = static_cast<GLViewHeadless*>(director()->getOpenGLView())->getRenderContext();
    r.drawCalls = rc->getLastFrameDrawCalls();
    r.vertices = rc->getFrameVertices();
    return r;
}

Result runClips(int n, double seconds) {
    RefPtr<Scene> scene = freshScene();
    // The fixed seed puts the clips in the same places each time the program runs.
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> u(0, 1);
    for (int i = 0; i < n; ++i) {
        TvMovieClip* clip = TvMovieClip::node("bench.clip");
        clip->setPosition(Point(u(rng) * 920 + 20, u(rng) * 600 + 20));
        // Rates cycle from 20 to 40 frames a second (clip 20 gets 40, clip 21 gets 20 again), so
        // the clips do not all change frame on the same step.
        clip->setSelfInstanceFrameRate(20 + i % 21);
        scene->addChild(clip);
    }
    // Releases what building the scene left in the pool, so that this is not charged to the first
    // steps.
    AutoreleasePool::current().clear();
    // A single static call stands for the whole driver; the clips are not passed to it.
    Result r = measure(seconds, [](float dt) { TvMovieClip::upateAllFrame(dt); });
    scene->removeAllChildren();
    AutoreleasePool::current().clear();
    return r;
}

// The properties an element sets, on 3 sprites a clip.
Result runDirect(int n, double seconds) {
    RefPtr<Scene> scene = freshScene();
    // Built on the first call and kept for later counts. It needs a GL context, so main() must
    // have set up the view by then.
    static RefPtr<Texture2D> texture = makeTexture();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < n * 3; ++i) {
        Sprite* s = Sprite::createWithTexture(texture.get());
        // Spreads the sprites without a random generator: sprite 30 lands at (1110 % 960, 1590 %
        // 640) = (150, 310).
        s->setPosition(Point((i * 37) % 960, (i * 53) % 640));
        scene->addChild(s);
        sprites.push_back(s);
    }
    float t = 0;
    Result r = measure(seconds, [&](float dt) {
        t += dt;
        // A phase that runs from 0 to 1 each second. At t = 1.25 it is 0.25, giving an angle of
        // 22.5, a scale of 1.25, an opacity of 223 and an offset of (10, 5).
        const float f = std::fmod(t, 1.0f);
        for (size_t i = 0; i < sprites.size(); ++i) {
            Sprite* s = sprites[i];
            const float angle = f * 90;
            if (std::fabs(angle) < 1.1920929e-7f) {
                s->setRotation(0);
                s->setRotationX(0);
                s->setRotationY(0);
            } else {
                s->setRotation(angle);
            }
            s->setScaleX(1 + f);
            s->setScaleY(1 + f);
            s->setOpacity(uint8_t(255 - f * 127));
            // The colours, blend mode and tag stay the same from frame to frame; they are set
            // anyway because the cost of the calls is what is compared.
            s->setColor(Color3B(255, 255, 255));
            s->setColorOffset(Color3B(0, 0, 0));
            s->setPosition(Point((i * 37) % 960 + f * 40, (i * 53) % 640 + f * 20));
            s->setBlendMode(0);
            s->setTag(-1);
        }
    });
    scene->removeAllChildren();
    return r;
}

// Plain sprites moved and spun as in bench_sprites, 3 a clip.
Result runSprites(int n, double seconds) {
    RefPtr<Scene> scene = freshScene();
    static RefPtr<Texture2D> texture = makeTexture();
    struct Mover {
        Sprite* sprite;
        // Speeds in pixels a second, from -100 to 100 on each axis, and spin in degrees a second,
        // from -180 to 180.
        float vx, vy, spin;
    };
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<Mover> movers;
    for (int i = 0; i < n * 3; ++i) {
        Sprite* s = Sprite::createWithTexture(texture.get());
        s->setPosition(Point(u(rng) * 960, u(rng) * 640));
        scene->addChild(s);
        movers.push_back({s, (u(rng) - 0.5f) * 200, (u(rng) - 0.5f) * 200, (u(rng) - 0.5f) * 360});
    }
    Result r = measure(seconds, [&](float dt) {
        for (Mover& m : movers) {
            Point p = m.sprite->getPosition() + Point(m.vx * dt, m.vy * dt);
            // Only the velocity is turned; the point past the edge is still used for this frame.
            // From x = 959 at 100 a second the sprite reaches 960.67, then returns to 959 on the
            // next step.
            if (p.x < 0 || p.x > 960) m.vx = -m.vx;
            if (p.y < 0 || p.y > 640) m.vy = -m.vy;
            m.sprite->setPosition(p);
            m.sprite->setRotation(m.sprite->getRotation() + m.spin * dt);
        }
    });
    scene->removeAllChildren();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 2;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        // A trailing --seconds without a value falls through to the number test, reads as 0 and is
        // ignored, as is any other argument that is not a positive number.
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (std::atoi(argv[i]) > 0) counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) counts = {100, 1000, 5000};

    RefPtr<GLViewHeadless> view(GLViewHeadless::create(960, 640, "bench"));
    if (!view) {
        std::fprintf(stderr, "bench_movieclip_play: no headless GL context\n");
        return 1;
    }
    director()->setOpenGLView(view.get());
    director()->setRenderContext(view->getRenderContext());
    director()->setDesignResolutionSize(960, 640, ResolutionPolicy::NO_BORDER);
    // Made only after the view exists, since creating a texture needs its GL context.
    RefPtr<Texture2D> texture = makeTexture();
    // Every bitmap name gets the same texture, so the clips draw the same image as the baselines.
    // The lambda holds a reference to the local texture, which is fine while clips are built only
    // inside main().
    TvMovieClipElement::createBitmapFunc = [&texture](const std::string&) {
        return Sprite::createWithTexture(texture.get());
    };
    defineSymbols();

    GLDriverInfo info = getGLDriverInfo();
    std::printf("renderer: %s | %s\n", info.renderer.c_str(), info.version.c_str());
    std::printf("frame 960x640, %.1f s a run; a clip shows 3 sprites (2 tweened, 1 in a nested clip)\n", seconds);
    for (int n : counts) {
        const Result clips = runClips(n, seconds);
        const Result direct = runDirect(n, seconds);
        const Result sprites = runSprites(n, seconds);
        // The cost a clip is converted from milliseconds: 2 ms for 1000 clips prints as 2 us.
        std::printf("N=%5d clips: driver %.3f ms (%.2f us a clip), frame %.2f ms, allocations a frame: driver %.1f,"
                    " frame %.1f; %u draw calls\n",
                    n, clips.driverMs, clips.driverMs * 1000 / n, clips.frameMs, clips.driverAllocs,
                    clips.frameAllocs, clips.drawCalls);
        std::printf("        direct property loop %.3f ms -> driver / direct %.2fx\n", direct.driverMs,
                    clips.driverMs / direct.driverMs);
        std::printf("        %d plain moving sprites: frame %.2f ms (%u draw calls) -> clip frame / sprite frame"
                    " %.2fx (goal <= 2x)\n",
                    n * 3, sprites.frameMs, sprites.drawCalls, clips.frameMs / sprites.frameMs);
        // Shows each count's figures as soon as they are ready, even when the output goes to a
        // pipe.
        std::fflush(stdout);
    }
    return 0;
}
