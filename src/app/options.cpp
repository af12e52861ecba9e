/*
 * Reads the command line into Options and holds the usage text. ParseOptions works in two passes:
 * a loop takes the arguments one by one and stops at the first it cannot read, then the finished
 * set is checked for combinations that do not fit, so the order of options does not matter there.
 * Defaults that depend on other options are filled in during the second pass. Problems are
 * returned as text in `error`, which the caller must test before using the options.
 */
#include "app/options.hpp"

#include <charconv>
#include <limits>

namespace mf {

namespace {
// Accepts the text only if all of it is one number that fits T and is at least `min`. Comparing
// `ptr` with the end refuses "12x", which from_chars alone would read as 12. Empty text, a leading
// space or plus sign, and overflow fail too. `out` may have been written even when the result is
// false.
template <typename T>
bool ParseNumber(const std::string& text, T& out, T min) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= min;
}
}  // namespace

// On an error the options are only partly filled. An unknown option also beats `--help` on the
// same line, because parsing goes on after `--help` and the caller looks at the error first.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value, whatever it looks like, and moves `i` past it so
        // the loop does not read it as an option. `a` stays bound to the option's own element, so
        // later messages still name the option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Reads a whole number into a local first, so `out` stays unset when the value is missing
        // or wrong and callers can go on telling "not given" from a number.
        auto intValue = [&](std::optional<int>& out, int min) {
            std::string v;
            int n = 0;
            if (!value(v)) return false;
            if (!ParseNumber(v, n, min)) {
                r.error = a + ": \"" + v + "\" is not a whole number of at least " + std::to_string(min);
                return false;
            }
            out = n;
            return true;
        };
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--frames") {
            // Zero is allowed and differs from leaving the option out: it asks for no frames,
            // while an unset value means no limit.
            if (!intValue(o.frames, 0)) return r;
        } else if (a == "--window") {
            std::string v;
            if (!value(v)) return r;
            // Splits at the first "x": "540x960" gives 540 and 960. In "540x960x2" the second part
            // is "960x2", which ParseNumber refuses. The missing "x" is tested first because the
            // substrings depend on it.
            const size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w, 1) ||
                !ParseNumber(v.substr(x + 1), h, 1) || w > 16384 || h > 16384) {
                r.error = "--window: \"" + v + "\" is not WIDTHxHEIGHT";
                return r;
            }
            o.window = {w, h};
        } else if (a == "--autoplay" || a == "--autoplay=merge")
            o.autoplay = Options::Autoplay::Merge;
        else if (a == "--autoplay=nomerge")
            o.autoplay = Options::Autoplay::NoMerge;
        else if (a == "--levels") {
            // At least 1, as a run that stops after no levels would have nothing to do.
            if (!intValue(o.levels, 1)) return r;
        } else if (a == "--attempts") {
            if (!intValue(o.attempts, 1)) return r;
        } else if (a == "--seed") {
            std::string v;
            if (!value(v)) return r;
            // The type is spelled out because the literal 0 is an int and would clash with the
            // 64-bit seed when T is deduced. A minus sign is refused for an unsigned type.
            if (!ParseNumber<uint64_t>(v, o.seed, 0)) {
                r.error = "--seed: \"" + v + "\" is not a whole number";
                return r;
            }
            // The seed has a default, so its value alone cannot show whether the option was used;
            // the `--replay` check below needs to know.
            o.seedGiven = true;
        } else if (a == "--data" || a == "--prefs" || a == "--record" || a == "--replay") {
            // The four path options share their handling; the reference picks the field to fill.
            // Giving one twice keeps the last value.
            std::string& out = a == "--data"     ? o.dataDir
                               : a == "--prefs"  ? o.prefsFile
                               : a == "--record" ? o.recordFile
                                                 : o.replayFile;
            if (!value(out)) return r;
            // An empty value would quietly fall back to the default and use the player's own files.
            if (out.empty()) {
                r.error = a + " needs a non-empty path";
                return r;
            }
        } else if (a == "--dev")
            o.dev = true;
        else if (a == "--validate")
            o.validate = true;
        else if (a == "--dump-level") {
            if (!intValue(o.dumpLevel, 0)) return r;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
        } else if (a == "--screenshot-at") {
            std::string v, problem;
            if (!value(v)) return r;
            // The moment's own syntax is parsed elsewhere, which also supplies the reason for a
            // refusal.
            const std::optional<ScreenshotMoment> moment = ParseScreenshotMoment(v, problem);
            if (!moment) {
                r.error = "--screenshot-at: " + problem;
                return r;
            }
            // Appended, since the option can be repeated and the order given is the order the
            // pictures are taken in.
            o.screenshotAt.push_back(*moment);
        } else if (a == "--report-fps")
            o.reportFps = true;
        else if (a == "--show-fps")
            o.showFps = true;
        else if (a == "--simulate")
            o.simulate = true;
        else if (a == "--hash-every") {
            if (!intValue(o.hashEvery, 1)) return r;
        } else {
            r.error = "unknown option " + a;
            return r;
        }
    }
    // From here each check overwrites `error`, so the last one that fails is reported. `--headless
    // --screenshot-at win` first gets the message about a missing file, then the one about
    // dropping `--headless`. `!o.frames` asks whether the option was given, not whether it is
    // zero.
    if (!o.screenshot.empty() && !o.frames && o.screenshotAt.empty())
        r.error = "--screenshot needs --frames N or --screenshot-at MOMENT";
    for (ScreenshotMoment& moment : o.screenshotAt) {
        // A moment without a file of its own takes the `--screenshot` one; this has to wait until
        // the loop is done, because `--screenshot` may come later on the line.
        if (moment.file.empty()) moment.file = o.screenshot;
        if (moment.file.empty())
            r.error = "--screenshot-at " + moment.name + " needs =FILE or --screenshot FILE";
    }
    if (!o.screenshotAt.empty() && o.headless)
        r.error = "--screenshot-at draws in the game window: drop --headless";
    // A moment that never comes must not keep a window open for ever: twenty minutes of play at most.
    if (!o.screenshotAt.empty() && !o.frames) o.frames = kScreenshotMomentFrameCap;
    // MakeEngineConfig would quietly ignore `--simulate` in a window, so the combination is
    // refused here.
    if (o.simulate && !o.headless) r.error = "--simulate skips what a window would show: add --headless";
    if (!o.screenshot.empty() && o.headless)
        r.error = "--screenshot draws in the game window: drop --headless";
    // A replay brings its own input and seed, so options that would supply either are refused
    // rather than ignored.
    if (!o.replayFile.empty()) {
        // The recorded frames are the whole input, and the file holds its own seed.
        if (o.autoplay != Options::Autoplay::Off) r.error = "--replay plays recorded input: drop --autoplay";
        if (o.seedGiven) r.error = "--replay takes the seed from the file: drop --seed";
        if (!o.recordFile.empty()) r.error = "--replay and --record do not go together";
    }
    // An empty `error` at this point means both passes succeeded.
    return r;
}

