#include "app/models/json_reply.h"

#include "app/models/json_read_error.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <string>

namespace quorvel {

namespace {

using Json = nlohmann::json;

struct TooDeep {};

std::atomic<std::uint64_t> readCount{0};

// nlohmann's own builder of a value from the parser's events, with the depth checked at every
// opened object and list: a container opened at kMaxReplyDepth levels fails before it is built.
// The parser keeps its nesting in a bit stack of its own, so a deeper text never recurses.
class DepthLimitedBuilder {
public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  explicit DepthLimitedBuilder(Json& result) : _dom(result, true) {}

  bool null() { return _dom.null(); }
  bool boolean(bool value) { return _dom.boolean(value); }
  bool number_integer(number_integer_t value) { return _dom.number_integer(value); }
  bool number_unsigned(number_unsigned_t value) { return _dom.number_unsigned(value); }
  bool number_float(number_float_t value, const string_t& text) { return _dom.number_float(value, text); }
  bool string(string_t& value) { return _dom.string(value); }
  bool binary(binary_t& value) { return _dom.binary(value); }
  bool start_object(std::size_t size) {
    open();
    return _dom.start_object(size);
  }
  bool key(string_t& value) { return _dom.key(value); }
  bool end_object() {
    --_depth;
    return _dom.end_object();
  }
  bool start_array(std::size_t size) {
    open();
    return _dom.start_array(size);
  }
  bool end_array() {
    --_depth;
    return _dom.end_array();
  }
  // Throws the parser's own exception, as Json::parse does.
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& lastToken, const Exception& ex) {
    return _dom.parse_error(position, lastToken, ex);
  }

private:
  void open() {
    if (_depth >= kMaxReplyDepth) throw TooDeep();
    ++_depth;
  }

  nlohmann::detail::json_sax_dom_parser<Json> _dom;
  int _depth = 0;
};

Json parseUtf8(QByteArrayView utf8) {
  Json result;
  DepthLimitedBuilder builder(result);
  const char* const begin = utf8.data();
  try {
    Json::sax_parse(begin, begin + utf8.size(), &builder);
  } catch (const TooDeep&) {
    throw JsonReadError(QString(), QStringLiteral("nested deeper than %1 levels").arg(kMaxReplyDepth));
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
