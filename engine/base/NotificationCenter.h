#pragma once
// Named notifications inside the engine (for example the GL context coming
// back): observers register a function under a name and a key, posting a
// name calls them in registration order on the posting thread.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    using Observer = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    // One observer per (key, name); adding it again replaces the function.
    void addObserver(const void* key, const std::string& name, Observer observer);
    void removeObserver(const void* key, const std::string& name);
    void removeAllObservers(const void* key);
    // Observers added or removed by an observer take effect for the next post.
    void postNotification(const std::string& name, Ref* object = nullptr);

private:
    struct Entry {
        const void* key;
        std::string name;
        Observer observer;
    };
    std::vector<Entry> m_entries;
};

}  // namespace engine
