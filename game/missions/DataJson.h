// The saved progress of one mission, as stored inside "CM": compact JSON with the fields in
// this order. The login kind adds its check-in day and year (DataLogin).
#pragma once

#include <string>

#include "engine/assets/Json.h"

struct DataJson {
    int numberCondition_ = 0;
    int limitTimeGet_ = 0;
    int countTimeGet_ = 0;
    int countProgress_ = 0;
    bool isFinish_ = false;
    int index_ = 0;

    nb::Json ToJson() const;
    // Fields absent from `j` stay 0 / false. Throws std::runtime_error for a field of the wrong type.
    void ReadFrom(const nb::Json& j);
};

struct DataLogin : DataJson {
    int checkinDay_ = 0;
    int checkinYear_ = 0;

    nb::Json ToJson() const;
    void ReadFrom(const nb::Json& j);
};

// Parses one saved-progress text; "" gives an empty object. Throws std::runtime_error for text
// that is not a JSON object.
nb::Json ParseMissionText(const std::string& text);
