/*
 * Turns mission progress records into JSON objects and back. Writing emits each field of the
 * record, while reading accepts gaps but throws on wrong types. The login record runs the base
 * step first, then handles its own two fields.
 */
#include "game/missions/DataJson.h"

#include <cstdint>
#include <stdexcept>
#include <type_traits>

namespace {
template <class T>
void ReadField(const nb::Json& j, const char* name, T& out) {
    auto it = j.find(name);
    // A missing or null field leaves `out` as it was, so defaults survive only in a freshly made
    // record.
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + name + "\" is not true or false");
        out = it->template get<bool>();
    } else {
        if (!it->is_number_integer())
            throw std::runtime_error(std::string("\"") + name + "\" is not a whole number");
        const long long v = it->template get<long long>();
        // Checked while still 64 bits wide: 3000000000 exceeds 2147483647 and throws here instead
        // of being narrowed to a wrong int.
        if (v < INT32_MIN || v > INT32_MAX)
            throw std::runtime_error(std::string("\"") + name + "\" is out of range");
        out = static_cast<int>(v);
    }
}
}  // namespace

nb::Json DataJson::ToJson() const {
    nb::Json j = nb::Json::object();
    j["numberCondition_"] = numberCondition_;
    j["limitTimeGet_"] = limitTimeGet_;
    j["countTimeGet_"] = countTimeGet_;
    j["countProgress_"] = countProgress_;
    j["isFinish_"] = isFinish_;
    j["index_"] = index_;
    return j;
}

// Fields are assigned one by one, so a throw leaves the earlier ones already overwritten.
void DataJson::ReadFrom(const nb::Json& j) {
    ReadField(j, "numberCondition_", numberCondition_);
    ReadField(j, "limitTimeGet_", limitTimeGet_);
    ReadField(j, "countTimeGet_", countTimeGet_);
    ReadField(j, "countProgress_", countProgress_);
    ReadField(j, "isFinish_", isFinish_);
    ReadField(j, "index_", index_);
}

nb::Json DataLogin::ToJson() const {
    nb::Json j = DataJson::ToJson();
    j["checkinDay_"] = checkinDay_;
    j["checkinYear_"] = checkinYear_;
    return j;
}

void DataLogin::ReadFrom(const nb::Json& j) {
    DataJson::ReadFrom(j);
    ReadField(j, "checkinDay_", checkinDay_);
    ReadField(j, "checkinYear_", checkinYear_);
}

nb::Json ParseMissionText(const std::string& text) {
    if (text.empty()) return nb::Json::object();
    // Parser exceptions are off; bad text comes back as a discarded value, rethrown below as
    // runtime_error.
    nb::Json j = nb::Json::parse(text, nullptr, false);
    if (j.is_discarded()) throw std::runtime_error("not JSON");
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    return j;
}
