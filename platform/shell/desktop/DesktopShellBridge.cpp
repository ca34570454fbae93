/*
 * Plays the application shell on a desktop, answering from a JSON object of canned answers, with
 * built-in defaults for what that leaves out. fromFile reads the text and fromJsonText fills a new
 * bridge through the readers below; an error there drops the half-filled bridge. Later calls look
 * up their answers under m_mutex. Foreign code, meaning the print sink and rendering-thread tasks,
 * runs after the mutex is released, so it may call back into the bridge. Alerts and boxes become
 * printed lines, and a started video becomes playback events.
 */
#include "platform/shell/desktop/DesktopShellBridge.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/files/FileUtils.h"
#include "platform/shell/HostCallbacks.h"

namespace corvel {

namespace {

// The last resort for a device id, used when the answers give neither "device_id" nor a
// "getDeviceId" action.
const char* const kUnsetDeviceId = "corvel-desktop";

std::string jsonText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Turns a JSON value into an answer: null becomes a null answer, a string its bare text, and
// anything else its compact JSON, so 5 gives "5" and {"a": 1} gives {"a":1}. It never yields
// Unavailable, which is why that kind can mean "not configured" in the lookups below.
ShellAnswer answerOf(const rapidjson::Value& value) {
    if (value.IsNull()) return ShellAnswer::null();
    if (value.IsString()) return ShellAnswer::of(std::string(value.GetString(), value.GetStringLength()));
    return ShellAnswer::of(jsonText(value));
}

// Each reader below takes one member of the answers object. A missing member
// leaves the default; a member of the wrong shape sets `error` and gives false.

bool readAnswerMap(const rapidjson::Value& object, const char* member, std::map<std::string, ShellAnswer>& out,
                   std::string& error) {
    auto it = object.FindMember(member);
    if (it == object.MemberEnd()) return true;
    if (!it->value.IsObject()) {
        error = std::string("\"") + member + "\" must be an object";
        return false;
    }
    for (const auto& entry : it->value.GetObject()) {
        // Assignment lets the last of two equal names win.
        out[std::string(entry.name.GetString(), entry.name.GetStringLength())] = answerOf(entry.value);
    }
    return true;
}

// "sdk_actions": answers by action name, except "isMethodSupported" given as
// an object, which answers by method.
bool readSdkActions(const rapidjson::Value& object, std::map<std::string, ShellAnswer>& actions,
                    std::map<std::string, ShellAnswer>& methodSupport, std::string& error) {
    auto sdk = object.FindMember("sdk_actions");
    if (sdk == object.MemberEnd()) return true;
    if (!sdk->value.IsObject()) {
        error = "\"sdk_actions\" must be an object";
        return false;
    }
    for (const auto& entry : sdk->value.GetObject()) {
        std::string name(entry.name.GetString(), entry.name.GetStringLength());
        // As an object, {"pay": "1"} answers for the method "pay" alone. Any other shape falls to
        // the else branch and becomes one general answer for methods not listed.
        if (name == "isMethodSupported" && entry.value.IsObject()) {
            for (const auto& method : entry.value.GetObject()) {
                methodSupport[method.name.GetString()] = answerOf(method.value);
            }
        } else {
            actions[name] = answerOf(entry.value);
        }
    }
    return true;
}

// "sdk_events": for each action name, the events that follow it, in order.
using AddSdkEvent = std::function<void(const std::string& action, int id, const std::string& data)>;
// Stops at the first bad event. Those already handed to `add` stay there, so the caller must throw
// away its target on failure.
bool readSdkEvents(const rapidjson::Value& object, const AddSdkEvent& add, std::string& error) {
    auto events = object.FindMember("sdk_events");
    if (events == object.MemberEnd()) return true;
    if (!events->value.IsObject()) {
        error = "\"sdk_events\" must be an object";
        return false;
    }
    for (const auto& entry : events->value.GetObject()) {
        if (!entry.value.IsArray()) {
            error = std::string("\"sdk_events\".\"") + entry.name.GetString() + "\" must be an array";
            return false;
        }
        for (const auto& event : entry.value.GetArray()) {
            auto id = event.IsObject() ? event.FindMember("id") : event.MemberEnd();
            if (!event.IsObject() || id == event.MemberEnd() || !id->value.IsInt()) {
                error = "every SDK event needs an integer \"id\"";
                return false;
            }
            auto data = event.FindMember("data");
            // Missing and null data both end up as an empty text, since a null answer carries
            // none. An object is passed on as JSON text: {"id": 3, "data": {"ok": true}} delivers
            // {"ok":true}.
            std::string text = data == event.MemberEnd() ? std::string() : answerOf(data->value).text;
            add(entry.name.GetString(), id->value.GetInt(), text);
        }
    }
    return true;
}

// Has no error result because answerOf accepts a value of any shape. A missing member leaves `out`
// untouched.
void readAnswer(const rapidjson::Value& object, const char* member, ShellAnswer& out) {
    auto it = object.FindMember(member);
    if (it != object.MemberEnd()) out = answerOf(it->value);
}

bool readExternalStoragePath(const rapidjson::Value& object, std::string& out, std::string& error) {
    auto storage = object.FindMember("external_storage_path");
    if (storage == object.MemberEnd()) return true;
    if (!storage->value.IsString()) {
        error = "\"external_storage_path\" must be a string";
        return false;
    }
    out = storage->value.GetString();
    return true;
}

// "edit_text": one answer or a list of them, for the dialogs in turn.
bool readEditTexts(const rapidjson::Value& object, std::deque<std::string>& out, std::string& error) {
    auto edit = object.FindMember("edit_text");
    if (edit == object.MemberEnd()) return true;
    if (edit->value.IsString()) {
        // A single string serves one dialog; the next dialog finds the queue empty and counts as
        // dismissed.
        out.push_back(edit->value.GetString());
        return true;
    }
    if (!edit->value.IsArray()) {
        error = "\"edit_text\" must be a string or an array of strings";
        return false;
    }
    for (const auto& text : edit->value.GetArray()) {
        if (!text.IsString()) {
            error = "\"edit_text\" must hold strings";
            return false;
        }
        out.push_back(text.GetString());
    }
    return true;
}

// Decides whether startVideo reports completion right after playing. Numbers such as 1 are
// refused, not read as true.
bool readVideoCompletes(const rapidjson::Value& object, bool& out, std::string& error) {
    auto video = object.FindMember("video_completes");
    if (video == object.MemberEnd()) return true;
    if (!video->value.IsBool()) {
        error = "\"video_completes\" must be true or false";
        return false;
    }
    out = video->value.GetBool();
    return true;
}

}  // namespace

DesktopShellBridge::DesktopShellBridge() = default;

// Gives null and sets `error` when the text is not a JSON object or a member has the wrong shape.
// The members are filled without the lock because no other thread can know the bridge before it is
// returned.
std::shared_ptr<DesktopShellBridge> DesktopShellBridge::fromJsonText(const std::string& json, std::string& error) {
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        error = "the shell answers must be a JSON object";
        return nullptr;
    }
    auto bridge = std::make_shared<DesktopShellBridge>();
    const auto addSdkEvent = [&](const std::string& action, int id, const std::string& data) {
        bridge->m_sdkEvents[action].push_back({id, data});
    };
    // The || chain stops at the first failing reader, so `error` keeps that reader's message.
    if (!readAnswerMap(doc, "platform_actions", bridge->m_platformActions, error) ||
        !readSdkActions(doc, bridge->m_sdkActions, bridge->m_methodSupport, error) ||
        !readSdkEvents(doc, addSdkEvent, error)) {
        return nullptr;
    }
    readAnswer(doc, "device_id", bridge->m_deviceId);
    readAnswer(doc, "device_info", bridge->m_deviceInfo);
    readAnswer(doc, "channel_info", bridge->m_channelInfo);
    readAnswer(doc, "uuid", bridge->m_uuid);
    if (!readExternalStoragePath(doc, bridge->m_externalStoragePath, error) ||
        !readEditTexts(doc, bridge->m_editTexts, error) || !readVideoCompletes(doc, bridge->m_videoCompletes, error)) {
        return nullptr;
    }
    return bridge;
}

