/*
 * Exposes the rich text classes to Lua. Each class gets a binder on one shared Registration, and
 * small lambdas adapt script arguments to the C++ calls: omitted optionals are replaced by
 * defaults, and the attributes table is converted to a struct before the node sees it. The table
 * helpers pop what they push, so the Lua stack is back at its old height when they return.
 */
#include "controls/richtext/RichTextBindings.h"

#include <optional>
#include <string>

#include "controls/richtext/RichNodeInfo.h"
#include "controls/richtext/TvDrawTexture.h"
#include "controls/richtext/TvRichTextNode.h"
#include "controls/richtext/TvSubtitleNode.h"
#include "controls/richtext/TvTextNode.h"
#include "engine/script/Binding.h"
#include "engine/script/bindings/EngineScriptTypes.h"
#include "engine/sprites/RenderTexture.h"
#include "engine/textures/Texture2D.h"

namespace tavrin {

using engine::Color3B;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::script::AnyValue;
using engine::script::ClassBinder;
using engine::script::Registration;

namespace {

std::optional<double> numberField(lua_State* L, int table, const char* key) {
    lua_getfield(L, table, key);
    std::optional<double> v;
    // Testing the exact type keeps out numeric strings, which Lua would otherwise convert: "14"
    // gives no value.
    if (lua_type(L, -1) == LUA_TNUMBER) v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
}

uint8_t channel(double v) {
    // Written as a negated test so that NaN ends up at 0 along with zero and negative values.
    if (!(v > 0)) return 0;
    // The upper clamp comes before the cast, which would be undefined for values too large for a
    // byte. Fractions are cut: 127.9 gives 127.
    return v >= 255 ? 255 : static_cast<uint8_t>(v);
}

// { FontSize = n, FontName = s, Color = {r, g, b} }; other keys and
// values of other types are ignored.
RichTextAttributes attributesFromTable(lua_State* L, int table) {
    // A field left unset means "keep the current default" when the node applies the attributes, so
    // an argument that is not a table changes nothing.
    RichTextAttributes a;
    if (!lua_istable(L, table)) return a;
    if (auto size = numberField(L, table, "FontSize")) a.fontSize = static_cast<float>(*size);
    lua_getfield(L, table, "FontName");
    // The copy is made before the pop, because Lua may collect the string once it is off the
    // stack.
    if (lua_type(L, -1) == LUA_TSTRING) a.fontName = std::string(lua_tostring(L, -1));
    lua_pop(L, 1);
    lua_getfield(L, table, "Color");
    if (lua_istable(L, -1)) {
        // An absolute index still points at the colour table while its entries are pushed above
        // it.
        const int color = lua_gettop(L);
        double rgb[3] = {0, 0, 0};
        bool complete = true;
        for (int i = 0; i < 3; ++i) {
            // Lua arrays count from 1, hence i + 1; the raw read bypasses metamethods.
            lua_rawgeti(L, color, i + 1);
            if (lua_type(L, -1) == LUA_TNUMBER) rgb[i] = lua_tonumber(L, -1);
            else complete = false;
            lua_pop(L, 1);
        }
        // All three channels must be numbers: {255, 0} leaves the colour unset rather than filling
        // in a zero for blue.
        if (complete) a.color = Color3B(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
    }
    lua_pop(L, 1);
    return a;
}

// The calls go through C, so the class bound here must offer all of these methods itself or
// inherit them.
template <class C>
void bindRichText(ClassBinder<C>& b) {
    // An omitted alignment becomes 2, which sets shorter nodes on the bottom of their line.
    b.method("initWithSize", [](C* n, const Size& box, std::optional<int> v) { return n->initWithSize(box, v.value_or(2)); });
    b.method("addTextNodeInfo", [](C* n, const std::string& text, float size, const Color3B& color,
                                   std::optional<std::string> font) {
        // An omitted font travels as an empty string, which the node replaces with its default
        // text font. The number variant below does the same with a default bitmap font.
        n->addTextNodeInfo(text, size, color, font.value_or(""));
    });
    b.method("addNumTextNodeInfo", [](C* n, const std::string& text, float size, const Color3B& color,
                                      std::optional<std::string> font) {
        n->addNumTextNodeInfo(text, size, color, font.value_or(""));
    });
    b.method("addImageNodeInfo", [](C* n, const std::string& libName) { n->addImageNodeInfo(libName); });
    b.method("addImageNode", [](C* n, Node* node) { n->addImageNode(node); });
    b.method("addNodeInfo", [](C* n, BaseRichNodeInfo* info) { n->addNodeInfo(info); });
    // The table is read during the call, so changing it in the script afterwards has no effect on
    // the node.
    b.method("setRichTextAttributes", [](C* n, AnyValue table) {
        n->setRichTextAttributes(attributesFromTable(table.L, table.index));
    });
    b.method("addAttributedText", [](C* n, const std::string& text) { n->addAttributedText(text); });
    b.method("parseAndDisplay", [](C* n) { n->parseAndDisplay(); });
    b.method("display", [](C* n) { n->display(); });
    // The flag defaults to true; TvRichTextNode's own version returns the same rectangle for
    // either value.
    b.method("getBoundRect", [](C* n, std::optional<bool> visibleOnly) { return n->getBoundRect(visibleOnly.value_or(true)); });
    b.method("setIsWholeStrRendering", [](C* n, bool whole) { n->setIsWholeStrRendering(whole); });
    b.method("getIsWholeStrRendering", [](C* n) { return n->getIsWholeStrRendering(); });
}

}  // namespace

void registerRichTextBindings(lua_State* L) {
    Registration reg(L);
    {
        ClassBinder<BaseRichNodeInfo> b(reg);
        b.field<int, &BaseRichNodeInfo::type>("type", true);
    }
    {
        ClassBinder<RichNodeTextInfo> b(reg);
        b.staticFunction("create", [](const std::string& text, int type, const std::string& font, float size,
                                      const Color3B& color) { return RichNodeTextInfo::create(text, type, font, size, color); });
        b.field<std::string, &RichNodeTextInfo::text>("text");
        b.field<float, &RichNodeTextInfo::fontSize>("fontSize");
    }
    {
        ClassBinder<RichNodeImageInfo> b(reg);
        b.staticFunction("create", [](const std::string& libName, int type) { return RichNodeImageInfo::create(libName, type); });
        // Shares its name with the function above; the first argument, a node or a string, sets
        // the two apart.
        b.staticFunction("create", [](Node* node, int type) { return RichNodeImageInfo::create(node, type); });
        b.method("getLibName", [](RichNodeImageInfo* i) { return i->getLibName(); });
        b.method("getImageNode", [](RichNodeImageInfo* i) { return i->getImageNode(); });
    }
    {
        ClassBinder<TvRichTextNode> b(reg);
        b.staticFunction("create", [](const Size& box, std::optional<int> v) { return TvRichTextNode::create(box, v.value_or(2)); });
        b.staticFunction("getWidthByKeyFromFontCache", [](const std::string& font, float size, bool cjk) {
            return TvRichTextNode::getWidthByKeyFromFontCache(font, size, cjk);
        });
        bindRichText(b);
    }
    {
        ClassBinder<TvSubtitleNode> b(reg);
        b.staticFunction("create", [](const Size& box, std::optional<int> v) { return TvSubtitleNode::create(box, v.value_or(2)); });
        b.method("setAnimationType", [](TvSubtitleNode* n, int type) { n->setAnimationType(type); });
        b.method("setDuration", [](TvSubtitleNode* n, float s) { n->setDuration(s); });
        b.method("setInterval", [](TvSubtitleNode* n, float s) { n->setInterval(s); });
        b.method("displayImmediately", [](TvSubtitleNode* n) { n->displayImmediately(); });
        b.method("stopAnimation", [](TvSubtitleNode* n) { n->stopAnimation(); });
    }
    {
        ClassBinder<TvTextNode> b(reg);
        // Both overloads are registered under each name, so scripts can use node and create
        // interchangeably.
        for (const char* name : {"node", "create"}) {
            b.staticFunction(name, [](const std::string& text, const std::string& font, float size) {
                return TvTextNode::node(text, font, size);
            });
            b.staticFunction(name, [](const std::string& text, const Size& box, int alignment, const std::string& font,
                                      float size) { return TvTextNode::node(text, box, alignment, font, size); });
        }
        b.method("getTvAlignment", [](TvTextNode* n) { return n->getTvAlignment(); });
        b.method("setString", [](TvTextNode* n, const std::string& text) { n->setString(text); });
        b.method("getString", [](TvTextNode* n) { return n->getString(); });
    }
    {
        ClassBinder<TvDrawTexture> b(reg);
        // An omitted rectangle is passed on as empty, and the renderer then takes the node's
        // bounding box.
        b.staticFunction("getRenderTextureFromNode", [](Node* node, std::optional<Rect> rect) {
            return TvDrawTexture::getRenderTextureFromNode(node, rect);
        });
        b.staticFunction("drawTexture2DFromNode", [](Node* node, std::optional<Rect> rect) {
            return TvDrawTexture::drawTexture2DFromNode(node, rect);
        });
        // Unlike the overload above, this one requires the rectangle, and it also files the
        // texture in the caches under the key.
        b.staticFunction("drawTexture2DFromNode", [](Node* node, const Rect& rect, const std::string& key) {
            return TvDrawTexture::drawTexture2DFromNode(node, rect, key);
        });
    }
}

}  // namespace tavrin
