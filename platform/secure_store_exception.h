#pragma once

#include <QString>

#include <stdexcept>

namespace quorvel {

// The secure credential store could not be read or written. The reason never holds a value.
class SecureStoreException : public std::runtime_error {
public:
  explicit SecureStoreException(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

}  // namespace quorvel
