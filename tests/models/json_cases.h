#pragma once

#include "app/models/json_read_error.h"

#include <QString>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace quorvel::test {

using Json = nlohmann::json;

inline Json parse(const char* text) { return Json::parse(text); }

// base with key set to value; a value of "<missing>" removes the key.
inline Json with(Json base, const std::string& key, Json value) {
  if (value.is_string() && value == "<missing>")
    base.erase(key);
  else
    base[key] = std::move(value);
  return base;
}

inline Json without(Json base, const std::string& key) {
  base.erase(key);
  return base;
}

// The reading fails with a JsonReadError naming key, and with nothing else.
inline void expectReadError(const std::function<void()>& read, const QString& key) {
  try {
    read();
    ADD_FAILURE() << "read without error, expected one on " << key.toStdString();
  } catch (const JsonReadError& error) {
    EXPECT_EQ(error.key(), key) << error.what();
  }
}

// One key of a reply and what a value under it should do.
struct KeyCase {
  std::string key;
  Json value;  // "<missing>" removes the key
  bool fails;
};

// Runs read on base changed by each case; a failing case must name the case's key.
template <typename Read>
void expectKeyCases(const Json& base, const std::vector<KeyCase>& cases, Read read) {
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.key + " = " + c.value.dump());
    const Json json = with(base, c.key, c.value);
    if (c.fails)
      expectReadError([&] { read(json); }, QString::fromStdString(c.key));
    else
      EXPECT_NO_THROW(read(json));
  }
}

}  // namespace quorvel::test
