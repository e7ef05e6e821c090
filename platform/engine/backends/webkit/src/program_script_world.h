// The script world the program's own scripts run in. A page's scripts live
// in the page's world and can neither see nor replace what runs here: the
// document is shared, but every script object (window.alert, the built-in
// prototypes, globals) is this world's own.
#pragma once

namespace korvel::webkit {

inline constexpr char kProgramScriptWorld[] = "korvel";

}  // namespace korvel::webkit
