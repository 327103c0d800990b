#pragma once

#include <stdexcept>

namespace quorvel {

// An operation named a card, list or item that its holder does not have.
class NoElementError : public std::logic_error {
public:
  NoElementError() : std::logic_error("no element found") {}
};

}  // namespace quorvel
