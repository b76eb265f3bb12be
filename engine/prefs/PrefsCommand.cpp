/*
 * Runs one `prefs` command against the store in a data folder and turns the outcome into an exit
 * status. The words are checked first: the command fixes how many arguments it wants, and Split
 * separates options from positional words, so bad usage returns 2 before a store is opened. The
 * dump and get commands then work on a snapshot, while set, delete and reset open the real store
 * and refuse to go on if it fell back to memory. Values go to out, and problems and store log
 * lines go to err.
 */
#include "engine/prefs/PrefsCommand.h"

#include <cerrno>
#include <chrono>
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
    "                                   (values other programs stored: \"real\", \"blob\" in hex)\n"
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
    // Index of the first digit. It also rejects empty text (0 <= 0) and a lone sign (1 <= 1) in
    // the length test below.
    size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (text.size() <= digits || text.find_first_not_of("0123456789", digits) != std::string::npos) {
        return Parsed::NotANumber;
    }
    // strtoll sets errno only on failure, so an old ERANGE would otherwise make a good number look
    // out of range.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE) return Parsed::OutOfRange;
    return Parsed::Ok;
}

std::string Quoted(const std::string& text) {
    // Dumping as JSON adds the quotes and escapes control characters. The replace handler matters
    // because the default one throws on invalid UTF-8, and keys and values may hold such bytes.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// {"type": "int"|"string"|"real"|"blob", "value": ...}; a blob's value is its bytes in hex.
nlohmann::json EntryJson(const PrefsStore::Entry& e) {
    switch (e.type) {
        case PrefsStore::Type::Int:
            return {{"type", "int"}, {"value", e.intValue}};
        case PrefsStore::Type::Real:
            return {{"type", "real"}, {"value", e.realValue}};
        case PrefsStore::Type::Blob: {
            static const char* digits = "0123456789abcdef";
            std::string hex;
            // The byte must be unsigned: a negative char would give a negative index after the
            // shift. A byte 0xAB becomes "ab".
            for (unsigned char c : e.stringValue) {
                hex += digits[c >> 4];
                hex += digits[c & 15];
            }
            return {{"type", "blob"}, {"value", hex}};
        }
        case PrefsStore::Type::String:
            break;
    }
    return {{"type", "string"}, {"value", e.stringValue}};
}

PrefsStore::Entry Lookup(const PrefsStore& store, const std::string& key) {
    // Scans a full listing. An absent key gives a default Entry, which looks like a real one, so
    // callers check that the key exists first.
    for (const PrefsStore::Entry& e : store.All())
        if (e.key == key) return e;
    return {};
}

struct Words {
    std::vector<std::string> positional;
    // Empty means that no type flag was given and Set chooses the type itself.
    std::optional<PrefsStore::Type> forced;
    // Non-empty means bad usage; the other members are then not used.
    std::string problem;
};

Words Split(const std::vector<std::string>& args, bool allowTypeFlags) {
    Words w;
    bool options = true;
    // Starts at 1 because args[0] is the command itself.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only the first "--" ends the options; a second one is an ordinary word.
        if (options && a == "--") {
            options = false;
        } else if (options && a.size() > 2 && a.compare(0, 2, "--") == 0) {
            // One dash does not make an option, so "set KEY -5" passes -5 through as a value.
            // Repeating the same flag is accepted, but two different flags are not.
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
    // existing is filled in only when the key is found, so it must not be read unless exists is
    // true.
    bool exists = store.TypeOf(key, existing);

    long long number = 0;
    Parsed parsed = ParseWholeNumber(text, number);
    PrefsStore::Type type;
    if (w.forced) {
        type = *w.forced;
    } else if (exists && (existing == PrefsStore::Type::Int || existing == PrefsStore::Type::String)) {
        // An existing real or blob does not fix the type, because this command can write only ints
        // and strings; such a key is treated like a new one.
        type = existing;
    } else {
        // A number too large for 64 bits still counts as an int here, so 99999999999999999999 ends
        // in the range error below instead of quietly becoming a string.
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
        // Only a note, since the store keeps 64 bits: 3000000000 is stored in full, but GetInt
        // clamps it to 2147483647.
        if (number > INT_MAX || number < INT_MIN) {
            err << "prefs: note: the game reads ints as 32-bit and will see "
                << (number > INT_MAX ? INT_MAX : INT_MIN) << "\n";
        }
        ok = store.SetInt(key, number);
    } else {
        ok = store.SetString(key, text);
    }
    if (!ok) {
        // Reported as failed, so it must not land later either.
        store.DiscardPending();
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

    // The number of positional words the command takes, compared exactly further down: too many is
    // as wrong as too few.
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

    // Looking changes nothing on disk: no store is created, a damaged one is read as far as
    // it can be and left where it is (the game salvages it at its next start).
    bool readOnly = command == "dump" || command == "get";
    PrefsStore store;
    // The hook keeps a reference to err, which is valid because the store is a local and is
    // destroyed before the caller's stream.
    store.SetLog([&err](const std::string& line) { err << line << "\n"; });
    // A command line can wait for a game that holds the store's lock for a moment.
    store.SetWriteWait(std::chrono::milliseconds(5000));
    if (readOnly) {
        store.OpenSnapshot(dataDir);
    } else {
        store.Open(dataDir);
        // In memory means that the file could not be opened for writing, even if its records could
        // be read. A change would vanish at exit, so it is refused rather than reported as done.
        if (store.InMemory()) {
            err << "prefs: the store in " << Quoted(dataDir) << " cannot be used\n";
            return 1;
        }
    }

    if (command == "dump") {
        nlohmann::json all = nlohmann::json::object();
        for (const PrefsStore::Entry& e : store.All()) all[e.key] = EntryJson(e);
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
            // GetLong rather than GetInt, so a value beyond 32 bits prints unclamped.
            out << store.GetLong(key) << "\n";
        } else if (type == PrefsStore::Type::Blob) {
            // A blob is printed as the same hex text that dump shows, not as raw bytes.
            out << EntryJson(Lookup(store, key))["value"].get<std::string>() << "\n";
        } else {
            // Reals come this way too, as the text SQLite makes of them.
            out << store.GetString(key) << "\n";
        }
        return 0;
    }
    if (command == "set") return Set(store, w, out, err);
    if (command == "delete") {
        const std::string& key = w.positional[0];
        // Checked separately because deleting an absent key succeeds in SQL, while this command
        // has to report it.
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
