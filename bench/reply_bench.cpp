// The reply reader on a board reply of about 5 MB, against a plain nlohmann::json::parse of the
// same bytes, the two interleaved in one run; and what an unchanged refresh of that reply costs.

#include <benchmark/benchmark.h>

#include "app/data/board_detail.h"
#include "app/models/json_read_error.h"
#include "app/models/json_reply.h"
#include "app/models/reply_mark.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace {

using quorvel::parseJsonReply;
using ojson = nlohmann::ordered_json;

// A board's full reply in the stand-in server's shape (tests/peer: GET /api/boards/{id}/full), 4
// lists of 2,500 cards with every key the server sends, eight labels, a label on every other card
// and two checklist items on every third; descriptions long enough for 5 MB in all.
QByteArray boardReply() {
  ojson lists = ojson::array(), cards = ojson::array(), labels = ojson::array(), cardLabels = ojson::array(),
        items = ojson::array();
  for (int l = 0; l < 8; ++l) {
    labels.push_back({{"id", "lab" + std::to_string(l)},
                      {"board_id", "b1"},
                      {"name", "Label " + std::to_string(l)},
                      {"color", "#a1b2c3"}});
  }
  const std::string description(64, 'x');
  int n = 0;
  for (int l = 0; l < 4; ++l) {
    const std::string listId = "l" + std::to_string(l);
    lists.push_back({{"id", listId},
                     {"board_id", "b1"},
                     {"name", "Lijst " + std::to_string(l)},
                     {"position", double(l)},
                     {"archived", false}});
    for (int c = 0; c < 2500; ++c, ++n) {
      const std::string id = "c" + std::to_string(n);
      const bool dated = n % 3 == 0;
      cards.push_back(
          {{"id", id},
           {"list_id", listId},
           {"title", "Kaart " + std::to_string(n) + " met een gewone titel"},
           {"description", n % 2 == 0 ? ojson(description) : ojson(nullptr)},
           {"position", c + 0.5},
           {"due_date", dated ? ojson("2026-03-" + std::to_string(10 + n % 18) + "T09:30:00.000Z") : ojson()},
           {"completed", n % 7 == 0},
           {"archived", false},
           {"cover_color", n % 5 == 0 ? ojson("#aabbcc") : ojson()},
           {"cover_image_url", nullptr},
           {"remind_minutes_before", dated ? ojson(30) : ojson()},
           {"checklist_total", 0},
           {"checklist_done", 0},
           {"duration_minutes", dated ? ojson(45) : ojson()},
           {"start_at", nullptr},
           {"priority", n % 4 == 0 ? ojson(2) : ojson()},
           {"energy", nullptr},
           {"repeat_rule", nullptr},
           {"completed_at", nullptr},
           {"postponed_count", n % 3}});
      if (n % 2 == 0) cardLabels.push_back({{"card_id", id}, {"label_id", "lab" + std::to_string(n % 8)}});
      if (n % 3 == 0) {
        for (int i = 0; i < 2; ++i) {
          items.push_back({{"id", "i" + std::to_string(n) + "-" + std::to_string(i)},
                           {"card_id", id},
                           {"text", "Stap " + std::to_string(i)},
                           {"done", i == 0},
                           {"position", double(i)}});
        }
      }
    }
  }
  const ojson reply{{"board",
                     {{"id", "b1"},
                      {"name", "Groot bord"},
                      {"color", "#aabbcc"},
                      {"position", 0.0},
                      {"role", "owner"},
                      {"member_count", 1}}},
                    {"role", "owner"},
                    {"lists", lists},
                    {"cards", cards},
                    {"labels", labels},
                    {"cardLabels", cardLabels},
                    {"checklistItems", items}};
  return QByteArray::fromStdString(reply.dump());
}

const QByteArray& reply() {
  static const QByteArray bytes = boardReply();
  return bytes;
}

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Sample {
  double wallMs;
  double cpuMs;
};

