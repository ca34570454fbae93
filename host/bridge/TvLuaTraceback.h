#pragma once
// The message handler of the bridge's protected calls: the error message,
// a separator line, then one line per active stack level, innermost first:
//   [what][namewhat][line][name]@source      ([nil] for a level without name)
// File sources are cut to the text after their last '/'.

struct lua_State;

int pcall_callback_err_fun(lua_State* L);