// Failures come back as null with the path in `error`, whether the file could not be read or its
// content was refused. The size limit is passed to the file read, before any parsing.
std::shared_ptr<DesktopShellBridge> DesktopShellBridge::fromFile(const std::string& path, std::string& error) {
    engine::FileReadError readError = engine::FileReadError::None;
    auto bytes = engine::FileUtils::getInstance().getFileData(path, kMaxAnswersFileSize, &readError);
    if (!bytes) {
        error = "cannot read the shell answers " + path + " (" + engine::fileReadErrorName(readError) + ")";
        return nullptr;
    }
    auto bridge = fromJsonText(std::string(bytes->begin(), bytes->end()), error);
    if (!bridge) error = path + ": " + error;
    return bridge;
}

void DesktopShellBridge::setPrintSink(PrintSink sink) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_printSink = std::move(sink);
}

int DesktopShellBridge::progressStyle() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progressStyle;
}

int DesktopShellBridge::loadingStyle() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loadingStyle;
}

// The sink is copied under the lock and called without it. A sink that asks for progressStyle or
// replaces itself would otherwise deadlock, as the mutex is not recursive.
void DesktopShellBridge::print(const std::string& line) {
    PrintSink sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sink = m_printSink;
    }
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stdout, "%s\n", line.c_str());
        // Flushed at once, so the line shows up even when stdout is a pipe or file and thus
        // buffered.
        std::fflush(stdout);
    }
}

