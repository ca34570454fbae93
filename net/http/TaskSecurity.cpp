/*
 * Passes switches, agent text and key material between the settings store and the HTTP tasks, and
 * adapts PlatformTool's encryption to raw buffers and int lengths. The response key is built in
 * two steps: the parameters are copied out of the store first, and the key is computed from that
 * copy without asking for the store's instance.
 */
#include "net/http/TaskSecurity.h"

#include <openssl/crypto.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/PlatformTool.h"
#include "settings/AppInformation.h"

namespace TaskSecurity {

Switches switches() {
    const AppInformation* app = AppInformation::getInstance();
    return Switches{app->tv_zip_support, app->tv_enc_support, app->epush};
}

void setSwitches(const Switches& s) {
    AppInformation* app = AppInformation::getInstance();
    app->tv_zip_support = s.zipSupport;
    app->tv_enc_support = s.encSupport;
    app->epush = s.epush;
}

std::string userAgent() { return AppInformation::getInstance()->getValue("tv-agent"); }

void setUserAgent(const std::string& agent) { AppInformation::getInstance()->setValue("tv-agent", agent); }

void requestKey(unsigned char out[kKeyLength]) { AppInformation::getInstance()->getRequestKey(out); }

KeyIndices responseKeyIndices() {
    KeyIndices k;
    std::memcpy(k.index, AppInformation::getInstance()->m_nResponseParam, sizeof k.index);
    return k;
}

void keyFromIndices(const KeyIndices& indices, unsigned char out[kKeyLength]) {
    AppInformation::get_key(indices.index, 8, out);
}

void responseKey(unsigned char out[kKeyLength]) { keyFromIndices(responseKeyIndices(), out); }

// OPENSSL_cleanse is used because a plain memset on a buffer that is not read again may be
// optimised away.
void wipeKey(unsigned char key[kKeyLength]) { OPENSSL_cleanse(key, kKeyLength); }

char* aesEncryptBase64Encode(const unsigned char* bytes, size_t len, const unsigned char* key, int keyLen) {
    if (!bytes || !key || keyLen < kKeyLength) return nullptr;
    std::string text = PlatformTool::aes_encrypt_base64_encode(bytes, len, key, static_cast<size_t>(keyLen));
    // An empty result counts as failure, so callers see null and not an empty string.
    if (text.empty()) return nullptr;
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

bool base64DecodeAesDecrypt(const char* text, size_t textLen, const unsigned char* key, int keyLen,
                            unsigned char** out, int* outLen) {
    *out = nullptr;
    *outLen = 0;
    if (!text || !key || keyLen <= 0) return false;
    size_t n = 0;
    if (!PlatformTool::base64_decode_aes_decrypt(text, textLen, key, static_cast<size_t>(keyLen), out, &n)) {
        return false;
    }
    // A size above INT_MAX cannot be reported through outLen. The block is released here, so a
    // refused caller has nothing to free.
    if (n > static_cast<size_t>(INT_MAX)) {
        std::free(*out);
        *out = nullptr;
        return false;
    }
    *outLen = static_cast<int>(n);
    return true;
}

}  // namespace TaskSecurity
