// The game in the browser: the page's address gives the command line ("mergefront.html?seed=3&show-fps"
// is `--seed 3 --show-fps`); the game waits for the stored files to be read back from the browser's
// storage, then runs one frame per display refresh.
//
// With "report-fps" the console gets one line every five seconds from the game's own frame counter:
// `fps: <F> (<N> frames in <T> s, <W> ms of the game's own work a frame)` and what an average frame drew.

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/proto_events.hpp"
#include "app/game_app.hpp"
#include "app/level_dump.hpp"
#include "app/options.hpp"
#include "army/army_position.hpp"
#include "content/fps_readout.hpp"
#include "content/sound_recipes.hpp"
#include "content/sprites.hpp"
#include "level/data_root_check.hpp"
#include "platform/json_lines_analytics.hpp"
#include "platform/log.hpp"
#include "platform/web/browser_storage.hpp"
#include "platform/web/console_log.hpp"
#include "platform/web/web_backend.hpp"

namespace {

constexpr const char* kDataRoot = "/data";
constexpr const char* kStoredFolder = "/persist";
constexpr double kReportSeconds = 5.0;

EM_JS(char*, mf_page_query, (), {
    var query = (typeof location != 'undefined' && location.search) ? location.search : "";
    var length = lengthBytesUTF8(query) + 1;
    var text = _malloc(length);
    stringToUTF8(query, text, length);
    return text;
});

// "?seed=3&show-fps" -> {{"--seed", "3"}, {"--show-fps"}}: one group of arguments per part.
std::vector<std::vector<std::string>> QueryArguments() {
    char* raw = mf_page_query();
    std::string query = raw ? raw : "";
    std::free(raw);
    if (!query.empty() && query[0] == '?') query.erase(0, 1);
    std::vector<std::vector<std::string>> groups;
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string part = query.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        const size_t equals = part.find('=');
        std::vector<std::string> group{"--" + part.substr(0, equals)};
        if (equals != std::string::npos) group.push_back(part.substr(equals + 1));
        groups.push_back(std::move(group));
    }
    return groups;
}

// The options of the address; a part the command line would refuse is left out with a warning, the
// rest still count (a shared link may carry parameters of its own).
mf::Options ParseQuery() {
    std::vector<std::string> accepted;
    for (const std::vector<std::string>& group : QueryArguments()) {
        std::vector<std::string> tried = accepted;
        tried.insert(tried.end(), group.begin(), group.end());
        if (const mf::ParseResult r = mf::ParseOptions(tried); !r.error.empty()) {
            mf::Log::Warning("the page's address: " + r.error + "; that part is ignored");
            continue;
        }
        accepted = std::move(tried);
    }
    return mf::ParseOptions(accepted).options;
}

