#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace nb {

// The `prefs` command of the program: inspects and edits the preference store in dataDir.
// args are the words after "prefs":
//   dump                             every key as one JSON object, sorted by key
//   get KEY                          the value of KEY
//   set [--int|--string] KEY VALUE   store VALUE under KEY
//   delete KEY                       remove KEY
//   reset                            remove every key
// Returns the exit status: 0 done, 1 failed (absent key, value of the wrong type, store not
// usable), 2 bad usage (with the usage text on err).
int RunPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
                    std::ostream& err);

}  // namespace nb
