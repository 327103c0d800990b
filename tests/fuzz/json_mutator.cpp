// A mutation that knows JSON, for the targets that read replies: half the time it changes one
// value of a parsed input as a server might get it wrong (another kind, null, a missing or extra
// key, an element more, a number at a limit), the other half libFuzzer mutates bytes.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Json = nlohmann::json;

void collect(Json& value, std::vector<Json*>& nodes, std::vector<std::string>& keys) {
  nodes.push_back(&value);
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      keys.push_back(it.key());
      collect(it.value(), nodes, keys);
    }
  } else if (value.is_array()) {
    for (Json& element : value) collect(element, nodes, keys);
  }
}

// Values of every kind, at the edges the readers must refuse or take.
Json someValue(std::minstd_rand& random) {
  static const char* const texts[] = {
      "", "x", "2025-06-02T08:00:00Z", "2026-03-29T02:30:00", "editor", "week", "#a1b2c3", "morgen"};
  switch (random() % 9) {
    case 0:
      return nullptr;
    case 1:
      return random() % 2 == 0;
    case 2:
      return std::int64_t(random() % 2000) - 1000;
    case 3:
      return 2147483648LL;
    case 4:
      return 1e300 * ((random() % 2) ? 1 : -1);
    case 5:
      return 2.5;
    case 6:
      return Json::array();
    case 7:
      return Json::object();
    default:
      return texts[random() % std::size(texts)];
  }
}

bool mutate(Json& document, std::minstd_rand& random) {
  std::vector<Json*> nodes;
  std::vector<std::string> keys;
  collect(document, nodes, keys);
  Json& node = *nodes[random() % nodes.size()];
  switch (random() % 6) {
    case 0:
      node = someValue(random);
      return true;
    case 1:  // a key or an element less
      if (node.empty() || !node.is_structured()) return false;
      if (node.is_object())
        node.erase(std::next(node.begin(), std::ptrdiff_t(random() % node.size())));
      else
        node.erase(random() % node.size());
      return true;
    case 2:  // a key another object has, or one more element like the others
      if (node.is_object() && !keys.empty()) {
        node[keys[random() % keys.size()]] = someValue(random);
        return true;
      }
      if (node.is_array() && !node.empty()) {
        node.push_back(Json(node[random() % node.size()]));
        return true;
      }
      return false;
    case 3:  // a number at the edge of its kind
      if (!node.is_number()) return false;
      if (node.is_number_float())
        node = node.get<double>() + 0.5;
      else {
        // Wrapping, so the edges themselves (the lowest number has no negation) stay well-defined.
        const auto bits = static_cast<std::uint64_t>(node.get<std::int64_t>());
        node = Json(static_cast<std::int64_t>((random() % 2) ? bits + 1 : 0 - bits));
      }
      return true;
    case 4:  // one level deeper
      node = (random() % 2) ? Json::array({node}) : Json{{"x", node}};
      return true;
    default:  // a value found elsewhere in the input
      node = Json(*nodes[random() % nodes.size()]);
      return true;
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::minstd_rand random(seed);
  if (random() % 2 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  Json document = Json::parse(data, data + size, nullptr, false);
  if (document.is_discarded() || !mutate(document, random)) return LLVMFuzzerMutate(data, size, maxSize);
  const std::string text = document.dump();
  if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, text.data(), text.size());
  return text.size();
}
