// Both label kinds and the text field (with a script delegate).

#include "engine/script/bindings/TextBindings.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "engine/script/bindings/ScriptCallback.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextField.h"

namespace engine {
namespace script {

namespace {
// The numbers are those of the kCCTextAlignment constants registered below: 1 gives CENTER and 2
// gives RIGHT. A number outside that set, such as 7 or -1, falls through to LEFT instead of
// raising an error.
TextHAlignment hAlignment(int v) {
    return v == 1 ? TextHAlignment::CENTER : v == 2 ? TextHAlignment::RIGHT : TextHAlignment::LEFT;
}
// Same scheme as hAlignment, with TOP as the fallback: 0 and unknown numbers give TOP, 1 gives
// CENTER, 2 gives BOTTOM.
TextVAlignment vAlignment(int v) {
    return v == 1 ? TextVAlignment::CENTER : v == 2 ? TextVAlignment::BOTTOM : TextVAlignment::TOP;
}

// f("attach" | "detach") and f("insert", text) / f("delete", text) for a
// text field; returning true refuses the change. Goes with the field.
class ScriptTextFieldDelegate : public TextFieldDelegate {
public:
    // The callback is taken by value and moved in, so the delegate owns it and destroying the
    // delegate lets go of it.
    explicit ScriptTextFieldDelegate(ScriptCallback callback) : m_callback(std::move(callback)) {}
    bool onTextFieldAttachWithIME(TextField*) override { return event("attach", nullptr, 0); }
    bool onTextFieldDetachWithIME(TextField*) override { return event("detach", nullptr, 0); }
    bool onTextFieldInsertText(TextField*, const char* text, size_t length) override {
        return event("insert", text, length);
    }
    bool onTextFieldDeleteBackward(TextField*, const char* text, size_t length) override {
        return event("delete", text, length);
    }

private:
    // The lambda pushes the arguments and returns how many it pushed: 1 for attach and detach,
    // which pass a null text, and 2 for insert and delete. An empty but non-null text still counts
    // as an argument. The text is pushed with its length, so zero bytes inside it survive. A
    // non-zero result of the call becomes true, the refusal.
    bool event(const char* name, const char* text, size_t length) {
        return m_callback.call([&](lua_State* L) {
            lua_pushstring(L, name);
            if (!text) return 1;
            lua_pushlstring(L, text, length);
            return 2;
        }) != 0;
    }
    ScriptCallback m_callback;
};

// Owns the script delegates by object id, the key that the destruction hook also receives. The
// mutex guards both the map and the hooked flag.
struct DelegateTable {
    std::mutex mutex;
    std::unordered_map<uint32_t, std::unique_ptr<ScriptTextFieldDelegate>> delegates;
    bool hooked = false;
};

// Allocated once and not deleted, so a text field destroyed late during program exit still finds a
// live table and mutex when the hook runs.
DelegateTable& delegates() {
    static DelegateTable* t = new DelegateTable();
    return *t;
}

// Installs, replaces or, with a null delegate, removes the script delegate of a field. The field
// gets a raw pointer while the table keeps ownership, so the two must change together. The
// previous delegate is parked in `old`, declared outside the locked block: it is destroyed after
// the field has its new pointer and after the mutex is released, so releasing its callback cannot
// run into the lock.
void setScriptDelegate(TextField* field, std::unique_ptr<ScriptTextFieldDelegate> delegate) {
    DelegateTable& t = delegates();
    std::unique_ptr<ScriptTextFieldDelegate> old;
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        // The hook is added on first use, and the flag keeps later calls from adding it again.
        if (!t.hooked) {
            t.hooked = true;
            Ref::addDestructionHook([](Ref*, uint32_t id) {
                // Declared before the lock guard and therefore destroyed after it, so here too the
                // delegate dies with the mutex released.
                std::unique_ptr<ScriptTextFieldDelegate> gone;
                std::lock_guard<std::mutex> lock(delegates().mutex);
                auto it = delegates().delegates.find(id);
                // Objects without a script delegate also arrive here; they have no entry and are
                // left alone.
                if (it == delegates().delegates.end()) return;
                gone = std::move(it->second);
                delegates().delegates.erase(it);
            });
        }
        // operator[] creates an empty slot for a field that had none; `old` is then null. The null
        // case below erases the slot again, so no empty entries stay in the map.
        auto& slot = t.delegates[field->getObjectId()];
        old = std::move(slot);
        // Must come before the move below, after which delegate.get() would be null.
        field->setDelegate(delegate.get());
        if (delegate) slot = std::move(delegate);
        else t.delegates.erase(field->getObjectId());
    }
}
}  // namespace

// Alignments cross the script boundary as plain numbers and pass through hAlignment and vAlignment
// on the way in. A name registered more than once offers several argument lists, as `create` does
// for each class.
void registerTextBindings(lua_State* L) {
    Registration reg(L);
    // These values must stay in step with the two converters above, which compare against the bare
    // numbers 1 and 2.
    reg.constant("kCCTextAlignmentLeft", 0)
        .constant("kCCTextAlignmentCenter", 1)
        .constant("kCCTextAlignmentRight", 2)
        .constant("kCCVerticalTextAlignmentTop", 0)
        .constant("kCCVerticalTextAlignmentCenter", 1)
        .constant("kCCVerticalTextAlignmentBottom", 2);

    ClassBinder<LabelBMFont>(reg)
        .staticFunction("create", []() { return LabelBMFont::create(); })
        .staticFunction("create", [](const std::string& text, const std::string& fnt, std::optional<float> width,
                                     std::optional<int> alignment, std::optional<Point> offset) {
            // With only text and font file given, the width is 0, the alignment is 0 and so LEFT,
            // and the offset is a default Point.
            return LabelBMFont::create(text, fnt, width.value_or(0), hAlignment(alignment.value_or(0)),
                                       offset.value_or(Point()));
        })
        .staticFunction("create", [](const std::string& text, const std::string& fnt, float width, float height,
                                     int h, int v, std::optional<Point> offset) {
            return LabelBMFont::create(text, fnt, width, height, hAlignment(h), vAlignment(v), offset.value_or(Point()));
        })
        .method("setString", [](LabelBMFont* l, const std::string& s) { l->setString(s); })
        .method("setString", [](LabelBMFont* l, const std::string& s, bool force) { l->setString(s, force); })
        .method("getString", [](LabelBMFont* l) { return l->getString(); })
        .method("setFntFile", [](LabelBMFont* l, const std::string& f) { return l->setFntFile(f); })
        .method("getFntFile", [](LabelBMFont* l) { return l->getFntFile(); })
        .method("getCommonLineHeight", [](LabelBMFont* l) { return l->getCommonLineHeight(); })
        .method("setWidth", [](LabelBMFont* l, float w) { l->setWidth(w); })
        .method("setBoxSize", [](LabelBMFont* l, float w, float h) { l->setBoxSize(w, h); })
        .method("getBoxWidth", [](LabelBMFont* l) { return l->getBoxWidth(); })
        .method("getBoxHeight", [](LabelBMFont* l) { return l->getBoxHeight(); })
        .method("setAlignment", [](LabelBMFont* l, int a) { l->setAlignment(hAlignment(a)); })
        .method("setHorizontalAlignment", [](LabelBMFont* l, int a) { l->setHorizontalAlignment(hAlignment(a)); })
        .method("setVerticalAlignment", [](LabelBMFont* l, int a) { l->setVerticalAlignment(vAlignment(a)); })
        .method("setImageOffset", [](LabelBMFont* l, const Point& p) { l->setImageOffset(p); });

    ClassBinder<LabelTTF>(reg)
        .staticFunction("create", []() { return LabelTTF::create(); })
        .staticFunction("create", [](const std::string& text, const std::string& font, float size) {
            return LabelTTF::create(text, font, size);
        })
        .staticFunction("create", [](const std::string& text, const std::string& font, float size, const Size& box,
                                     int h, std::optional<int> v) {
            // Only the vertical alignment may be left out here; it then becomes 0, which is TOP.
            return LabelTTF::create(text, font, size, box, hAlignment(h), vAlignment(v.value_or(0)));
        })
        .method("setString", [](LabelTTF* l, const std::string& s) { l->setString(s); })
        .method("getString", [](LabelTTF* l) { return l->getString(); })
        .method("setFontName", [](LabelTTF* l, const std::string& s) { l->setFontName(s); })
        .method("getFontName", [](LabelTTF* l) { return l->getFontName(); })
        .method("setFontSize", [](LabelTTF* l, float s) { l->setFontSize(s); })
        .method("getFontSize", [](LabelTTF* l) { return l->getFontSize(); })
        .method("setDimensions", [](LabelTTF* l, const Size& s) { l->setDimensions(s); })
        .method("getDimensions", [](LabelTTF* l) { return l->getDimensions(); })
        .method("setHorizontalAlignment", [](LabelTTF* l, int a) { l->setHorizontalAlignment(hAlignment(a)); })
        .method("setVerticalAlignment", [](LabelTTF* l, int a) { l->setVerticalAlignment(vAlignment(a)); })
        .method("setFontFillColor", [](LabelTTF* l, const Color3B& c) { l->setFontFillColor(c); })
        .method("getFontFillColor", [](LabelTTF* l) { return l->getFontFillColor(); })
        .method("enableStroke", [](LabelTTF* l, const Color3B& c, float size) { l->enableStroke(c, size); })
        .method("disableStroke", [](LabelTTF* l) { l->disableStroke(); })
        .method("isStrokeEnabled", [](LabelTTF* l) { return l->isStrokeEnabled(); })
        .method("getLineCount", [](LabelTTF* l) { return l->getLineCount(); });

    ClassBinder<TextField>(reg)
        .staticFunction("create", [](const std::string& placeholder, const std::string& font, float size) {
            return TextField::create(placeholder, font, size);
        })
        .staticFunction("create", [](const std::string& placeholder, const Size& box, int alignment,
                                     const std::string& font, float size) {
            return TextField::create(placeholder, box, hAlignment(alignment), font, size);
        })
        .method("attachWithIME", [](TextField* t) { return t->attachWithIME(); })
        .method("detachWithIME", [](TextField* t) { return t->detachWithIME(); })
        .method("isAttachedWithIME", [](TextField* t) { return t->isAttachedWithIME(); })
        .method("setPlaceHolder", [](TextField* t, const std::string& s) { t->setPlaceHolder(s); })
        .method("getPlaceHolder", [](TextField* t) { return t->getPlaceHolder(); })
        .method("setColorSpaceHolder", [](TextField* t, const Color3B& c) { t->setColorSpaceHolder(c); })
        .method("getColorSpaceHolder", [](TextField* t) { return t->getColorSpaceHolder(); })
        .method("setTextColor", [](TextField* t, const Color3B& c) { t->setTextColor(c); })
        .method("setMaxLength", [](TextField* t, unsigned int n) { t->setMaxLength(n); })
        .method("registerScriptTextFieldHandler", [](TextField* t, ScriptFunction f) {
            // Registering again on the same field replaces the earlier handler, because
            // setScriptDelegate swaps the entry kept under the field's id.
            setScriptDelegate(t, std::make_unique<ScriptTextFieldDelegate>(ScriptCallback(std::move(f))));
        })
        .method("unregisterScriptTextFieldHandler", [](TextField* t) { setScriptDelegate(t, nullptr); });
}

}  // namespace script
}  // namespace engine
