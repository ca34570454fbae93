// Request signature: MD5 of text + key, or a script-supplied signature.
#include "settings/AppInformation.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace {
// Writes two lower-case digits per byte, high half first: 0xA3 becomes "a3". The 16 bytes of an
// MD5 give 32 characters.
std::string md5Hex(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), digest, &len, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}
}  // namespace

std::string AppInformation::getSignature(const std::string& text, const std::string& keyArgument) {
    // Later sources win: the argument, then "s_k_", then the value reached through "_render_type".
    std::string key = keyArgument;
    const std::string k = getValue("s_k_");
    if (!k.empty()) key = k;
    std::string m = getValue("s_m_");
    // A double lookup: "_render_type" holds the name of the value that holds the key.
    const std::string t = getValue(getValue("_render_type"));
    if (!t.empty()) key = t;
    const std::string t2 = getValue(getValue("_render_method"));
    if (!t2.empty()) m = t2;

    // Text that is empty or not a number converts to 0 and takes the script path.
    if (std::strtol(m.c_str(), nullptr, 10) == 1) return md5Hex(text + key);

    // Stored before the script runs so that it can read the text.
    setValue("s_p_", text);
    const std::string script = getValue(getValue("_render_script"));
    if (!script.empty()) {
        if (m_scriptHooks.runScript) m_scriptHooks.runScript(script);
    } else if (m_scriptHooks.callGlobalWithString) {
        m_scriptHooks.callGlobalWithString(getValue(getValue("render_function")), text);
    }
    return getValue("signature");
}
