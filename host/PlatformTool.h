#pragma once
// PlatformTool: digest and encoding helpers shared by scripts, the asset
// loader and the HTTP task queue, and the shell's platform action. The
// encoding operations are pure and thread-safe; md5file and md5filecoded use
// the settings store (rendering thread). doAction reaches the shell through
// the handler the start-up installs (the SDK bridge's).

#include <cstddef>
#include <string>

#include "engine/script/ScriptType.h"

class PlatformTool {
public:
    CORVEL_SCRIPT_CLASS("PlatformTool");
    // Lowercase hexadecimal MD5.
    static std::string md5sum(const unsigned char* bytes, size_t len);
    static std::string md5sum(const std::string& text);
    // MD5 of the decoded content of the mapped file, as text up to its first
    // NUL; "" when the file cannot be read.
    static std::string md5file(const std::string& name, const std::string& type = "asset");
    // MD5 of the mapped file's raw bytes; "" when it cannot be read.
    static std::string md5filecoded(const std::string& name, const std::string& type = "asset");

    // Standard Base64 laid out as libb64 does: a line feed after every 72
    // output characters and one at the very end.
    static std::string base64_encode(const std::string& text);
    static std::string base64_encode2(const std::string& text);
    // Skips every character outside the alphabet.
    static std::string base64_decode(const std::string& text);
    static std::string base64_decode2(const std::string& text);

    // AES container (IV = MD5 of the plaintext) of the text, then Base64.
    // The key must have at least 32 bytes; "" otherwise.
    static std::string aes_encrypt_base64_encode(const std::string& text, const std::string& key);
    static std::string aes_encrypt_base64_encode(const unsigned char* bytes, size_t len, const unsigned char* key,
                                                 size_t keyLen);
    // Tolerant Base64 decode, then AES container decryption; "" when either
    // step refuses.
    static std::string base64_decode_aes_decrypt(const std::string& text, const std::string& key);
    // The same with a C-allocator block in *out (free it) and its length in
    // *outLen; false (out null, length 0) on refusal.
    static bool base64_decode_aes_decrypt(const char* text, size_t textLen, const unsigned char* key,
                                          size_t keyLen, unsigned char** out, size_t* outLen);

    // The shell's doPlatformAction answer to a JSON request, or "FAIL" when
    // the shell has no such method or answers null.
    static std::string doAction(const std::string& json);

    // The shell's answer to doAction; with none installed every action
    // answers "FAIL". Install before the game starts (not thread-safe).
    using ActionHandler = std::string (*)(const std::string& json);
    static void setActionHandler(ActionHandler handler);
};
