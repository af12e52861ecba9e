// The `mergefront` executable: the command line, then the game in a window or headless.

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "app/autoplay.hpp"
#include "app/game_app.hpp"
#include "app/level_dump.hpp"
#include "app/options.hpp"
#include "app/replay_run.hpp"
#include "app/screenshot_moment.hpp"
#include "content/fps_readout.hpp"
#include "content/sound_recipes.hpp"
#include "content/sprites.hpp"
#include "content/template_table.hpp"
#include "level/data_root_check.hpp"
#include "level/level_validator.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/log.hpp"
#include "state/levels.hpp"

#ifdef MF_HAVE_SDL
#include "platform/sdl/sdl_backend.hpp"
#endif

namespace {

// Counts the frames a backend draws: the figure --report-fps divides by. With screenshot moments it
// takes each picture when its moment has come and its extra frames are drawn, and ends the run after
// the last.
class CountingBackend : public mf::Backend {
public:
    // Takes ownership of the real backend and forwards to it. An empty moment list turns the
    // picture logic off, leaving a plain frame counter.
    CountingBackend(std::unique_ptr<mf::Backend> inner, std::vector<mf::ScreenshotMoment> moments)
        : _inner(std::move(inner)), _moments(std::move(moments)) {}
    bool PollEvents(mf::Engine& engine) override {
        // Returning false here makes the frame loop end as if the window had been closed. Without
        // moments the list is empty and this test must not fire, or the run would stop before its
        // first frame.
        if (!_moments.empty() && _next >= _moments.size()) return false;
        return _inner->PollEvents(engine);
    }
    float FrameSeconds() override { return _inner->FrameSeconds(); }
    // Draws first and counts after, so the first picture possible belongs to frame 1. Moments are
    // handled strictly in order: the next is not looked for until the current one has been taken.
    void Render(mf::Engine& engine) override {
        _inner->Render(engine);
        ++frames;
        // A loop rather than a single test, because one frame can complete several moments, for
        // example two that are both reached now and ask for 0 extra frames.
        while (_next < _moments.size()) {
            const mf::ScreenshotMoment& moment = _moments[_next];
            if (!_momentFrame && mf::MomentReached(engine, moment.name)) _momentFrame = frames;
            // With `afterFrames` 2 and the moment reached at frame 10, frames 10 and 11 stop here
            // and the picture is taken at frame 12.
            if (!_momentFrame || frames < *_momentFrame + moment.afterFrames) break;
            if (!SaveScreenshot(engine, moment.file)) failed.push_back(moment.file);
            // Advances even when the picture could not be written; the failure is kept in `failed`
            // and the remaining moments still get their turn.
            ++_next;
            _momentFrame.reset();
        }
    }
    // The moment still awaited when the run ended, if any.
    const mf::ScreenshotMoment* missed() const {
        // Points into this object's own list, so the result is valid only as long as the backend
        // wrapper lives.
        return _next < _moments.size() ? &_moments[_next] : nullptr;
    }
    std::vector<std::string> failed;  // pictures that could not be written
    bool SaveScreenshot(mf::Engine& engine, const std::string& pngPath) override {
        return _inner->SaveScreenshot(engine, pngPath);
    }
    std::string DrawingSummary() const override { return _inner->DrawingSummary(); }
    int frames = 0;

private:
    std::unique_ptr<mf::Backend> _inner;
    std::vector<mf::ScreenshotMoment> _moments;
    // Index of the awaited moment; equal to the list's size once the last has been handled.
    size_t _next = 0;
    std::optional<int> _momentFrame;  // the frame the awaited moment came
};

// Plays one run and returns the process exit code. `replay` may be null, meaning live input or the
// bot. Local order matters: destruction runs backwards, so the backend and recorder go first, then
// the closer ends the session, and the engine goes last.
int Run(const mf::Options& options, const std::filesystem::path& dataRoot, const mf::Replay* replay) {
    mf::Engine engine(replay ? mf::ReplayEngineConfig(options, replay->header)
                             : mf::MakeEngineConfig(options));
    mf::Engine::Scope scope(engine);  // the game's one engine, for the backend and the bot between frames
    mf::UseDesktopAnalytics(engine, options);
    // Closes the session on each of the returns below, and also when an exception leaves this
    // function.
    const mf::SessionCloser closer(engine);
    if (options.showFps) mf::ShowFpsReadout(engine);
    std::optional<mf::InputRecorder> recorder;
    // Set up before a scene is opened, so the recording can start with the first frame. The digest
    // ties the file to the data it was made with.
    if (!options.recordFile.empty())
        recorder.emplace(engine, options.recordFile, options.seed, mf::DataDigest(dataRoot));
    // Headless replay and headless bot runs return here without a backend, so the screenshot and
    // frame-rate reports at the end do not apply to them.
    if (replay && options.headless) return mf::RunReplay(engine, *replay, options, std::cout);
    // The bot plays on the virtual clock and reports each attempt; headless it draws nothing.
    const bool bot = options.autoplay != mf::Options::Autoplay::Off;
    if (bot && options.headless) return mf::RunAutoplay(engine, options, std::cout);
    std::unique_ptr<mf::Backend> backend;
    if (options.headless) {
        backend = std::make_unique<mf::HeadlessBackend>();
    } else {
#ifdef MF_HAVE_SDL
        mf::SdlBackendOptions sdl;
        sdl.windowSize = options.window;
        // Waiting for the display would cap the figure that `--report-fps` measures.
        sdl.vsync = !options.reportFps;
        sdl.sprites = &mf::GameSprites();
        sdl.clips = &mf::GameSounds();
        // A screenshot shows the same moment of the game on any machine: N frames of 1/60 s each.
        if (!options.screenshot.empty()) sdl.fixedFrameSeconds = 1.f / 60.f;
        try {
            backend = mf::CreateSdlBackend(engine, sdl);
        } catch (const std::exception& e) {
            std::cerr << "mergefront: cannot open the game window: " << e.what() << "\n";
            return 1;
        }
#else
        // In a build without the window backend, the bot and replays still run, without drawing;
        // only a live game has to be refused.
        if (bot) return mf::RunAutoplay(engine, options, std::cout);
        if (replay) return mf::RunReplay(engine, *replay, options, std::cout);
        std::cerr << "mergefront: built without the window backend; use --headless\n";
        return 1;
#endif
    }
    CountingBackend counted(std::move(backend), options.screenshotAt);
    // Taken before the game starts, so the time reported includes opening the first scene and not
    // just the frames.
    const auto start = std::chrono::steady_clock::now();
    int code = 0;
    if (replay) {
        code = mf::RunReplay(engine, *replay, options, std::cout, &counted);
    } else if (bot) {
        code = mf::RunAutoplay(engine, options, std::cout, &counted);
    } else {
        mf::StartGame(engine);
        // The loop's own result is dropped because the wrapper already counts the frames, and does
        // so for the bot and replays too.
        mf::RunLoop(engine, counted, options);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& file : counted.failed)
        std::cerr << "mergefront: could not write the screenshot " << file << "\n";
    // A moment still awaited makes the run fail with 1, whatever the replay or bot returned.
    if (const mf::ScreenshotMoment* missed = counted.missed()) {
        std::cerr << "mergefront: the moment \"" << missed->name << "\" never came in " << counted.frames
                  << " frames; no screenshot " << missed->file << " written\n";
        return 1;
    }
    if (!counted.failed.empty()) return 1;
    // The picture of the last frame is for `--screenshot` without moments. With moments, that file
    // name has already served as their default and writing it again would replace the picture.
    if (!options.screenshot.empty() && options.screenshotAt.empty() &&
        !counted.SaveScreenshot(engine, options.screenshot)) {
        std::cerr << "mergefront: could not write the screenshot " << options.screenshot << "\n";
        return 1;
    }
    if (options.reportFps) {
        // 600 frames in 4 s give 150.0 fps; the test avoids dividing by a zero time.
        const double fps = wall > 0.0 ? counted.frames / wall : 0.0;
        std::printf("%d frames in %.2f s: %.1f fps\n", counted.frames, wall, fps);
        if (const std::string summary = counted.DrawingSummary(); !summary.empty())
            std::printf("%s\n", summary.c_str());
    }
    // Still 0 for a live game; otherwise the code the replay or the bot gave.
    return code;
}

}  // namespace

