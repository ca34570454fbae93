/*
 * Makes the file, time, random number and command line helpers and the notification manager
 * callable from Lua. A single Registration spans the function, and each class is bound inside its
 * own block, so one binder is destroyed before the next is built. Helpers without an object are
 * bound as static functions, while notification calls go through the object that instance returns.
 * The Arg specialisation defines the Lua form of a notification record.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "engine/script/Binding.h"
#include "platform/sdk/bindings/SdkBindings.h"

namespace engine {
namespace script {

// A notification record reaches scripts as the list {a, text1, b, text2}.
template <>
struct Arg<tavrin::TvNotificationRecord> {
    using Stored = tavrin::TvNotificationRecord;
    static constexpr bool isObject = false;
    static void push(lua_State* L, const tavrin::TvNotificationRecord& r) {
        // The table stays below the value just pushed, hence index -2, and lua_rawseti pops that
        // value, so -2 is right again for the next field. With a = 7, slot 1 becomes 7.
        lua_createtable(L, 4, 0);
        lua_pushinteger(L, r.a);
        lua_rawseti(L, -2, 1);
        // The explicit length keeps zero bytes inside the text.
        lua_pushlstring(L, r.text1.data(), r.text1.size());
        lua_rawseti(L, -2, 2);
        lua_pushinteger(L, r.b);
        lua_rawseti(L, -2, 3);
        lua_pushlstring(L, r.text2.data(), r.text2.size());
        lua_rawseti(L, -2, 4);
    }
    // Must match the order and types that push writes.
    static std::string typeName() { return "{number, string, number, string}"; }
};

}  // namespace script
}  // namespace engine

namespace tavrin {

void registerPlatformServiceBindings(lua_State* L) {
    using S = std::string;
    engine::script::Registration registration(L);
    {
        engine::script::ClassBinder<TvFileUtils> b(registration);
        // The result is a status number, and Lua counts even 0 as true, so scripts have to compare
        // it: the file tests expect 1 for a match and -1, -2 or -3 for a missing file, a wrong
        // size or a wrong digest.
        b.staticFunction("fileExists", [](const char* path, long long size, const char* md5) {
            return TvFileUtils::fileExists(path, size, md5);
        });
        b.staticFunction("createDirectoryIfNotExits",
                         [](const char* path) { return TvFileUtils::createDirectoryIfNotExits(path); });
        b.staticFunction("removeDirectory", [](const char* path) { return TvFileUtils::removeDirectory(path); });
        b.staticFunction("copyFile", [](const char* src, const char* dst, bool overwrite) {
            return TvFileUtils::copyFile(src, dst, overwrite);
        });
        b.staticFunction("getActualFullPathFromRelativePath",
                         [](const S& name) { return TvFileUtils::getActualFullPathFromRelativePath(name); });
    }
    {
        engine::script::ClassBinder<TvMSUtils> b(registration);
        b.staticFunction("getMillisecond", [] { return TvMSUtils::getMillisecond(); });
        b.staticFunction("getSecond", [] { return TvMSUtils::getSecond(); });
        b.staticFunction("isSameToday", [](int64_t seconds) { return TvMSUtils::isSameToday(seconds); });
    }
    {
        engine::script::ClassBinder<TvRandomUtils> b(registration);
        b.staticFunction("sedRand", [](long seed) { return TvRandomUtils::sedRand(seed); });
        b.staticFunction("getRandom", [](int a, int b2) { return TvRandomUtils::getRandom(a, b2); });
    }
    {
        engine::script::ClassBinder<CmdLinePars> b(registration);
        b.staticFunction("getCmdLineParCount", [] { return CmdLinePars::getCmdLineParCount(); });
        b.staticFunction("getCmdLineParAt", [](int i) { return CmdLinePars::getCmdLineParAt(i); });
    }
    {
        engine::script::ClassBinder<TvNotificationManager> b(registration);
        b.staticFunction("instance", [] { return TvNotificationManager::instance(); });
        b.method("addNotification", [](TvNotificationManager* self, int a, const S& text1, int b2, const S& text2) {
            self->addNotification(a, text1, b2, text2);
        });
        b.method("getNotifications", [](TvNotificationManager* self) { return self->getNotifications(); });
        b.method("clearAllNotifications", [](TvNotificationManager* self) { self->clearAllNotifications(); });
    }
}

}  // namespace tavrin
