/*
 * Parses the command line into an AppOptions and builds the usage text. The game's options and
 * command lines sit in one shared Registry, which the parser and the usage both read, so
 * registration has to come first. The parser checks each value as it meets it and leaves the rules
 * between options until all arguments are read, so their order on the command line is free. The
 * first failure ends the parse with a message.
 */
#include "engine/app/AppOptions.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/device/Clock.h"

namespace nb {

namespace {
// Accepts only text that is a number to its last character, so "1.5s" fails. strtod reports a
// range error through errno alone, hence the reset before the call, and it also reads "inf" and
// "nan", which isfinite turns away. The result lands in out even when the answer is false.
bool ToDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}
// The engine's own options: a registered option may not take one of these names.
const char* const kEngineOptions[] = {
    "--headless", "--verbose", "--date",  "--data-dir",   "--content",    "--seed", "--fixed-dt",
    "--seconds",  "--frames",  "--input", "--dump-state", "--screenshot", "--at",   "--scene",
    "--demo",     "--size",    "--fps",   "--safe-area",  "--help",       "-h"};

struct Registry {
    std::vector<AppOptionDefinition> options;  // in registration order (the usage lists them so)
    std::vector<std::string> commandUsage;
};
Registry& Registered() {
    static Registry r;
    return r;
}
// The pointer leads into the options vector, so it holds only until the next registration, which
// may move the elements.
const AppOptionDefinition* FindRegistered(const std::string& name) {
    for (const AppOptionDefinition& d : Registered().options)
        if (d.name == name) return &d;
    return nullptr;
}

bool ToInt(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    out = v;
    return true;
}
// A path that names no folder and whose folder exists and takes new files.
bool CanCreateFile(const std::string& path) {
    // With an error_code, is_directory answers false on a failed lookup instead of throwing.
    std::error_code ec;
    if (path.empty() || path.back() == '/' || std::filesystem::is_directory(path, ec)) return false;
    // A bare name such as "state.json" has an empty parent path and means the current folder.
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) parent = ".";
    // Creating an entry in a folder takes both write and search permission on it.
    return std::filesystem::is_directory(parent, ec) && access(parent.c_str(), W_OK | X_OK) == 0;
}
}  // namespace

// Every check runs before the push_back, so a refused definition leaves the registry as it was.
// The partner named in goesWith must be registered first, which also keeps an option from naming
// itself.
bool RegisterAppOption(const AppOptionDefinition& d, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = "option '" + d.name + "': " + why;
        return false;
    };
    // The length test refuses a bare "--", which has the prefix but no name.
    if (d.name.size() < 3 || d.name.compare(0, 2, "--") != 0) return fail("a name starts with --");
    for (const char* e : kEngineOptions)
        if (d.name == e) return fail("the engine has an option of that name");
    if (const AppOptionDefinition* had = FindRegistered(d.name)) {
        if (had->valueName == d.valueName && had->goesWith == d.goesWith) return true;
        return fail("registered already with another meaning");
    }
    if (!d.goesWith.empty() && !FindRegistered(d.goesWith))
        return fail("'" + d.goesWith + "' is not registered");
    Registered().options.push_back(d);
    return true;
}

void RegisterAppCommandUsage(const std::string& line) {
    auto& lines = Registered().commandUsage;
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
}

