// The driver: one scheduled node and the list of playing clips it walks.
//
// The list holds only playing clips, ordered by their first play (a key
// each clip keeps), so a clip stopped and started again returns to its
// place. Clips leave it when they stop or are destroyed: their entry is
// blanked out and swept after the next walk, so starting, stopping or
// destroying clips from a callback is safe and stopping many clips costs
// no reshuffling. A flat list keeps the walk over thousands of clips fast.

#include "movieclip/playback/JustForTvMovieclipUpdateFrame.h"
#include "events/dispatch/TvBaseEventDispatcher.h"

#include <algorithm>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "movieclip/playback/TvMovieClip.h"

namespace tavrin {

const float TvMovieClip::minInnerTime = 0.016666668f;
bool TvMovieClip::isUpdatingAllFrame = false;

namespace {

struct Entry {
    uint64_t key;
    TvMovieClip* clip;  // not retained: clips leave before they die; null once left
};

struct Driver {
    std::vector<Entry> clips;  // ascending by key
    // Clips that came back during a walk, put in their place after it.
    std::vector<Entry> returning;
    uint64_t nextKey = 0;
    bool blanked = false;
    engine::RefPtr<JustForTvMovieclipUpdateFrame> node;
    engine::RefPtr<engine::Scheduler> scheduler;
};

Driver& driver() {
    static Driver* d = new Driver();  // for the process
    return *d;
}

void sweep() {
    Driver& d = driver();
    if (!d.blanked || TvMovieClip::isUpdatingAllFrame) return;
    d.clips.erase(std::remove_if(d.clips.begin(), d.clips.end(), [](const Entry& e) { return !e.clip; }),
                  d.clips.end());
    d.blanked = false;
}

std::vector<Entry>::iterator entryOf(uint64_t key) {
    auto& clips = driver().clips;
    return std::lower_bound(clips.begin(), clips.end(), key, [](const Entry& e, uint64_t k) { return e.key < k; });
}

}  // namespace

JustForTvMovieclipUpdateFrame* JustForTvMovieclipUpdateFrame::create() {
    auto* node = new JustForTvMovieclipUpdateFrame();
    node->init();
    node->autorelease();
    return node;
}

void JustForTvMovieclipUpdateFrame::update(float dt) { TvMovieClip::upateAllFrame(dt); }

void TvMovieClip::joinDriver() {
    Driver& d = driver();
    if (m_nDriverKey == 0) {
        // A first play: the newest key, at the end.
        m_nDriverKey = ++d.nextKey;
        d.clips.push_back({m_nDriverKey, this});
        return;
    }
    auto it = entryOf(m_nDriverKey);
    if (it != d.clips.end() && it->key == m_nDriverKey) it->clip = this;
    else if (isUpdatingAllFrame) d.returning.push_back({m_nDriverKey, this});
    else d.clips.insert(it, {m_nDriverKey, this});  // swept since it stopped
}

void TvMovieClip::leaveDriver() {
    Driver& d = driver();
    for (Entry& e : d.returning)
        if (e.clip == this) e.clip = nullptr;
    auto it = entryOf(m_nDriverKey);
    if (it == d.clips.end() || it->key != m_nDriverKey) return;
    it->clip = nullptr;
    d.blanked = true;
}

size_t TvMovieClip::playingClipCount() {
    sweep();
    return driver().clips.size();
}

void TvMovieClip::initMovieClipUpdateFrame() {
    Driver& d = driver();
    if (d.node && d.scheduler) d.scheduler->unscheduleUpdate(d.node.get());
    d.node = JustForTvMovieclipUpdateFrame::create();
    d.scheduler = engine::Director::getInstance()->getScheduler();
    if (d.scheduler)
        d.scheduler->scheduleUpdateForTarget(d.node.get(), engine::Scheduler::PRIORITY_MOVIE_CLIP_DRIVER, false);
}

void TvMovieClip::upateAllFrame(float dt) {
    if (isUpdatingAllFrame) return;  // a callback driving the clips again
    Driver& d = driver();
    isUpdatingAllFrame = true;
    float remaining = dt;
    while (remaining > 0) {
        const float step = std::min(remaining, minInnerTime);
        remaining -= step;
        // By index: clips that start during the walk may grow the list.
        for (size_t i = 0; i < d.clips.size(); ++i) {
            if (TvMovieClip* clip = d.clips[i].clip) clip->updateFrame(step);
        }
    }
    isUpdatingAllFrame = false;
    for (const Entry& e : d.returning) {
        if (!e.clip) continue;
        auto it = entryOf(e.key);
        if (it != d.clips.end() && it->key == e.key) it->clip = e.clip;
        else d.clips.insert(it, e);
    }
    d.returning.clear();
    sweep();
}

}  // namespace tavrin
