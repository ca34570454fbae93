#pragma once
// Accelerometer samples for native and script callbacks, with a distance
// threshold: only samples with some axis at or beyond it are delivered;
// every sample enters the running sums.

#include <functional>
#include <map>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/touch/TouchDelegates.h"

namespace tavrin {

class TvAcceleration : public engine::Ref {
public:
    static TvAcceleration* create();  // autoreleased
    TvAcceleration() = default;
    CORVEL_SCRIPT_OBJECT("TvAcceleration", engine::Ref);
    void set(const engine::Acceleration& s) {
        x = s.x;
        y = s.y;
        z = s.z;
        timestamp = s.timestamp;
    }
    double x = 0, y = 0, z = 0, timestamp = 0;
};

using SEL_TvAccelerationHandler = void (engine::Ref::*)(TvAcceleration*);

class TvAccelerometerDelegate : public engine::AccelerometerDelegate {
public:
    TvAccelerometerDelegate();
    ~TvAccelerometerDelegate() override;

    void addCallback(int id, engine::Ref* target, SEL_TvAccelerationHandler callback);
    void addCallback(int id, int scriptTarget, int scriptHandler);
    // Releases the callback (native first, else script). False if unknown.
    bool delCallback(int id);
    bool isEmpty() const { return m_mNative.empty() && m_mScript.empty(); }
    void didAccelerate(const engine::Acceleration& sample) override;

    void resetSums();
    double distance = 0;
    bool isNew = false;
    engine::RefPtr<TvAcceleration> lastNew, current, sums;

private:
    struct NativeCallback {
        engine::RefPtr<engine::Ref> target;  // counted
        SEL_TvAccelerationHandler callback;
    };
    struct ScriptCallback {
        int target;
        int handler;
    };
    std::map<int, NativeCallback> m_mNative;
    std::map<int, ScriptCallback> m_mScript;
};

class TvAccelerometer {
public:
    CORVEL_SCRIPT_CLASS("TvAccelerometer");
    // Starts listening to the engine's accelerometer; false if already on.
    static bool open();
    // Register a callback (and open); returns its id (1, 2, ...).
    static int open(engine::Ref* target, SEL_TvAccelerationHandler callback);
    static int open(int scriptTarget, int scriptHandler);
    static void close();
    static void close(int id);
    static void setDistance(double distance);
    static double getDistance();
    static TvAcceleration* getCurrentTvAcceleration();
    static TvAcceleration* getAllTvAcceleration();
    // An autoreleased copy of the last new sample; `consume` clears is-new.
    static TvAcceleration* getTvAcceleration(bool consume);
    static void setIsNew();
    static bool getIsNew();
    static bool getIsOpened();

    static TvAccelerometerDelegate* delegate();

private:
    static int s_nLastId;
    static bool s_bOpened;
};

}  // namespace tavrin
