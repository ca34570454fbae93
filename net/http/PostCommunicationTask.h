#pragma once
// POSTs name/value fields as a multipart form, in byte-wise name order; the
// answer is dropped. Used for fire-and-forget reports.

#include <map>
#include <string>

#include "engine/script/ScriptType.h"
#include "net/http/CommunicationTask.h"

class PostCommunicationTask : public CommunicationTask {
public:
    CORVEL_SCRIPT_CLASS("PostCommunicationTask", CommunicationTask);
    explicit PostCommunicationTask(const char* url);

    int begin() override;

    // Sets the field, replacing an earlier value of the same name.
    void addField(const char* name, const char* value);

    std::map<std::string, std::string> fields;
};