template <typename F>
Sample timed(F&& run) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = threadCpuMs();
  run();
  const double cpu = threadCpuMs() - cpuStart;
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), cpu};
}

// Each iteration reads the reply once with each, the order alternating, each value destroyed
// outside the timing; the counters are the medians over the iterations and their ratio.
void BM_ReplyReaderAgainstPlainParse(benchmark::State& state) {
  const QByteArray& bytes = reply();
  std::vector<double> readerWall, readerCpu, plainWall, plainCpu;
  bool readerFirst = true;
  for (auto _ : state) {
    nlohmann::json read;
    nlohmann::json plain;
    const auto reader = [&] { read = parseJsonReply(bytes); };
    const auto parse = [&] { plain = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd()); };
    Sample r{}, p{};
    if (readerFirst) {
      r = timed(reader);
      p = timed(parse);
    } else {
      p = timed(parse);
      r = timed(reader);
    }
    readerFirst = !readerFirst;
    readerWall.push_back(r.wallMs);
    readerCpu.push_back(r.cpuMs);
    plainWall.push_back(p.wallMs);
    plainCpu.push_back(p.cpuMs);
    state.PauseTiming();
    if (read.size() != plain.size()) state.SkipWithError("the two values differ");
    read = nullptr;
    plain = nullptr;
    state.ResumeTiming();
  }
  state.counters["reader_ms"] = median(readerWall);
  state.counters["plain_ms"] = median(plainWall);
  state.counters["ratio"] = median(readerWall) / median(plainWall);
  state.counters["reader_cpu_ms"] = median(readerCpu);
  state.counters["plain_cpu_ms"] = median(plainCpu);
  state.counters["ratio_cpu"] = median(readerCpu) / median(plainCpu);
  state.SetLabel(std::to_string(bytes.size()) + " bytes");
}

// The reader before: nlohmann's callback parser for the depth limit, from the bytes turned into
// text and back.
nlohmann::json readLikeBefore(const QByteArray& bytes) {
  using Json = nlohmann::json;
  struct TooDeep {};
  const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= quorvel::kMaxReplyDepth)
      throw TooDeep();
    return true;
  };
  return Json::parse(QString::fromUtf8(bytes).toStdString(), limitDepth);
}

void BM_ReplyReaderBefore(benchmark::State& state) {
  const QByteArray& bytes = reply();
  for (auto _ : state) {
    nlohmann::json read = readLikeBefore(bytes);
    benchmark::DoNotOptimize(read);
    state.PauseTiming();
    read = nullptr;
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(bytes.size()) + " bytes");
}

// An unchanged refresh: the reply's mark, compared with the one known; nothing is read.
void BM_UnchangedReplyMark(benchmark::State& state) {
  const QByteArray& bytes = reply();
  const quorvel::ReplyMark known = quorvel::replyMark(bytes);
  for (auto _ : state) {
    const bool same = quorvel::replyMark(bytes) == known;
    benchmark::DoNotOptimize(same);
  }
  state.SetLabel(std::to_string(bytes.size()) + " bytes");
}

// What a changed refresh of the same reply costs up to its records: read, then the board's records.
void BM_ChangedReplyToRecords(benchmark::State& state) {
  const QByteArray& bytes = reply();
  for (auto _ : state) {
    const quorvel::ReplyMark mark = quorvel::replyMark(bytes);
    const quorvel::BoardDetail detail = quorvel::BoardDetail::fromJson(parseJsonReply(bytes), mark);
    benchmark::DoNotOptimize(detail.cards().size());
  }
  state.SetLabel(std::to_string(bytes.size()) + " bytes");
}

}  // namespace

BENCHMARK(BM_ReplyReaderAgainstPlainParse)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_ReplyReaderBefore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnchangedReplyMark)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangedReplyToRecords)->Unit(benchmark::kMillisecond)->Iterations(5);
