/*
 * Publishes PlatformTool's static functions to Lua through one ClassBinder. Each lambda forwards
 * its strings unchanged, apart from the file digests, which fill in a missing type.
 */
#include "host/loading/bindings/PlatformToolBindings.h"

#include <optional>
#include <string>

#include "engine/script/Binding.h"

// Wrapping the calls in lambdas also settles overloads: md5sum and the two AES functions have
// pointer-and-length forms as well, and the S parameters select the std::string ones.
void registerPlatformToolBindings(lua_State* L) {
    using S = std::string;
    engine::script::Registration registration(L);
    engine::script::ClassBinder<PlatformTool> b(registration);
    // Script strings carry their length, so every operation here takes and
    // returns binary-safe bytes.
    b.staticFunction("md5sum", [](const S& text) { return PlatformTool::md5sum(text); });
    // Without a type the name is looked up as "asset". md5filecoded uses the same default, so both
    // digests refer to the same file for the same arguments.
    b.staticFunction("md5file", [](const S& name, std::optional<S> type) {
        return PlatformTool::md5file(name, type.value_or("asset"));
    });
    b.staticFunction("md5filecoded", [](const S& name, std::optional<S> type) {
        return PlatformTool::md5filecoded(name, type.value_or("asset"));
    });
    b.staticFunction("base64_encode", [](const S& text) { return PlatformTool::base64_encode(text); });
    b.staticFunction("base64_decode", [](const S& text) { return PlatformTool::base64_decode(text); });
    b.staticFunction("base64_encode2", [](const S& text) { return PlatformTool::base64_encode2(text); });
    b.staticFunction("base64_decode2", [](const S& text) { return PlatformTool::base64_decode2(text); });
    b.staticFunction("aes_encrypt_base64_encode",
                     [](const S& text, const S& key) { return PlatformTool::aes_encrypt_base64_encode(text, key); });
    b.staticFunction("base64_decode_aes_decrypt",
                     [](const S& text, const S& key) { return PlatformTool::base64_decode_aes_decrypt(text, key); });
    b.staticFunction("doAction", [](const S& json) { return PlatformTool::doAction(json); });
}
