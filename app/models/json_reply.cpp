#include "app/models/json_reply.h"

#include "app/models/json_read_error.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace quorvel {

namespace {

using Json = nlohmann::json;

std::atomic<std::uint64_t> readCount{0};

// Builds the value from the parser's events. A container opened inside kMaxReplyDepth others is
// not built: a discarded value takes its place and everything in it is passed over, so a deeper
// text never recurses and only the record that holds it fails to read. The parser keeps its own
// nesting in a bit stack, so skipping costs no stack either.
class DepthLimitedBuilder {
public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  explicit DepthLimitedBuilder(Json& result) : _result(result) {}

  bool null() { return place(nullptr); }
  bool boolean(bool value) { return place(value); }
  bool number_integer(number_integer_t value) { return place(value); }
  bool number_unsigned(number_unsigned_t value) { return place(value); }
  bool number_float(number_float_t value, const string_t&) { return place(value); }
  bool string(string_t& value) { return place(std::move(value)); }
  bool binary(binary_t& value) { return place(std::move(value)); }
  bool start_object(std::size_t) { return open(Json::value_t::object); }
  bool key(string_t& value) {
    if (_skipped == 0) _member = &_open.back()->operator[](value);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Json::value_t::array); }
  bool end_array() { return close(); }
  // Throws the parser's own exception, as Json::parse does.
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& ex) {
    throw ex;
  }

private:
  template <class Value>
  bool place(Value&& value) {
    if (_skipped == 0) put(Json(std::forward<Value>(value)));
    return true;
  }

  Json* put(Json value) {
    if (_open.empty()) {
      _result = std::move(value);
      return &_result;
    }
    Json& container = *_open.back();
    if (container.is_array()) {
      container.get_ref<Json::array_t&>().push_back(std::move(value));
      return &container.get_ref<Json::array_t&>().back();
    }
    *_member = std::move(value);
    return _member;
  }

  bool open(Json::value_t kind) {
    if (_skipped > 0 || _open.size() >= std::size_t(kMaxReplyDepth)) {
      if (_skipped++ == 0) put(Json(Json::value_t::discarded));
      return true;
    }
    _open.push_back(put(Json(kind)));
    return true;
  }

  bool close() {
    if (_skipped > 0)
      --_skipped;
    else
      _open.pop_back();
    return true;
  }

  Json& _result;
  std::vector<Json*> _open;
  Json* _member = nullptr;
  std::size_t _skipped = 0;  // containers open inside the one left out
};

Json parseUtf8(QByteArrayView utf8) {
  Json result;
  DepthLimitedBuilder builder(result);
  const char* const begin = utf8.data();
  try {
    Json::sax_parse(begin, begin + utf8.size(), &builder);
  } catch (const Json::parse_error& error) {
    // Its own message quotes the last token read.
    throw JsonReadError(QString(), QStringLiteral("no JSON at byte %1").arg(error.byte));
  } catch (const Json::exception&) {
    throw JsonReadError(QString(), QStringLiteral("a number beyond range"));
  }
  return result;
}

}  // namespace

nlohmann::json parseJsonReply(QByteArrayView utf8) {
  readCount.fetch_add(1, std::memory_order_relaxed);
  try {
    return parseUtf8(utf8);
  } catch (const JsonReadError&) {
    // Bytes that are no UTF-8 read as their text: every bad sequence one replacement character,
    // as the reader did when every reply became text first. Only a failed reading can have met
    // one, since the parser takes nothing else: the cost stays with failures.
    const QByteArray text = QString::fromUtf8(utf8).toUtf8();
    if (QByteArrayView(text) == utf8) throw;
    return parseUtf8(text);
  }
}

std::uint64_t repliesRead() { return readCount.load(std::memory_order_relaxed); }

}  // namespace quorvel
