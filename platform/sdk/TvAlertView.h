#pragma once
#include "engine/script/ScriptType.h"
// Alerts shown by the shell. Button presses come back through the shell's
// script callbacks. Null texts are sent as empty ones.

namespace tavrin {

class TvAlertView {
public:
    CORVEL_SCRIPT_CLASS("TvAlertView");
    static void alert(const char* message, const char* title);
    static void alertWithOneButton(const char* message, const char* title, const char* buttonTitle, int tag);
    static void alertWithTwoButton(const char* message, const char* title, const char* button1, int tag1,
                                   const char* button2, int tag2);
};

}  // namespace tavrin
