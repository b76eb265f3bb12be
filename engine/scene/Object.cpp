/*
 * Gives each object a handle with an id counted from 1, as Ref::id() returns 0 when unset.
 */
#include "engine/scene/Object.h"

#include <atomic>

namespace nb {

namespace {
std::atomic<uint64_t> gNextId{1};
}

Object::Object() : handle_(std::make_shared<ObjectHandle>()) {
    handle_->ptr = this;
    handle_->id = gNextId++;
}

Object::~Object() {
    handle_->ptr = nullptr;
}

}  // namespace nb
