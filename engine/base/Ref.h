#pragma once
// Intrusive reference counting for every engine object.
//
// A new object starts with one reference owned by its creator. `autorelease`
// hands that reference to the current autorelease pool, which drops it when
// the pool is drained at the end of the frame.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/script/ScriptType.h"

namespace engine {

class Ref;

// Observers told about every object's destruction (the per-object event
// dispatcher registry and the script engine's object table listen here).
using DestructionHook = std::function<void(Ref*, uint32_t id)>;

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();

    unsigned int getReferenceCount() const { return m_referenceCount; }
    // How many of the references are owned by autorelease pools.
    unsigned int getAutoreleaseCount() const { return m_autoreleaseCount; }
    bool isSingleReference() const { return m_referenceCount == 1; }

    // Process-wide unique id, assigned at construction, never reused.
    uint32_t getObjectId() const { return m_objectId; }

    // Script class name used when the object is pushed to scripts.
    CORVEL_SCRIPT_CLASS("Object");
    virtual const char* getScriptClassName() const { return kScriptType.name; }

    // Registered hooks run, in order of registration, at the start of the
    // destructor of every object. Returns a key for removeDestructionHook.
    static int addDestructionHook(DestructionHook hook);
    static void removeDestructionHook(int key);

    // Number of engine objects alive right now.
    static long liveObjectCount();

protected:
    Ref();

private:
    friend class AutoreleasePool;
    unsigned int m_referenceCount = 1;
    unsigned int m_autoreleaseCount = 0;
    uint32_t m_objectId;
};

}  // namespace engine
