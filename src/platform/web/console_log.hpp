#pragma once
// The game's log lines in the browser's console, each at its own level (warnings as warnings, errors as
// errors), instead of every line arriving as an error through stderr.

namespace mf::web {

void SendLogToConsole();

}  // namespace mf::web