// The options that need a terminal, files or a loop of their own, which a page has not.
std::string IgnoredInTheBrowser(const mf::Options& o) {
    std::vector<std::string> names;
    const auto note = [&](bool given, const char* name) {
        if (given) names.push_back(name);
    };
    note(o.help || o.version, "help/version");
    note(o.headless, "headless");
    note(o.autoplay != mf::Options::Autoplay::Off, "autoplay");
    note(o.frames.has_value(), "frames");
    note(o.levels.has_value() || o.attempts.has_value(), "levels/attempts");
    note(o.validate || o.dumpLevel.has_value(), "validate/dump-level");
    note(!o.screenshot.empty(), "screenshot");
    note(o.hashEvery.has_value(), "hash-every");
    note(!o.dataDir.empty() || !o.prefsFile.empty(), "data/prefs");
    note(!o.recordFile.empty() || !o.replayFile.empty(), "record/replay");
    note(o.window != mf::Options{}.window, "window");
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Level reports as on the desktop; the count tells the loop that the stored files changed.
class NotedAnalytics : public mf::Analytics {
public:
    explicit NotedAnalytics(std::unique_ptr<mf::Analytics> inner) : _inner(std::move(inner)) {}
    void Initialize(std::function<void()> onReady) override { _inner->Initialize(std::move(onReady)); }
    void Report(const std::string& event, const nlohmann::ordered_json& fields) override {
        _inner->Report(event, fields);
        ++reports;
    }
    int reports = 0;

private:
    std::unique_ptr<mf::Analytics> _inner;
};

struct WebGame {
    explicit WebGame(const mf::Options& options) : engine(mf::MakeEngineConfig(options)) {}
    mf::Engine engine;
    std::unique_ptr<mf::web::WebBackend> backend;
    NotedAnalytics* analytics = nullptr;
    int storedSaves = 0, storedReports = 0;
    int frames = 0, framesSinceReport = 0;
    double reportStart = 0.0;
    double workMilliseconds = 0.0;  // inside the frame callback: the game and the GL calls it makes
};

mf::Options options;
WebGame* game = nullptr;

bool Start() {
    auto started = std::make_unique<WebGame>(options);
    mf::Engine& engine = started->engine;
    mf::Engine::Scope scope(engine);
    mf::ProtoEvents::inAuthoringTool = options.dev;
    auto analytics = std::make_unique<NotedAnalytics>(std::make_unique<mf::JsonLinesAnalytics>(
        std::filesystem::path(kStoredFolder) / mf::JsonLinesAnalytics::kFileName,
        [&time = engine.time()] { return time.utcSeconds(); }));
    started->analytics = analytics.get();
    engine.SetAnalytics(std::move(analytics));
    if (options.showFps) mf::ShowFpsReadout(engine);
    mf::WebBackendOptions web;
    web.sprites = &mf::GameSprites();
    web.clips = &mf::GameSounds();
    try {
        started->backend = std::make_unique<mf::web::WebBackend>(engine, web);
    } catch (const std::exception& e) {
        mf::Log::Error(std::string("cannot start the game: ") + e.what());
        return false;
    }
    mf::StartGame(engine);  // what the start stores (the session count) goes out with the first frame
    started->reportStart = emscripten_get_now() / 1000.0;
    game = started.release();
    return true;
}

void RunFrame();

// One display refresh. Nothing thrown may reach the browser: it would stop the loop for good.
void Frame() {
    try {
        RunFrame();
    } catch (const std::exception& e) {
        mf::Log::Error(std::string("frame: ") + e.what());
    }
}

void RunFrame() {
    if (!game) {
        if (!mf::web::PersistentFolderReady()) return;
        if (!Start()) {
            emscripten_cancel_main_loop();
            return;
        }
    }
    const double frameStart = emscripten_get_now();
    mf::Engine& engine = game->engine;
    mf::Engine::Scope scope(engine);
    game->backend->PollEvents(engine);
    engine.Tick(game->backend->FrameSeconds());
    game->backend->Render(engine);
    ++game->frames;
    ++game->framesSinceReport;
    game->workMilliseconds += emscripten_get_now() - frameStart;

    // A change to the stored files goes out in the frame it was made.
    if (engine.prefs().saves() != game->storedSaves || game->analytics->reports != game->storedReports) {
        game->storedSaves = engine.prefs().saves();
        game->storedReports = game->analytics->reports;
        mf::web::FlushPersistentFolder();
    }
    if (options.reportFps) {
        const double now = emscripten_get_now() / 1000.0;
        const double seconds = now - game->reportStart;
        if (seconds >= kReportSeconds) {
            std::printf("fps: %.1f (%d frames in %.2f s, %.1f ms of the game's own work a frame)\n",
                        game->framesSinceReport / seconds, game->framesSinceReport, seconds,
                        game->workMilliseconds / game->framesSinceReport);
            if (const std::string summary = game->backend->DrawingSummary(); !summary.empty())
                std::printf("%s\n", summary.c_str());
            std::fflush(stdout);
            game->framesSinceReport = 0;
            game->workMilliseconds = 0.0;
            game->reportStart = now;
        }
    }
}

}  // namespace

// The live game for the page's own scripts (the browser test reads it): the stored values, how far the
// army has marched and the world as `--dump-level` prints it; null parts outside a level.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mf_game_state() {
    static std::string text;
    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    if (game) {
        mf::Engine::Scope scope(game->engine);
        state["frames"] = game->frames;
        state["prefs"] = game->engine.prefs().values();
        const mf::ArmyPosition* army = mf::ArmyPosition::instance.get();
        state["armyZ"] =
            army ? nlohmann::ordered_json(army->transform().position().z) : nlohmann::ordered_json();
        try {
            state["world"] = mf::DumpBuiltLevel();
        } catch (const std::exception&) {
            state["world"] = nullptr;  // between levels: no map loader
        }
    }
    text = state.dump();
    return text.c_str();
}

int main() {
    mf::web::SendLogToConsole();
    options = ParseQuery();
    if (const std::string ignored = IgnoredInTheBrowser(options); !ignored.empty())
        mf::Log::Warning("the page's address: " + ignored + " has no meaning in the browser and is ignored");
    // The page has no files of its own: the data is packed beside the game, the player's files are kept
    // in the browser.
    options.dataDir = kDataRoot;
    options.prefsFile = std::string(kStoredFolder) + "/prefs.json";
    if (const std::string problem = mf::DataRootProblem(kDataRoot); !problem.empty()) {
        mf::Log::Error("the game's data is missing: " + problem);
        return 1;
    }
    mf::web::MountPersistentFolder(kStoredFolder);
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
