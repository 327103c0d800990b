#pragma once

#include <exception>

namespace quorvel {

// True when `failure` of a write leaves open whether the server did it: the request went out on a
// connection and no complete answer came (the silence limit, a reset after sending), or a success
// answer came that could not be read. A refusal, or a connection that never carried the request,
// is a write that did not happen.
bool isLostAnswer(const std::exception_ptr& failure);

}  // namespace quorvel
