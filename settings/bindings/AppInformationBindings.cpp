/*
 * Makes AppInformation usable from Lua: its operations as methods, its data members as fields and
 * its "not found" sentinel as a read-only variable. Registration builds one binder for the given
 * Lua state and passes it first through the operations, then through the fields. Most method
 * entries are thin lambdas that forward to the C++ object, with a default filled in where a script
 * may leave out the type. The quoted names are the interface scripts rely on, so they have to stay
 * the same even if a C++ member is renamed.
 */
#include "settings/bindings/AppInformationBindings.h"

#include <optional>
#include <string>

#include "engine/script/Binding.h"

namespace {

using engine::script::ClassBinder;

// Pushes the same text that getAppSetting returns for a missing name, with its explicit length so
// that embedded zero bytes survive. The returned 1 tells Lua that one result is on the stack.
int getSettingNotExists(lua_State* L) {
    lua_pushlstring(L, AppInformation::setting_not_exists.data(), AppInformation::setting_not_exists.size());
    return 1;
}

// Without a setter tolua would keep a written value beside the object (or
// in the class table) and hand it back on the next read, so a script that
// assigns the sentinel by mistake would silently compare against its own
// text from then on.
int refuseSettingNotExists(lua_State* L) { return luaL_error(L, "variable 'setting_not_exists' is read only"); }

void bindOperations(ClassBinder<AppInformation>& b) {
    // Takes no object, so a script can call it before it holds one.
    b.staticFunction("getInstance", [] { return AppInformation::getInstance(); });
    // The script receives init's result: 0 on success, -1 when either database could not be
    // opened.
    b.method("init", [](AppInformation* self, int mode) { return self->init(mode); });
    b.method("init_platform", [](AppInformation* self) { return self->init_platform(); });
    b.method("setCurrentMode", [](AppInformation* self, int mode, const std::string& version) {
        self->setCurrentMode(mode, version);
    });
    b.method("setNetworkType", [](AppInformation* self, int type) { self->setNetworkType(type); });
    b.method("getBundleVersion", [](AppInformation* self) { return self->getBundleVersion(); });
    b.method("openURL", [](AppInformation* self, const std::string& url) { self->openURL(url); });

    b.method("getValue", [](AppInformation* self, const std::string& key) { return self->getValue(key); });
    b.method("setValue", [](AppInformation* self, const std::string& key, const std::string& value) {
        self->setValue(key, value);
    });
    // A missing name comes back as the sentinel text, not as nil, so scripts have to compare the
    // result with setting_not_exists.
    b.method("getAppSetting", [](AppInformation* self, const std::string& name) { return self->getAppSetting(name); });
    // Gives the script no result, and does nothing while the settings database is closed.
    b.method("setAppSetting", [](AppInformation* self, const std::string& name, const std::string& value) {
        self->setAppSetting(name, value);
    });
    // Unlike getAppSetting, this answers with an empty string on this platform, not with the
    // sentinel.
    b.method("getPersistentSetting",
             [](AppInformation* self, const std::string& name) { return self->getPersistentSetting(name); });
    b.method("setPersistentSetting", [](AppInformation* self, const std::string& name, const std::string& value) {
        self->setPersistentSetting(name, value);
    });
    // The method ignores its first argument; the second is the path of the file to run, so scripts
    // must pass both in this order.
    b.method("execute_sqlite3_UpdatInsert", [](AppInformation* self, const std::string& name,
                                                const std::string& fileName) {
        return self->execute_sqlite3_UpdatInsert(name, fileName);
    });

    // With the type left out, the library is searched for rows of type "asset". A script module
    // needs "script" passed explicitly.
    b.method("getRealFileName", [](AppInformation* self, const std::string& name, std::optional<std::string> type) {
        return self->getRealFileName(name, type.value_or("asset"));
    });
    // The type changes the result: "ui.main" with "script" gives the prefix plus
    // "script/ui/main.lua", while without a type it gives the prefix plus "ui.main".
    b.method("getRealFileNameInDevMode",
             [](AppInformation* self, const std::string& name, std::optional<std::string> type) {
                 return self->getRealFileNameInDevMode(name, type.value_or("asset"));
             });

    b.method("getFileLogger", [](AppInformation* self, const std::string& name) { return self->getFileLogger(name); });
    b.method("setEnableLogFastFlush", [](AppInformation* self, bool on) { self->setEnableLogFastFlush(on); });
    // The text is written as it is, never used as a format.
    b.method("fileDebugLog", [](AppInformation* self, const std::string& text) { self->fileDebugLog(text); });
    b.method("getLastCrashLuaLog", [](AppInformation* self) { return self->getLastCrashLuaLog(); });

    // All four arguments are floats, so the compiler would not notice two of them swapped; keep
    // the order the same in both lists.
    b.method("setOriginScreenWidthAndHeight", [](AppInformation* self, float width, float height, float scaleX,
                                                  float scaleY) {
        self->setOriginScreenWidthAndHeight(width, height, scaleX, scaleY);
    });
    b.method("closeTexturePixelFormatRule", [](AppInformation* self) { self->closeTexturePixelFormatRule(); });
    b.method("isCloseTexturePixelFormatRule",
             [](AppInformation* self) { return self->isCloseTexturePixelFormatRule(); });

    // Eight integers passed on in the order received. As they share one type, a mix-up here would
    // still compile.
    b.method("setScreen1Param", [](AppInformation* self, int i1, int i2, int i3, int i4, int i5, int i6, int i7,
                                   int i8) { self->setScreen1Param(i1, i2, i3, i4, i5, i6, i7, i8); });
    b.method("setScreen2Param", [](AppInformation* self, int i1, int i2, int i3, int i4, int i5, int i6, int i7,
                                   int i8) { self->setScreen2Param(i1, i2, i3, i4, i5, i6, i7, i8); });
    // The third parameter is called b2 to keep it apart from the binder b.
    b.method("setScreenColorParam", [](AppInformation* self, int set, int a, int b2, int c, int d) {
        self->setScreenColorParam(set, a, b2, c, d);
    });
    // The key passed by the script is only a fallback: getSignature prefers the stored values when
    // they are not empty.
    b.method("getSignature", [](AppInformation* self, const std::string& text, const std::string& key) {
        return self->getSignature(text, key);
    });
}

// Binds data members through member pointers, with no AppInformation method in between. A member
// whose change needs further work is better changed through its method in bindOperations.
void bindFields(ClassBinder<AppInformation>& b) {
    using A = AppInformation;
    using S = std::string;
    b.field<int, &A::mode>("mode");
    b.field<S, &A::app_platform>("app_platform");
    b.field<S, &A::app_channel_id>("app_channel_id");
    b.field<S, &A::app_channel_name>("app_channel_name");
    b.field<S, &A::app_build_id>("app_build_id");
    b.field<S, &A::app_game_id>("app_game_id");
    b.field<S, &A::os_platform>("os_platform");
    b.field<S, &A::app_game_name>("app_game_name");
    b.field<S, &A::scriptPath>("scriptPath");
    // getRealFileName puts "release/" straight after this path and after writeablePath, so each
    // needs its own trailing slash: "/data/" gives "/data/release/a.png".
    b.field<S, &A::readonlyPath>("readonlyPath");
    b.field<S, &A::writeablePath>("writeablePath");
    // Selects the library table used for lookups: "1.2" makes getRealFileName query the table
    // "version_1.2".
    b.field<S, &A::currentVersion>("currentVersion");
    // This path and settingFilename are used when a database is opened, so a new value does not
    // affect a handle that is already open.
    b.field<S, &A::reslibFilename>("reslibFilename");
    b.field<S, &A::settingFilename>("settingFilename");
    b.field<S, &A::error_submit_url>("error_submit_url");
    // Joined to names without a separator, so it must end in a slash when it names a directory.
    b.field<S, &A::android_dev_res_path_prefix>("android_dev_res_path_prefix");
    {
        // The sentinel is a static member, which an ordinary pointer to member cannot refer to, so
        // it is registered with tolua directly. The scope object lasts just for this block.
        engine::script::ClassScope scope(b.state(), b.name());
        tolua_variable(b.state(), "setting_not_exists", &getSettingNotExists, &refuseSettingNotExists);
    }
    // The direct tolua call above does not touch the catalog, so the entry is added by hand.
    engine::script::BindingCatalog::instance().add(engine::script::BoundEntry::kField, b.name(), "setting_not_exists",
                                                   "string setting_not_exists (read only)");
    b.field<bool, &A::use_hd_resource>("use_hd_resource");
    b.field<bool, &A::is_win32>("is_win32");
    b.field<bool, &A::enable_task_queue_clean>("enable_task_queue_clean");
    b.field<bool, &A::enable_gc>("enable_gc");
    b.field<bool, &A::enable_custom_lua_loader>("enable_custom_lua_loader");
    b.field<int, &A::networkType>("networkType");
    b.field<bool, &A::enable_lua_error_alert>("enable_lua_error_alert");
    b.field<bool, &A::enable_log_fast_flush>("enable_log_fast_flush");
    b.field<bool, &A::is_distribution>("is_distribution");
    b.field<bool, &A::isEnableToRotate>("isEnableToRotate");
    b.field<bool, &A::tv_zip_support>("tv_zip_support");
    b.field<bool, &A::tv_enc_support>("tv_enc_support");
    b.field<bool, &A::epush>("epush");
    b.field<bool, &A::catch_lua_error_in_c>("catch_lua_error_in_c");
    b.field<bool, &A::disable_rate>("disable_rate");
    b.field<bool, &A::texture_step_reload>("texture_step_reload");
    // init sets this flag and the next one, so they say nothing useful before it has run. Both can
    // be true after a fresh install.
    b.field<bool, &A::is_first_run_after_install>("is_first_run_after_install");
    b.field<bool, &A::is_first_run_after_upgrade>("is_first_run_after_upgrade");
    // While this is false, getRealFileName takes the development path for every name, even one
    // starting with a slash.
    b.field<bool, &A::search_file_from_reslib>("search_file_from_reslib");
    b.field<bool, &A::isFlushMPWhenExit>("isFlushMPWhenExit");
    b.field<bool, &A::isFlushFlurryWhenExit>("isFlushFlurryWhenExit");
    b.field<bool, &A::isUseSysWaiting>("isUseSysWaiting");
    b.field<float, &A::originScreenWidth>("originScreenWidth");
    b.field<float, &A::originScreenHeight>("originScreenHeight");
    b.field<float, &A::fFontScaleFactorK>("fFontScaleFactorK");
    b.field<float, &A::fFontScaleFactorThreshold>("fFontScaleFactorThreshold");
    b.field<float, &A::originScaleX>("originScaleX");
    b.field<float, &A::originScaleY>("originScaleY");
    b.field<bool, &A::m_bCloseTexturePixelFormatRule>("m_bCloseTexturePixelFormatRule");
    b.field<S, &A::strGL_VENDOR>("strGL_VENDOR");
    b.field<S, &A::strGL_RENDERER>("strGL_RENDERER");
    b.field<S, &A::strGL_VERSION>("strGL_VERSION");
    b.field<S, &A::strGL_EXTENSIONS>("strGL_EXTENSIONS");
}

}  // namespace

void registerAppInformationBindings(lua_State* L) {
    // Declared before the binder, which is built from it, and therefore destroyed after it.
    engine::script::Registration registration(L);
    ClassBinder<AppInformation> binder(registration);
    bindOperations(binder);
    bindFields(binder);
}
