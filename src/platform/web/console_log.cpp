/*
 * Routes log lines to the browser console: the sink turns each level into a number and hands it
 * with the text to JavaScript, which picks the console method.
 */
#include "platform/web/console_log.hpp"

#include <emscripten.h>

#include "platform/log.hpp"

namespace mf::web {

namespace {
EM_JS(void, mf_console_line, (int level, const char* text), {
    var line = UTF8ToString(text);
    if (level >= 3)
        console.error(line);
    else if (level == 2)
        console.warn(line);
    else
        console.log(line);
});

int Severity(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return 0;
        case LogLevel::Info:
            return 1;
        case LogLevel::Warning:
            return 2;
        case LogLevel::Error:
            return 3;
    }
    // Reached only by a value outside the four named levels, which then shows as an error.
    return 3;
}
}  // namespace

void SendLogToConsole() {
    // A sink receives the debug lines too; the console shows what stderr would.
    Log::SetSink([](LogLevel level, const std::string& line) {
        if (level != LogLevel::Debug) mf_console_line(Severity(level), line.c_str());
    });
}

}  // namespace mf::web