// Exit code 2 marks a request that was refused before a run began: a bad command line, unusable
// data, a level index too high or a replay that does not fit. Failures later on give 1.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const mf::ParseResult parsed = mf::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "mergefront: " << parsed.error << "\n";
        mf::PrintUsage(std::cerr);
        return 2;
    }
    const mf::Options& options = parsed.options;
    // Help and version are answered before the data root is looked at, so they work without the
    // game's data.
    if (options.help) {
        mf::PrintUsage(std::cout);
        return 0;
    }
    if (options.version) {
        std::cout << "mergefront " << MF_VERSION << "\n";
        return 0;
    }
    const std::filesystem::path dataRoot =
        options.dataDir.empty() ? mf::Resources::DefaultRoot() : std::filesystem::path(options.dataDir);
    if (const std::string problem = mf::DataRootProblem(dataRoot); !problem.empty()) {
        std::cerr << "mergefront: " << problem << "\n";
        return 2;
    }
    try {
        // Checked first, so `--validate` wins when `--dump-level` is given as well.
        if (options.validate) {
            const mf::Resources resources(dataRoot);
            return mf::RunValidate(resources, mf::GameTemplateKeys(), std::cout);
        }
        if (options.dumpLevel) {
            const int count = static_cast<int>(mf::Levels::levels.size());
            // Only the upper bound is tested, since the option parser already refuses indices
            // below 0. With 30 levels, 29 is accepted and 30 refused.
            if (*options.dumpLevel >= count) {
                std::cerr << "mergefront: --dump-level: there are " << count << " levels (0 to " << count - 1
                          << ")\n";
                return 2;
            }
            std::cout << mf::DumpLevel(options, *options.dumpLevel).dump(2) << "\n";
            return 0;
        }
        std::optional<mf::Replay> replay;
        if (!options.replayFile.empty()) {
            // Read in full before Run, so a refused file is reported without an engine or a window
            // being created.
            mf::ReplayRead read = mf::ReadReplayFile(options.replayFile, mf::DataDigest(dataRoot));
            if (!read.replay) {
                std::cerr << "mergefront: --replay refused: " << read.problem << "\n";
                return 2;
            }
            replay = std::move(read.replay);
        }
        // Run gets a plain pointer; the replay itself stays owned here until Run has returned.
        return Run(options, dataRoot, replay ? &*replay : nullptr);
    } catch (const std::exception& e) {
        std::cerr << "mergefront: " << e.what() << "\n";
        return 1;
    }
}
