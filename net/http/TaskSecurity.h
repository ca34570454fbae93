#pragma once
// What the HTTP task queue takes from the settings store and the host's
// byte-level operations: the body switches, the "tv-agent" value, the request
// and response keys, and the encrypted-body transforms. Kept behind this one
// file so the queue's tasks do not reach into the store from their worker.

#include <cstddef>
#include <string>

namespace TaskSecurity {

constexpr int kKeyLength = 32;

// tv_zip_support, tv_enc_support and epush of the settings store.
struct Switches {
    bool zipSupport = true;
    bool encSupport = true;
    bool epush = true;
};

// Rendering thread (the store takes no lock).
Switches switches();
void setSwitches(const Switches& s);
// The settings value "tv-agent" (empty when unset).
std::string userAgent();
void setUserAgent(const std::string& agent);

// Keys are built on demand and wiped by the caller after use.
void requestKey(unsigned char out[kKeyLength]);  // rendering thread
// The response key's parameter set, taken on the rendering thread, turns
// into the key on any thread.
struct KeyIndices {
    int index[8];
};
KeyIndices responseKeyIndices();
void keyFromIndices(const KeyIndices& indices, unsigned char out[kKeyLength]);
void responseKey(unsigned char out[kKeyLength]);  // rendering thread
void wipeKey(unsigned char key[kKeyLength]);

// AES container (MD5-derived IV) of the bytes, then Base64 with 72-character
// lines and a final line feed. Returns a NUL-terminated block released with
// delete[], or null on failure.
char* aesEncryptBase64Encode(const unsigned char* bytes, size_t len, const unsigned char* key, int keyLen);

// Tolerant Base64 decoding followed by AES container decryption. On success
// *out is a NUL-terminated block released with free() and true is returned;
// on refusal *out is null, *outLen 0 and false is returned.
bool base64DecodeAesDecrypt(const char* text, size_t textLen, const unsigned char* key, int keyLen,
                            unsigned char** out, int* outLen);

}  // namespace TaskSecurity
