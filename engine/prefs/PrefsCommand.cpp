#include "engine/prefs/PrefsCommand.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/prefs/PrefsStore.h"

namespace nb {

namespace {

constexpr const char* kUsage =
    "usage: prefs <command>\n"
    "  dump                             print every key as JSON:\n"
    "                                   {\"KEY\": {\"type\": \"int\"|\"string\", \"value\": ...}, ...}\n"
    "  get KEY                          print the value of KEY\n"
    "  set [--int|--string] KEY VALUE   store VALUE under KEY; an existing key keeps its type,\n"
    "                                   a new key is an int when VALUE is a whole number and a\n"
    "                                   string otherwise; --int / --string force the type\n"
    "  delete KEY                       remove KEY\n"
    "  reset                            remove every key\n"
    "Use -- before a KEY or VALUE that starts with --.\n";

int Usage(std::ostream& err, const std::string& problem) {
    err << "prefs: " << problem << "\n" << kUsage;
    return 2;
}

enum class Parsed { Ok, NotANumber, OutOfRange };

// A whole number in decimal with an optional sign, nothing else (no blanks, no fraction).
Parsed ParseWholeNumber(const std::string& text, long long& value) {
    size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (text.size() <= digits || text.find_first_not_of("0123456789", digits) != std::string::npos) {
        return Parsed::NotANumber;
    }
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE) return Parsed::OutOfRange;
    return Parsed::Ok;
}

std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct Words {
    std::vector<std::string> positional;
    std::optional<PrefsStore::Type> forced;
    std::string problem;
};

Words Split(const std::vector<std::string>& args, bool allowTypeFlags) {
    Words w;
    bool options = true;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options && a == "--") {
            options = false;
        } else if (options && a.size() > 2 && a.compare(0, 2, "--") == 0) {
            std::optional<PrefsStore::Type> flag;
            if (a == "--int") flag = PrefsStore::Type::Int;
            if (a == "--string") flag = PrefsStore::Type::String;
            if (!allowTypeFlags || !flag) {
                w.problem = "unknown option " + a;
            } else if (w.forced && *w.forced != *flag) {
                w.problem = "--int and --string exclude each other";
            } else {
                w.forced = flag;
            }
        } else {
            w.positional.push_back(a);
        }
    }
    return w;
}

int Set(PrefsStore& store, const Words& w, std::ostream& out, std::ostream& err) {
    const std::string& key = w.positional[0];
    const std::string& text = w.positional[1];
    PrefsStore::Type existing;
    bool exists = store.TypeOf(key, existing);

    long long number = 0;
    Parsed parsed = ParseWholeNumber(text, number);
    PrefsStore::Type type;
    if (w.forced) {
        type = *w.forced;
    } else if (exists) {
        type = existing;
    } else {
        type = parsed == Parsed::NotANumber ? PrefsStore::Type::String : PrefsStore::Type::Int;
    }

    bool ok;
    if (type == PrefsStore::Type::Int) {
        if (parsed == Parsed::NotANumber) {
            err << "prefs: " << Quoted(key) << " holds an int and " << Quoted(text)
                << " is not a whole number (use --string to store it as a string)\n";
            return 1;
        }
        if (parsed == Parsed::OutOfRange) {
            err << "prefs: " << text
                << " is out of the 64-bit integer range (use --string to store it as a string)\n";
            return 1;
        }
        if (number > INT_MAX || number < INT_MIN) {
            err << "prefs: note: the game reads ints as 32-bit and will see "
                << (number > INT_MAX ? INT_MAX : INT_MIN) << "\n";
        }
        ok = store.SetInt(key, number);
    } else {
        ok = store.SetString(key, text);
    }
    if (!ok) {
        err << "prefs: could not write " << Quoted(key) << "\n";
        return 1;
    }
    out << key << " = " << text << (type == PrefsStore::Type::Int ? " (int)" : " (string)") << "\n";
    return 0;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
                    std::ostream& err) {
    if (args.empty()) return Usage(err, "missing command");
    const std::string& command = args[0];
    if (command == "help" || command == "--help" || command == "-h") {
        out << kUsage;
        return 0;
    }

    size_t wanted;
    if (command == "dump" || command == "reset") {
        wanted = 0;
    } else if (command == "get" || command == "delete") {
        wanted = 1;
    } else if (command == "set") {
        wanted = 2;
    } else {
        return Usage(err, "unknown command " + Quoted(command));
    }
    Words w = Split(args, command == "set");
    if (!w.problem.empty()) return Usage(err, w.problem);
    if (w.positional.size() != wanted) {
        return Usage(
            err, command + " takes " + std::to_string(wanted) + (wanted == 1 ? " argument" : " arguments"));
    }

    // Looking must not create anything: with no store yet, there is nothing to see.
    bool readOnly = command == "dump" || command == "get";
    std::error_code ec;
    bool present = std::filesystem::exists(std::filesystem::path(dataDir) / PrefsStore::kFileName, ec);
    PrefsStore store;
    store.SetLog([&err](const std::string& line) { err << line << "\n"; });
    if (readOnly && !present) {
        store.OpenInMemory();
    } else {
        store.Open(dataDir);
        if (store.InMemory()) {
            err << "prefs: the store in " << Quoted(dataDir) << " cannot be used\n";
            return 1;
        }
    }

    if (command == "dump") {
        nlohmann::json all = nlohmann::json::object();
        for (const PrefsStore::Entry& e : store.All()) {
            if (e.type == PrefsStore::Type::Int) {
                all[e.key] = {{"type", "int"}, {"value", e.intValue}};
            } else {
                all[e.key] = {{"type", "string"}, {"value", e.stringValue}};
            }
        }
        // Keys and values are whatever the game stored; replacing invalid UTF-8 keeps the dump JSON.
        out << all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return 0;
    }
    if (command == "get") {
        const std::string& key = w.positional[0];
        PrefsStore::Type type;
        if (!store.TypeOf(key, type)) {
            err << "prefs: no key " << Quoted(key) << "\n";
            return 1;
        }
        if (type == PrefsStore::Type::Int) {
            out << store.GetLong(key) << "\n";
        } else {
            out << store.GetString(key) << "\n";
        }
        return 0;
    }
    if (command == "set") return Set(store, w, out, err);
    if (command == "delete") {
        const std::string& key = w.positional[0];
        if (!store.HasKey(key)) {
            err << "prefs: no key " << Quoted(key) << "\n";
            return 1;
        }
        if (!store.DeleteKey(key)) {
            err << "prefs: could not delete " << Quoted(key) << "\n";
            return 1;
        }
        return 0;
    }
    // reset
    size_t count = store.All().size();
    if (!store.DeleteAll()) {
        err << "prefs: could not delete the keys\n";
        return 1;
    }
    out << "deleted " << count << (count == 1 ? " key" : " keys") << "\n";
    return 0;
}

}  // namespace nb
