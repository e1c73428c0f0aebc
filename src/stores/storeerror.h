#pragma once

#include <stdexcept>
#include <string>

namespace jel {

// A local store could not be read or written. Never shown as such: the layer that started the
// operation shows its own sentence.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string &what)
        : std::runtime_error(what) {}
};

} // namespace jel
