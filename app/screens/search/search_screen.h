#pragma once

#include "app/models/json_reader.h"
#include "app/models/search_hit.h"
#include "app/services/search_query.h"
#include "app/widgets/frame/screen_context.h"
#include "platform/export.h"
#include "platform/subscription.h"
#include "platform/timers.h"

#include <QList>
#include <QWidget>

#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace quorvel {

class Button;
class OptionChip;
class PageStates;
class PlainLabel;
class SearchHitList;
class TextField;
template <typename T>
class AsyncValue;

// The search over the cards of all the user's boards: words, one "#label" and two filters, applied
// 250 ms after the last keystroke (at once on Enter, the clear button or a filter). A hit opens its
// board with the card's sheet. Escape closes the page, also while typing. Its key, "search-screen",
// tells the opener that a search page is open.
class QUORVEL_EXPORT SearchScreen final : public QWidget {
  Q_OBJECT
public:
  explicit SearchScreen(ScreenContext& context, QWidget* parent = nullptr);
  ~SearchScreen() override;

  // The query the results show.
  const SearchQuery& appliedQuery() const { return _applied; }

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void onTextChanged();
  void apply();
  void renderResults(const AsyncValue<ReadableRecords<SearchHit>>& results);
  void close();

  ScreenContext _context;
  bool _hasDue = false;
  bool _openOnly = false;
  SearchQuery _applied;
  Button* _back;
  TextField* _field;
  OptionChip* _dueChip;
  OptionChip* _openChip;
  PageStates* _area;
  QWidget* _hint;
  PlainLabel* _empty;
  PlainLabel* _unreadable;
  QScrollArea* _list;
  SearchHitList* _hits;
  std::unique_ptr<TimerHandle> _debounce;
  // After the widgets it touches, so it ends first.
  Subscription _results;
};

}  // namespace quorvel