std::string AppUsage() {
    std::string usage =
        "usage: nightblade [--headless] [--data-dir DIR] [--seed N] [--fixed-dt S]\n"
        "                  [--seconds S | --frames N] [--input FILE] [--dump-state FILE]\n"
        "                  [--screenshot FILE --at SECONDS] [--size WxH] [--content DIR]\n"
        "                  [--demo render|ui] [--fps N] [--safe-area LEFT,TOP,RIGHT,BOTTOM]\n"
        "                  [--date YYYY-MM-DD] [--scene NAME] [--verbose]\n";
    std::string line;
    for (const AppOptionDefinition& d : Registered().options) {
        std::string item = "[" + d.name + (d.valueName.empty() ? "" : " " + d.valueName) + "]";
        // Wraps before an item that would take the text past 70 characters, not counting the
        // indent or the joining space: 40 plus 30 stays on the line, 41 plus 30 starts a new one.
        // An item longer than 70 still gets a line to itself, since an empty line is never
        // flushed.
        if (!line.empty() && line.size() + item.size() > 70) {
            usage += "                  " + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + item;
    }
    // The loop writes a line only when the next item overflows it, so the last one is still
    // pending here.
    if (!line.empty()) usage += "                  " + line + "\n";
    usage += "       nightblade prefs dump | get KEY | set KEY VALUE | delete KEY | reset [--data-dir DIR]\n";
    for (const std::string& c : Registered().commandUsage) usage += "       " + c + "\n";
    usage += "Exit status 3: the run's progress could not be saved.\n";
    return usage;
}

// Writes into o as it goes: after a false return, o keeps whatever was stored before the failure.
// An option given twice keeps its last value.
bool ParseAppOptions(const std::vector<std::string>& args, AppOptions& o, std::string& error) {
    bool hasSeconds = false, hasFrames = false, hasAt = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument, whatever it looks like, and moves i past it so the loop doesn't
        // read it as an option: "--scene --verbose" asks for a scene called "--verbose". The
        // reference a was bound before the move and still names the option in messages.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--date") {
            if (!value(o.date)) return false;
            LocalDate d;
            std::string why;
            // The comma operator stores the message and then yields false as the return value, a
            // form used throughout this function.
            if (!Clock::ParseDate(o.date, d, why)) return error = "--date: " + why, false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
            if (o.dataDir.empty()) return error = "--data-dir needs a folder", false;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return false;
        } else if (a == "--seed") {
            int64_t s;
            if (!value(v)) return false;
            // The number passes through a signed 64-bit value, so the largest seed accepted is
            // 9223372036854775807, although the field is unsigned.
            if (!ToInt(v, s) || s < 0)
                return error = "--seed needs a whole number of zero or more, not '" + v + "'", false;
            o.seed = static_cast<uint64_t>(s);
            o.seedSet = true;
        } else if (a == "--fixed-dt") {
            if (!value(v)) return false;
            // Below a tenth of a millisecond the run clock stops advancing in a long run.
            if (!ToDouble(v, o.fixedDt) || o.fixedDt < kMinFixedDt || o.fixedDt > 1)
                return error = "--fixed-dt needs seconds between 0.0001 and 1, not '" + v + "'", false;
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            if (!ToDouble(v, o.seconds) || o.seconds < 0 || o.seconds > kMaxSeconds)
                return error = "--seconds needs a number of seconds from 0 to 1000000, not '" + v + "'",
                       false;
            hasSeconds = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!ToInt(v, o.frames) || o.frames < 0 || o.frames > kMaxFrames)
                return error = "--frames needs a whole number from 0 to 100000000, not '" + v + "'", false;
            hasFrames = true;
        } else if (a == "--input") {
            // The script is read (and a folder or a missing file refused) when the run starts.
            if (!value(o.inputFile)) return false;
        } else if (a == "--dump-state") {
            if (!value(o.dumpState)) return false;
            if (!CanCreateFile(o.dumpState))
                return error = "--dump-state needs a file in an existing folder, not '" + o.dumpState + "'",
                       false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--at") {
            if (!value(v)) return false;
            if (!ToDouble(v, o.screenshotAt) || o.screenshotAt < 0)
                return error = "--at needs a number of seconds, not '" + v + "'", false;
            // Zero is both the default time and a valid one, so only this flag shows that --at was
            // given.
            hasAt = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
            if (o.scene.empty()) return error = "--scene needs a scene name", false;
            o.sceneSet = true;
        } else if (a == "--demo") {
            if (!value(o.demo)) return false;
        } else if (const AppOptionDefinition* d = FindRegistered(a)) {
            std::string given;
            if (!d->valueName.empty()) {
                if (!value(given)) return false;
                if (given.empty()) return error = a + " needs " + d->valueName, false;
            }
            // A flag is stored with an empty value; its presence in the map is what Has reports.
            o.registered[a] = given;
        } else if (a == "--size") {
            if (!value(v)) return false;
            auto x = v.find('x');
            int64_t w, h;
            // "540x960" splits at index 3 into 540 and 960. The tests run left to right, so w and
            // h are compared only after both have parsed. A second x, as in "540x960x2", fails
            // because ToInt rejects "960x2".
            if (x == std::string::npos || !ToInt(v.substr(0, x), w) || !ToInt(v.substr(x + 1), h) || w < 64 ||
                h < 64 || w > 8192 || h > 8192)
                return error = "--size needs WIDTHxHEIGHT in pixels, not '" + v + "'", false;
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--fps") {
            if (!value(v)) return false;
            if (!ToDouble(v, o.fps) || o.fps < 1 || o.fps > 1000)
                return error = "--fps needs frames per second from 1 to 1000, not '" + v + "'", false;
        } else if (a == "--safe-area") {
            if (!value(v)) return false;
            int64_t n[4];
            size_t start = 0;
            bool ok = true;
            for (int k = 0; k < 4 && ok; ++k) {
                size_t comma = v.find(',', start);
                // The first three parts must end at a comma and the fourth must have none after
                // it, so both three and five numbers fail. "0,47,0,34" has commas at 1, 4 and 6,
                // giving the parts 0, 47, 0 and 34.
                if ((k < 3) != (comma != std::string::npos)) ok = false;
                std::string part = v.substr(start, k < 3 ? comma - start : std::string::npos);
                ok = ok && ToInt(part, n[k]) && n[k] >= 0 && n[k] <= 4096;
                start = comma + 1;
            }
            if (!ok)
                return error = "--safe-area needs LEFT,TOP,RIGHT,BOTTOM insets in pixels, not '" + v + "'",
                       false;
            // Copied only once all four have passed, so a bad list never leaves half of its insets
            // in o.
            for (int k = 0; k < 4; ++k) o.safeArea[k] = static_cast<int>(n[k]);
            o.safeAreaSet = true;
        } else if (a == "--help" || a == "-h") {
            // A request for help also returns false, with the bare word "help" as the message, by
            // which a caller can tell it from a mistake.
            error = "help";
            return false;
        } else {
            error = "unknown argument '" + a + "'";
            return false;
        }
    }
    if (hasSeconds && hasFrames) return error = "give --seconds or --frames, not both", false;
    if (hasAt && o.screenshot.empty()) return error = "--at goes with --screenshot", false;
    // Runs after the loop so the partner may stand before or after its option. Has looks only at
    // registered options that were given.
    for (const auto& [name, given] : o.registered) {
        const AppOptionDefinition* d = FindRegistered(name);
        if (d && !d->goesWith.empty() && !o.Has(d->goesWith))
            return error = name + " goes with " + d->goesWith, false;
    }
    return true;
}

}  // namespace nb
