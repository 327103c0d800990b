#include "app/models/lost_answer.h"

#include "app/models/json_read_error.h"
#include "platform/network_exception.h"

namespace quorvel {

bool isLostAnswer(const std::exception_ptr& failure) {
  if (!failure) return false;
  try {
    std::rethrow_exception(failure);
  } catch (const NetworkException& network) {
    return network.mayHaveArrived();
  } catch (const JsonReadError&) {
    // Only a success answer is read, so the server did it; what it made is not known.
    return true;
  } catch (...) {
  }
  return false;
}

}  // namespace quorvel
