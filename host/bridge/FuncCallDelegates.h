/*
 * Wraps a target object and one of its member functions so that the pair can be stored and called
 * later. The selector templates convert a method of a derived class to the matching engine::Ref
 * pointer type, create binds it to a target, and doCallback runs it. Construction goes through
 * create because the constructors are private, which keeps the holders on the heap and reference
 * counted.
 */
#pragma once
// Native member-function callbacks held as engine objects. Each retains its
// target while it lives; doCallback does nothing without a target.

#include "engine/base/Ref.h"

namespace engine {
class Node;
}

namespace tavrin {

using SEL_TvCallFunc = void (engine::Ref::*)();
using SEL_TvCallFuncO = void (engine::Ref::*)(engine::Ref*);
using SEL_TvCallFuncN = void (engine::Ref::*)(engine::Node*);

// Member functions of classes derived from engine::Ref.
template <class T>
SEL_TvCallFunc tv_callfunc_selector(void (T::*selector)()) {
    // The cast forgets T: a call is defined only if the target really is a T, and nothing checks
    // this later.
    return static_cast<SEL_TvCallFunc>(selector);
}
template <class T>
SEL_TvCallFuncO tv_callfuncO_selector(void (T::*selector)(engine::Ref*)) {
    return static_cast<SEL_TvCallFuncO>(selector);
}
template <class T>
SEL_TvCallFuncN tv_callfuncN_selector(void (T::*selector)(engine::Node*)) {
    return static_cast<SEL_TvCallFuncN>(selector);
}

class FuncCallFuncDelegate : public engine::Ref {
public:
    static FuncCallFuncDelegate* create(engine::Ref* target, SEL_TvCallFunc selector);
    ~FuncCallFuncDelegate() override;
    void doCallback();
    engine::Ref* getTarget() const { return m_pTarget; }

private:
    FuncCallFuncDelegate(engine::Ref* target, SEL_TvCallFunc selector);
    // Owned reference: retained in the constructor, released in the destructor and not changed in
    // between.
    engine::Ref* m_pTarget;
    SEL_TvCallFunc m_pSelector;
};

class FuncCallFuncODelegate : public engine::Ref {
public:
    static FuncCallFuncODelegate* create(engine::Ref* target, SEL_TvCallFuncO selector);
    ~FuncCallFuncODelegate() override;
    void doCallback(engine::Ref* object);
    engine::Ref* getTarget() const { return m_pTarget; }

private:
    FuncCallFuncODelegate(engine::Ref* target, SEL_TvCallFuncO selector);
    engine::Ref* m_pTarget;
    SEL_TvCallFuncO m_pSelector;
};

// Callbacks that take a node.
class CallFuncNDelegateOb : public engine::Ref {
public:
    // Lets code invoke a node callback without knowing which kind of delegate stands behind it.
    virtual void doCallback(engine::Node* node) = 0;

protected:
    CallFuncNDelegateOb() = default;
};

// The only one of the three holders that can be used through CallFuncNDelegateOb; the other two
// derive straight from engine::Ref.
class FuncCallFuncNDelegate : public CallFuncNDelegateOb {
public:
    static FuncCallFuncNDelegate* create(engine::Ref* target, SEL_TvCallFuncN selector);
    ~FuncCallFuncNDelegate() override;
    void doCallback(engine::Node* node) override;
    engine::Ref* getTarget() const { return m_pTarget; }

private:
    FuncCallFuncNDelegate(engine::Ref* target, SEL_TvCallFuncN selector);
    engine::Ref* m_pTarget;
    SEL_TvCallFuncN m_pSelector;
};

}  // namespace tavrin