// Without a queue the task runs right here, before this returns. Callers must therefore have
// released m_mutex, since the task may reach code that calls the bridge again.
void DesktopShellBridge::runOnRenderingThread(std::function<void()> task) {
    auto hooks = hostEntryPoints();
    if (hooks->performOnRenderingThread) {
        hooks->performOnRenderingThread(std::move(task));
    } else {
        task();
    }
}

// A request that can't be parsed, or that has no "action" string, is answered with the text
// "FAIL", the same as an unknown action.
ShellAnswer DesktopShellBridge::doPlatformAction(const std::string& json) {
    rapidjson::Document request;
    request.Parse(json.data(), json.size());
    if (request.HasParseError() || !request.IsObject()) return ShellAnswer::of("FAIL");
    auto action_it = request.FindMember("action");
    if (action_it == request.MemberEnd() || !action_it->value.IsString()) return ShellAnswer::of("FAIL");
    std::string action = action_it->value.GetString();

    std::lock_guard<std::mutex> lock(m_mutex);
    if (action == "BasePlatformToolShowLoading") {
        // Recorded before the lookup below, so the style is kept even when the action has a
        // configured answer. A style of 2 stores 2; a missing or non-integer one stores 0.
        auto style = request.FindMember("style");
        m_loadingStyle = (style != request.MemberEnd() && style->value.IsInt()) ? style->value.GetInt() : 0;
    }
    auto configured = m_platformActions.find(action);
    // Configured answers come before the built-in ones, so a null in the answers file reaches the
    // caller as a null answer.
    if (configured != m_platformActions.end()) return configured->second;
    if (action == "BasePlatformToolShowLoading") return ShellAnswer::of("");
    if (action == "BasePlatformToolGetExternalStoragePath") return ShellAnswer::of(m_externalStoragePath);
    return ShellAnswer::of("FAIL");
}

void DesktopShellBridge::showProgress(int style) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_progressStyle = style;
}

ShellAnswer DesktopShellBridge::getUUID() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A configured null is returned as such, which lets getCFUUID's "android_pid" fallback be
    // exercised; the default below is for an answer never configured.
    if (m_uuid.kind != ShellAnswer::Kind::Unavailable) return m_uuid;
    return ShellAnswer::of("corvel-desktop-uuid");
}

// Picks the answer and copies the events that follow the action under the lock, then sends the
// events after releasing it. An action can have events without having a configured answer, and the
// other way round.
ShellAnswer DesktopShellBridge::tesselDoAction(const std::string& name, const std::string& data) {
    ShellAnswer answer;
    std::vector<SdkEvent> events;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto configured = m_sdkActions.find(name);
        // Runs with m_mutex already held, so it must not lock again. The order is the "device_id"
        // member, then a configured "getDeviceId" action, then the fixed default.
        auto deviceId = [&] {
            if (m_deviceId.kind != ShellAnswer::Kind::Unavailable) return m_deviceId;
            auto it = m_sdkActions.find("getDeviceId");
            return it != m_sdkActions.end() ? it->second : ShellAnswer::of(kUnsetDeviceId);
        };
        if (name == "isMethodSupported") {
            // `data` is the method name here and must match exactly. After the per-method answer
            // comes the general one, and then "0".
            auto method = m_methodSupport.find(data);
            if (method != m_methodSupport.end()) {
                answer = method->second;
            } else {
                answer = configured != m_sdkActions.end() ? configured->second : ShellAnswer::of("0");
            }
        } else if (configured != m_sdkActions.end()) {
            // For a direct call, an entry in "sdk_actions" beats the dedicated members and the
            // defaults below.
            answer = configured->second;
        } else if (name == "getDeviceId") {
            answer = deviceId();
        } else if (name == "getDeviceInfo") {
            // The default info embeds the id found by deviceId; a null id has an empty text, so
            // "device_id" becomes "".
            answer = m_deviceInfo.kind != ShellAnswer::Kind::Unavailable
                         ? m_deviceInfo
                         : ShellAnswer::of(defaultDeviceInfo(deviceId().text));
        } else if (name == "getChannelInfo") {
            answer = m_channelInfo.kind != ShellAnswer::Kind::Unavailable ? m_channelInfo
                                                                          : ShellAnswer::of(defaultChannelInfo());
        } else {
            // An unknown action gets an empty text, not Unavailable, so callers see a method that
            // exists.
            answer = ShellAnswer::of("");
        }
        auto listed = m_sdkEvents.find(name);
        if (listed != m_sdkEvents.end()) events = listed->second;
    }
    for (const auto& event : events) {
        // Each event is captured by copy because `events` is gone once this returns, perhaps
        // before a queued task runs. With no queue, the events are delivered before the caller has
        // its answer.
        runOnRenderingThread([event] { deliverTesselMessage(event.id, event.data); });
    }
    return answer;
}

