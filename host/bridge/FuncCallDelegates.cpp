/*
 * Implements three callback holders that differ only in what they pass on: nothing, an object or a
 * node. The constructor's retain is matched by the destructor's release, so a target cannot go
 * away while a holder still points at it.
 */
#include "host/bridge/FuncCallDelegates.h"

namespace tavrin {

FuncCallFuncDelegate::FuncCallFuncDelegate(engine::Ref* target, SEL_TvCallFunc selector)
    : m_pTarget(target), m_pSelector(selector) {
    if (m_pTarget) m_pTarget->retain();
}
FuncCallFuncDelegate* FuncCallFuncDelegate::create(engine::Ref* target, SEL_TvCallFunc selector) {
    auto* delegate = new FuncCallFuncDelegate(target, selector);
    // The creation reference goes to the autorelease pool, so a caller that keeps the delegate
    // must retain it.
    delegate->autorelease();
    return delegate;
}
FuncCallFuncDelegate::~FuncCallFuncDelegate() {
    if (m_pTarget) m_pTarget->release();
}
void FuncCallFuncDelegate::doCallback() {
    // The selector is tested as well as the target, because calling through a null member pointer
    // is undefined.
    if (m_pTarget && m_pSelector) (m_pTarget->*m_pSelector)();
}

FuncCallFuncODelegate::FuncCallFuncODelegate(engine::Ref* target, SEL_TvCallFuncO selector)
    : m_pTarget(target), m_pSelector(selector) {
    if (m_pTarget) m_pTarget->retain();
}
FuncCallFuncODelegate* FuncCallFuncODelegate::create(engine::Ref* target, SEL_TvCallFuncO selector) {
    auto* delegate = new FuncCallFuncODelegate(target, selector);
    delegate->autorelease();
    return delegate;
}
FuncCallFuncODelegate::~FuncCallFuncODelegate() {
    if (m_pTarget) m_pTarget->release();
}
void FuncCallFuncODelegate::doCallback(engine::Ref* object) {
    // The object is handed on as it came, null included, so the selected method must cope with
    // that itself.
    if (m_pTarget && m_pSelector) (m_pTarget->*m_pSelector)(object);
}

FuncCallFuncNDelegate::FuncCallFuncNDelegate(engine::Ref* target, SEL_TvCallFuncN selector)
    : m_pTarget(target), m_pSelector(selector) {
    if (m_pTarget) m_pTarget->retain();
}
FuncCallFuncNDelegate* FuncCallFuncNDelegate::create(engine::Ref* target, SEL_TvCallFuncN selector) {
    auto* delegate = new FuncCallFuncNDelegate(target, selector);
    delegate->autorelease();
    return delegate;
}
FuncCallFuncNDelegate::~FuncCallFuncNDelegate() {
    if (m_pTarget) m_pTarget->release();
}
void FuncCallFuncNDelegate::doCallback(engine::Node* node) {
    if (m_pTarget && m_pSelector) (m_pTarget->*m_pSelector)(node);
}

}  // namespace tavrin
