#pragma once

// The failure a task ends with, for the tests of the session layer.

#include "app/models/api_exception.h"
#include "app/models/auth_exception.h"
#include "tests/support/await.h"

#include <gtest/gtest.h>

namespace quorvel::test {

template <typename T>
ApiException apiFailure(QCoro::Task<T> task) {
  try {
    await(std::move(task));
  } catch (const ApiException& failure) {
    return failure;
  }
  ADD_FAILURE() << "no ApiException";
  return ApiException(0, {});
}

template <typename T>
QString authFailure(QCoro::Task<T> task) {
  try {
    await(std::move(task));
  } catch (const AuthException& failure) {
    return failure.message;
  }
  ADD_FAILURE() << "no AuthException";
  return {};
}

}  // namespace quorvel::test
