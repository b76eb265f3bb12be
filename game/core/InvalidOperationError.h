// Raised when an operation is used outside its contract, such as changing an event's
// handler table while that event is being dispatched.
#pragma once

#include <stdexcept>

class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