// The stream is the caller's choice: standard output for `--help`, standard error after a bad
// command line. The figures are typed into the text, so 540x960 and 72000 must be changed together
// with `Options::window` and `kScreenshotMomentFrameCap`.
void PrintUsage(std::ostream& out) {
    out << "usage: mergefront [options]\n"
           "  (no options)            open the game window and play from the stored level\n"
           "  --headless              no window, no audio; a virtual 60 Hz clock, as fast as it can\n"
           "  --frames N              stop after N frames\n"
           "  --window WxH            window (or headless screen) size in pixels; default 540x960\n"
           "  --autoplay[=merge|nomerge]  a bot plays through the pointer, merging equal cards or never\n"
           "  --levels N              stop after N levels have been won; one line per level attempt\n"
           "  --attempts M            stop after M level attempts; exit 3 if the campaign was not finished\n"
           "  --seed S                seeds the random numbers; the same seed and inputs replay the game\n"
           "  --data DIR              data root (default: the installed data, else the source tree's)\n"
           "  --prefs FILE            preferences file (default $XDG_DATA_HOME/mergefront/prefs.json)\n"
           "  --dev                   authoring mode: level reports are not sent\n"
           "  --validate              check every level and chunk file; prints FILE: key: problem; exit 1 on "
           "any\n"
           "  --dump-level I          build level index I headless and print the built world as JSON\n"
           "  --screenshot FILE       with --frames N: render N frames and write the last one as a PNG\n"
           "  --screenshot-at MOMENT[+N][=FILE]  take a picture into FILE (default: the --screenshot file)\n"
           "                          N frames (default 0) after the game first reaches MOMENT, then go\n"
           "                          on; repeatable, the moments in the order given. MOMENT is one of "
           "splash, ready "
           "(grid laid out, before the first\n"
           "                          touch), fight, boss-fight, merge, win, castle, chest, chest-open, "
           "coins,\n"
           "                          loss, end. The run ends after the last picture; --frames N caps the\n"
           "                          wait (default 72000), and a moment that never came is an error (exit "
           "1)\n"
           "  --report-fps            no frame pacing; at exit print <N> frames in <T> s: <F> fps\n"
           "  --show-fps              show the frame-rate label in the corner\n"
           "  --hash-every N          with --autoplay or --replay: print the world's fingerprint every N "
           "frames\n"
           "  --record FILE           write the seed, a digest of the data and every frame's input to FILE\n"
           "  --replay FILE           play a recorded FILE back (headless or in the window); exit 2 if "
           "refused\n"
           "  --simulate              with --headless: skip the looks that change nothing in the game (the\n"
           "                          soldiers' bone poses, where the particles fly, the gear's colours,\n"
           "                          the cards' faces, the bars, the blades' spin, the trails, the\n"
           "                          victory turn, the moving hint, the decor's grow-in);\n"
           "                          the game plays exactly as without it\n"
           "  --help, --version\n";
}

}  // namespace mf
