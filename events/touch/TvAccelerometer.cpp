/*
 * Passes accelerometer samples on to registered callbacks and keeps readings for callers that
 * poll. TvAccelerometer is a static front that hands out ids and controls listening; one shared
 * delegate holds the callback maps and the readings, and didAccelerate does the work for each
 * sample. Native and script ids come from one counter, so the two maps do not share ids.
 * Registering a callback starts listening if needed, and closing the last one by id stops it.
 */
#include "events/touch/TvAccelerometer.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/touch/TouchDispatcher.h"
#include "host/bridge/TvLuaEngine.h"

namespace tavrin {

TvAcceleration* TvAcceleration::create() {
    auto* a = new TvAcceleration();
    a->autorelease();
    return a;
}

namespace {
engine::RefPtr<TvAcceleration> fresh() { return engine::makeRef<TvAcceleration>(); }

void releasePair(int target, int handler) {
    if (TvLuaEngine* bridge = TvLuaEngine::current()) {
        bridge->unRegisterTvFunctionTarget(target);
        bridge->unRegisterTvFunction(handler);
    }
}
}  // namespace

TvAccelerometerDelegate::TvAccelerometerDelegate() : lastNew(fresh()), current(fresh()), sums(fresh()) {}

TvAccelerometerDelegate::~TvAccelerometerDelegate() {
    for (auto& entry : m_mScript) releasePair(entry.second.target, entry.second.handler);
}

void TvAccelerometerDelegate::addCallback(int id, engine::Ref* target, SEL_TvAccelerationHandler callback) {
    m_mNative[id] = NativeCallback{engine::RefPtr<engine::Ref>(target), callback};
}

void TvAccelerometerDelegate::addCallback(int id, int scriptTarget, int scriptHandler) {
    m_mScript[id] = ScriptCallback{scriptTarget, scriptHandler};
}

bool TvAccelerometerDelegate::delCallback(int id) {
    if (m_mNative.erase(id) > 0) return true;
    auto it = m_mScript.find(id);
    if (it == m_mScript.end()) return false;
    // Copied because erasing the entry invalidates the iterator, and the references are released
    // only after the entry is gone.
    const ScriptCallback pair = it->second;
    m_mScript.erase(it);
    releasePair(pair.target, pair.handler);
    return true;
}

void TvAccelerometerDelegate::resetSums() {
    sums->x = sums->y = sums->z = sums->timestamp = 0;
}

void TvAccelerometerDelegate::didAccelerate(const engine::Acceleration& sample) {
    sums->x += sample.x;
    sums->y += sample.y;
    sums->z += sample.z;
    sums->timestamp += sample.timestamp;
    // With distance 0.5, a sample of 0.2, -0.6, 0.1 passes because of its second axis, while 0.2,
    // 0.3, 0.1 ends here having only entered the sums.
    if (!(std::fabs(sample.x) >= distance || std::fabs(sample.y) >= distance || std::fabs(sample.z) >= distance)) {
        return;
    }
    current->set(sample);
    // Callbacks may close themselves or others: walk copies.
    const auto native = m_mNative;
    for (const auto& entry : native) {
        ((entry.second.target.get())->*(entry.second.callback))(current.get());
    }
    const auto script = m_mScript;
    for (const auto& entry : script) {
        // Closing a script callback gives its references back, so calling it from the copy would
        // use released ids.
        if (m_mScript.find(entry.first) == m_mScript.end()) continue;  // closed meanwhile
        if (TvLuaEngine* bridge = TvLuaEngine::current()) {
            bridge->executeTvAccelerationCallback(entry.second.target, entry.second.handler, current.get());
        }
    }
    // lastNew is replaced only once the flag has been cleared: until then it holds the first
    // sample delivered since, and later ones do not touch it.
    if (!isNew) {
        lastNew->set(sample);
        isNew = true;
    } else {
        engine::log("didAccelerate is not new!!");
    }
}

int TvAccelerometer::s_nLastId = 0;
bool TvAccelerometer::s_bOpened = false;

TvAccelerometerDelegate* TvAccelerometer::delegate() {
    static TvAccelerometerDelegate* shared = new TvAccelerometerDelegate();
    return shared;
}

bool TvAccelerometer::open() {
    if (s_bOpened) return false;
    delegate()->resetSums();
    engine::Accelerometer::getInstance()->addDelegate(delegate());
    s_bOpened = true;
    return true;
}

int TvAccelerometer::open(engine::Ref* target, SEL_TvAccelerationHandler callback) {
    const int id = ++s_nLastId;
    delegate()->addCallback(id, target, callback);
    if (!delegate()->isEmpty()) open();
    return id;
}

int TvAccelerometer::open(int scriptTarget, int scriptHandler) {
    const int id = ++s_nLastId;
    delegate()->addCallback(id, scriptTarget, scriptHandler);
    if (!delegate()->isEmpty()) open();
    return id;
}

// Callbacks stay registered, so a later open() delivers to them again, with the sums starting from
// zero.
void TvAccelerometer::close() {
    if (!s_bOpened) return;
    engine::Accelerometer::getInstance()->removeDelegate(delegate());
    s_bOpened = false;
}

void TvAccelerometer::close(int id) {
    delegate()->delCallback(id);
    if (delegate()->isEmpty()) close();
}

void TvAccelerometer::setDistance(double distance) { delegate()->distance = distance; }
double TvAccelerometer::getDistance() { return delegate()->distance; }
// Returns the delegate's own object, which later samples overwrite; getTvAcceleration gives a copy
// instead.
TvAcceleration* TvAccelerometer::getCurrentTvAcceleration() { return delegate()->current.get(); }
TvAcceleration* TvAccelerometer::getAllTvAcceleration() { return delegate()->sums.get(); }

TvAcceleration* TvAccelerometer::getTvAcceleration(bool consume) {
    TvAcceleration* copy = TvAcceleration::create();
    const TvAcceleration* last = delegate()->lastNew.get();
    copy->x = last->x;
    copy->y = last->y;
    copy->z = last->z;
    copy->timestamp = last->timestamp;
    if (consume) setIsNew();
    return copy;
}

// Clears the flag, despite the name, so that the next delivered sample is stored in lastNew.
void TvAccelerometer::setIsNew() { delegate()->isNew = false; }
bool TvAccelerometer::getIsNew() { return delegate()->isNew; }
bool TvAccelerometer::getIsOpened() { return s_bOpened; }

}  // namespace tavrin