void DesktopShellBridge::alert(const std::string& title, const std::string& message) {
    print("[alert] " + title + ": " + message);
}

void DesktopShellBridge::alertWithOneButton(const std::string& title, const std::string& message,
                                            const std::string& button, int tag) {
    // Prints for example "[alert] Shop: Buy? [OK#3]", where 3 is the tag. No button press is
    // simulated, so no tag is reported back.
    print("[alert] " + title + ": " + message + " [" + button + "#" + std::to_string(tag) + "]");
}

void DesktopShellBridge::alertWithTwoButton(const std::string& title, const std::string& message,
                                            const std::string& button1, int tag1, const std::string& button2,
                                            int tag2) {
    print("[alert] " + title + ": " + message + " [" + button1 + "#" + std::to_string(tag1) + "] [" + button2 +
          "#" + std::to_string(tag2) + "]");
}

// Prints the title, message and buttons; the remaining fields of the request have no effect here.
void DesktopShellBridge::showInputBox(const InputBoxRequest& request) {
    std::string line = "[input box] " + request.title + ": " + request.message;
    for (const auto& button : request.buttons) line += " [" + button.first + "#" + std::to_string(button.second) + "]";
    print(line);
}

// Uses up one canned text per dialog, in order. With none left the dialog counts as dismissed and
// onResult is not called.
void DesktopShellBridge::showEditTextDialog(const EditTextDialogRequest& request, EditTextResultCallback onResult) {
    // A separate flag, because an empty canned text is still an answer and must reach the
    // callback.
    bool answered = false;
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_editTexts.empty()) {
            answered = true;
            text = m_editTexts.front();
            m_editTexts.pop_front();
        }
    }
    print("[edit text] " + request.title + ": " + (answered ? text : std::string("(dismissed)")));
    if (answered && onResult) runOnRenderingThread([onResult, text] { onResult(text); });
}

int DesktopShellBridge::createVideoWidget() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The index returned is the value before the increment, so successive calls hand out
    // successive numbers.
    return m_nextVideoIndex++;
}

// Plays nothing: it reports event 0 and, if so configured, event 3 straight after. The index is
// passed on as given, without checking that a widget was created for it.
void DesktopShellBridge::startVideo(int index) {
    bool completes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        completes = m_videoCompletes;
    }
    auto report = [index](int event) {
        runOnRenderingThread([index, event] {
            // The hooks are read when the task runs, not when the video starts, so a set replaced
            // in between is respected.
            auto hooks = hostEntryPoints();
            if (hooks->videoEvent) hooks->videoEvent(index, event);
        });
    };
    report(0);  // playing
    if (completes) report(3);  // completed
}

// Builds the device description as a JSON object whose values are all strings, the memory size
// included. A failed uname leaves "os_version" empty.
std::string DesktopShellBridge::defaultDeviceInfo(const std::string& deviceId) {
    struct utsname names {};
    std::string release = uname(&names) == 0 ? names.release : "";
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it can't tell, hence the checks and the "0". Both factors are
    // widened first so the product can't overflow a 32-bit long: 4194304 pages of 4096 bytes make
    // 17179869184.
    std::string memory = pages > 0 && pageSize > 0
                             ? std::to_string(static_cast<unsigned long long>(pages) *
                                              static_cast<unsigned long long>(pageSize))
                             : "0";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    // The writer escapes the value, so a configured device id containing quotes still gives valid
    // JSON.
    auto member = [&](const char* key, const std::string& value) {
        w.Key(key);
        w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    w.StartObject();
    member("mac", "00:00:00:00:00:00");
    member("system_name", "Linux");
    member("device_id", deviceId);
    member("os_version", release);
    member("network", "wifi");
    member("model", "desktop");
    member("idfa", "");
    member("idfv", "");
    member("phone_num", "");
    member("imei", "");
    member("total_memory", memory);
    member("brand", "corvel");
    member("sdk_version", "0");
    w.EndObject();
    return buffer.GetString();
}

std::string DesktopShellBridge::defaultChannelInfo() {
    // Already JSON text, since callers receive channel info as a string; a configured object
    // reaches them in the same form through answerOf.
    return "{\"channel_mark\":\"10102\",\"channel_alias\":\"Norwintw\"}";
}

}  // namespace corvel
