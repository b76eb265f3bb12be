/*
 * Turns the catalogue's JSON into shared mission records, one list for slots 0 and 2 and one for
 * slot 1. Trouble is handled at two levels. A shape the slots cannot work with throws, and
 * LoadFromResources turns that into a logged error and null. A doubtful record is kept, and its
 * problem is collected and logged once both lists have been read.
 */
#include "game/missions/MissionData.h"

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace {
// Reads one list in file order, throwing on the first malformed entry and appending milder
// findings to problems. Locations are written as JSON paths such as "/missionActions/2".
MissionData::List ReadList(const nb::Json& j, const char* name, const std::string& file,
                           std::vector<std::string>& problems) {
    MissionData::List list;
    const std::string where = std::string("/") + name;
    auto it = j.find(name);
    if (it == j.end()) throw nb::AssetError(file, where, "the list is missing");
    if (!it->is_array()) throw nb::AssetError(file, where, "expected an array of missions");
    nb::ResourceContext ctx(file);
    for (size_t i = 0; i < it->size(); ++i) {
        const std::string at = where + "/" + std::to_string(i);
        // A copy, because "kind" is erased below and the caller's JSON is const. Fields does not
        // visit that key; it only selects the class to create.
        nb::Json entry = (*it)[i];
        if (!entry.is_object() || !entry.contains("kind") || !entry["kind"].is_string())
            throw nb::AssetError(file, at, "a mission needs a \"kind\" naming its class");
        const std::string kind = entry["kind"].get<std::string>();
        std::unique_ptr<MissionAction> m = MissionAction::Create(kind);
        if (!m) throw nb::AssetError(file, at + "/kind", "'" + kind + "' is not a mission kind");
        entry.erase("kind");
        nb::FieldVisitor v(nb::FieldVisitor::Mode::Read, entry, &ctx, at);
        m->Fields(v);
        // The position wins over the authored value: a third entry with index 5 is reported and
        // gets 2, so index and place in the list agree after loading.
        if (m->index != static_cast<int>(i)) {
            problems.push_back(at + ": index " + std::to_string(m->index) + " is not its position; " +
                               std::to_string(i) + " is used");
            m->index = static_cast<int>(i);
        }
        for (const std::string& p : m->Problems()) problems.push_back(at + ": " + p);
        list.push_back(std::shared_ptr<MissionAction>(std::move(m)));
    }
    return list;
}
}  // namespace

std::shared_ptr<MissionData> MissionData::FromJson(const nb::Json& j, const std::string& file) {
    if (!j.is_object()) throw nb::AssetError(file, "", "expected an object with the two mission lists");
    auto data = std::make_shared<MissionData>();
    data->missionActions = ReadList(j, "missionActions", file, data->problems);
    data->missionType2 = ReadList(j, "missionType2", file, data->problems);
    if (data->missionActions.empty())
        throw nb::AssetError(file, "/missionActions", "slots 0 and 2 need at least one mission");
    // This has to precede the two kind checks below, which read entries 0 and 1 without testing
    // the size.
    if (data->missionType2.size() != 2)
        throw nb::AssetError(file, "/missionType2",
                             "slot 1 needs exactly two missions (watch-video, then login)");
    if (data->missionType2[kWatchVideoEntry]->missionType != MissionType::WatchVideo)
        data->problems.push_back("/missionType2/0: slot 1 expects the watch-video mission first");
    if (data->missionType2[kLoginEntry]->missionType != MissionType::LoginConsecutive)
        data->problems.push_back("/missionType2/1: slot 1 expects the login mission second");
    // Comparing with the first record is enough to find a second kind. A list with a single
    // mission is reported as well.
    bool twoKinds = false;
    for (const auto& m : data->missionActions)
        if (m->missionType != data->missionActions[0]->missionType) twoKinds = true;
    if (!twoKinds)
        data->problems.push_back("/missionActions: slots 0 and 2 want missions of two kinds; all are of one");
    // Reached only when nothing threw, so a rejected catalogue logs the exception's message and
    // not the problems collected before it.
    for (const std::string& p : data->problems) nb::Debug::LogError(file + ": " + p);
    return data;
}

std::shared_ptr<MissionData> MissionData::LoadFromResources(const std::string& path) {
    auto j = nb::Resources::LoadJson(path);
    if (!j) return nullptr;
    try {
        return FromJson(*j, nb::Resources::FilePath(path));
    } catch (const std::exception& e) {
        nb::Debug::LogError(e.what());
        return nullptr;
    }
}

std::shared_ptr<MissionData> MissionData::Load() {
    return nb::Resources::Load<MissionData>(kPath);
}
