/*
 * Turns the text field and the two filter chips into a search query and shows what it finds.
 * Typing goes through a debounce timer, while Enter, the clear button and the chips act at once;
 * these paths all end in apply(), which parses the input and compares it with the query already
 * applied. A query that searches for something gets a subscription to its results, and
 * renderResults() then picks the failure, loading, empty or list page. A blank query drops the
 * subscription and brings back the hint.
 */
#include "app/screens/search/search_screen.h"

#include "app/screens/common/unreadable_records_text.h"
#include "app/screens/search/search_hit_list.h"
#include "app/state/search_results_provider.h"
#include "app/theme/app_palette.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/frame/navigator.h"
#include "app/widgets/frame/page_header.h"
#include "app/widgets/frame/screen_openers.h"
#include "app/widgets/keys/global_shortcuts.h"
#include "app/widgets/layout/page_states.h"
#include "app/widgets/text/failure_text.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_field.h"
#include "platform/async_value.h"
#include "platform/provider_container.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <chrono>

namespace quorvel {

namespace {

using namespace std::chrono_literals;

struct SearchScreenMetrics {
  int margin = 16;
  int barGap = 8;
  int sectionGap = 12;
  int chipGap = 8;
  TextStyle chipText = TextStyle::filterChip;
  int spinner = 40;
  int hintTop = 24;
  double hintLineHeight = 1.5;
  int iconSize = 20;
};
constexpr SearchScreenMetrics kSearchScreen;

constexpr std::chrono::milliseconds kSearchDebounce = 250ms;

// The query shows a list rather than the hint.
bool searchesSomething(const SearchQuery& query) {
  // One condition is enough: with an empty field and just the open filter on, this is true and the
  // list is shown.
  return !query.text.isEmpty() || query.label || query.hasDue || query.openOnly;
}

// A muted paragraph of the hint; the gap between its lines gives the hint its line height.
PlainLabel* searchHintLine(const QString& text, QWidget* parent) {
  auto* line = new PlainLabel(text, TextStyle::body, Tone::muted, parent);
  line->setWordWrap(true);
  line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return line;
}

// The search icon in front of the field.
class SearchScreenGlass final : public QWidget {
public:
  explicit SearchScreenGlass(QWidget* parent) : QWidget(parent) {
    // The fixed size keeps the bar's layout from stretching the widget, so rect() in paintEvent()
    // is exactly the icon's square.
    setFixedSize(kSearchScreen.iconSize, kSearchScreen.iconSize);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintIcon(p, QRectF(rect()), Icon::magnifyingGlass, IconFace::regular, AppPalette::of(this).muted);
  }
};

}  // namespace

SearchScreen::SearchScreen(ScreenContext& context, QWidget* parent) : QWidget(parent), _context(context) {
  setObjectName(QStringLiteral("search-screen"));
  auto* column = new QVBoxLayout(this);
  // No bottom margin here: the list scrolls right to the page's edge, and the margin sits inside
  // the scrolled rows, below the last hit.
  column->setContentsMargins(kSearchScreen.margin, kSearchScreen.margin, kSearchScreen.margin, 0);
  column->setSpacing(kSearchScreen.sectionGap);

  auto* barRow = new QWidget(this);
  auto* bar = new QHBoxLayout(barRow);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(kSearchScreen.barGap);
  _back = new Button(Icon::arrowLeft, QStringLiteral("Terug"), this);
  _back->setObjectName(QStringLiteral("search-back"));
  _back->setTone(Tone::ink);
  bar->addWidget(_back, 0, Qt::AlignVCenter);
  bar->addWidget(new SearchScreenGlass(this), 0, Qt::AlignVCenter);
  _field = new TextField(QString(), TextField::Mode::text, this);
  _field->setObjectName(QStringLiteral("search-field"));
  _field->setHint(QStringLiteral("Zoek op titel, tekst of #label"));
  _field->setTrailing(Icon::x, QStringLiteral("Wissen"));
  _field->trailingButton()->setObjectName(QStringLiteral("search-clear"));
  // apply() shows it again once there is text, so while typing it appears after the debounce, not
  // at the first key.
  _field->trailingButton()->hide();
  bar->addWidget(_field, 1);
  column->addWidget(barRow);
  markPageHeader(barRow);

  auto* chips = new QHBoxLayout;
  chips->setSpacing(kSearchScreen.chipGap);
  const OptionChipMetrics chipLook{.label = kSearchScreen.chipText};
  _dueChip = new OptionChip(QStringLiteral("Met deadline"), false, std::nullopt, this, chipLook);
  _dueChip->setObjectName(QStringLiteral("search-filter-due"));
  chips->addWidget(_dueChip);
  _openChip = new OptionChip(QStringLiteral("Alleen open"), false, std::nullopt, this, chipLook);
  _openChip->setObjectName(QStringLiteral("search-filter-open"));
  chips->addWidget(_openChip);
  // Reached by Tab, but a click leaves the focus in the search field, where the user types.
  _dueChip->setFocusPolicy(Qt::TabFocus);
  _openChip->setFocusPolicy(Qt::TabFocus);
  chips->addStretch(1);
  column->addLayout(chips);

  _unreadable = new PlainLabel(QString(), TextStyle::body, Tone::muted, this);
  _unreadable->setObjectName(QStringLiteral("search-unreadable"));
  _unreadable->setWordWrap(true);
  _unreadable->hide();
  column->addWidget(_unreadable);

  _area = new PageStates(QStringLiteral("search"), {.spinner = kSearchScreen.spinner}, this);
  _area->loadingPage()->setObjectName(QStringLiteral("search-loading-page"));
  _area->setObjectName(QStringLiteral("search-results"));
  column->addWidget(_area, 1);

  _hint = new QWidget(_area);
  _hint->setObjectName(QStringLiteral("search-hint"));
  auto* hint = new QVBoxLayout(_hint);
  hint->setContentsMargins(0, kSearchScreen.hintTop, 0, 0);
  // A line height of 1.5 leaves half the text size as the gap between the two paragraphs. The cast
  // drops the fraction: a text size of 15 gives 7.5, so 7 pixels.
  const double lineGap = (kSearchScreen.hintLineHeight - 1) * textPixelSize(TextStyle::body);
  hint->setSpacing(int(lineGap));
  hint->addWidget(
      searchHintLine(QStringLiteral("Zoekt in al je borden, in titels, beschrijvingen en checklists."), _hint));
  hint->addWidget(
      searchHintLine(QStringLiteral("Typ #urgent om alleen kaarten met het label \"urgent\" te zien."), _hint));
  hint->addStretch(1);
  _area->addWidget(_hint);

  _empty = new PlainLabel(QStringLiteral("Niets gevonden."), TextStyle::body, Tone::muted, _area);
  _empty->setObjectName(QStringLiteral("search-empty"));
  _empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  _empty->setContentsMargins(0, kSearchScreen.hintTop, 0, 0);
  _area->addWidget(_empty);

  _list = new QScrollArea(_area);
  _list->setObjectName(QStringLiteral("search-list"));
  _list->setFrameShape(QFrame::NoFrame);
  // The rows take the viewport's width, which is what lets them do without a horizontal scroll
  // bar.
  _list->setWidgetResizable(true);
  _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab goes from the filters straight to the hits.
  _list->setFocusPolicy(Qt::NoFocus);
  _list->viewport()->setAutoFillBackground(false);
  auto* rows = new QWidget(_list);
  rows->setAutoFillBackground(false);
  auto* rowsLayout = new QVBoxLayout(rows);
  rowsLayout->setContentsMargins(0, 0, 0, kSearchScreen.margin);
  _hits = new SearchHitList(rows);
  _hits->setObjectName(QStringLiteral("search-hits"));
  rowsLayout->addWidget(_hits);
  // Takes up the spare height, so a few hits stay together at the top instead of spreading out.
  rowsLayout->addStretch(1);
  _list->setWidget(rows);
  _area->addWidget(_list);
  // No query has been applied yet, so the first page is chosen here and not by apply().
  _area->setCurrentWidget(_hint);

  // The pairs form one chain and must stay in this order, since each call continues from the
  // widget placed by the one before: back, field, clear button, due filter, open filter.
  setTabOrder(_back, _field->lineEdit());
  setTabOrder(_field->lineEdit(), _field->trailingButton());
  setTabOrder(_field->trailingButton(), _dueChip);
  setTabOrder(_dueChip, _openChip);

  connect(_back, &QAbstractButton::clicked, this, [this] { close(); });
  connect(_hits, &SearchHitList::opened, this, [this](int index) {
    const SearchHit& hit = _hits->hit(index);
    openBoard(_context, hit.card().boardId(), hit.card().card().id());
  });
  connect(_field, &TextField::textChanged, this, [this] { onTextChanged(); });
  connect(_field, &TextField::submitted, this, [this] {
    // Enter overtakes a waiting timer, which would otherwise run apply() a second time for the
    // same text.
    _debounce.reset();
    apply();
  });
  connect(_field, &TextField::trailingClicked, this, [this] {
    _field->setText(QString());
    // Reset after setText(), not before: a text change reported by that call would start a new
    // timer.
    _debounce.reset();
    apply();
    // apply() has just hidden the clear button because the field is empty, so the focus is put
    // back where typing can go on.
    _field->lineEdit()->setFocus(Qt::OtherFocusReason);
  });
  connect(_dueChip, &OptionChip::tapped, this, [this] {
    // The flag is the truth and the chip just follows it in apply(). A tap also applies text still
    // waiting for the timer; when that timer fires, the query is equal and apply() stops early.
    _hasDue = !_hasDue;
    apply();
  });
  connect(_openChip, &OptionChip::tapped, this, [this] {
    _openOnly = !_openOnly;
    apply();
  });

  new GlobalShortcuts(this, {{.key = Qt::Key_Escape, .callback = [this] { close(); }, .allowWhileTyping = true}}, true);
}

// Both callbacks capture this and use the child widgets, so they are ended before any part of the
// page is taken down.
SearchScreen::~SearchScreen() {
  _results = Subscription();
  _debounce.reset();
}

bool SearchScreen::event(QEvent* event) {
  // The page is handed to its route after it is made: the field is what the route focuses.
  if (event->type() == QEvent::ParentChange) {
    // Qt sends ParentChange after the new parent is set, so the route is looked up from the new
    // place. Without a route there is nothing to tell.
    if (Route* route = Route::of(this)) route->setAutofocus(_field->lineEdit());
  }
  return QWidget::event(event);
}

// Storing the new handle replaces the one before it, so a burst of typing ends in a single
// apply(): keys at 0, 100 and 200 ms are applied at about 450 ms.
void SearchScreen::onTextChanged() {
  _debounce = _context.timers.start(kSearchDebounce, false, [this] {
    _debounce.reset();
    apply();
  });
}

// The chips and the clear button are brought up to date before the comparison, because they must
// follow the input even when the parsed query turns out the same.
void SearchScreen::apply() {
  _dueChip->setSelected(_hasDue);
  _openChip->setSelected(_openOnly);
  _field->trailingButton()->setVisible(!_field->text().isEmpty());
  const SearchQuery next = parseSearchInput(_field->text(), _hasDue, _openOnly);
  if (next == _applied) return;
  _applied = next;
  if (!searchesSomething(_applied)) {
    // Let go before the hint is shown, so a late result can't put a list over it.
    _results = Subscription();
    _hits->setHits({});
    _area->setCurrentWidget(_hint);
    return;
  }
  // The new query's holder is observed before the old one is let go.
  Subscription observed = _context.state.listen(
      searchResultsProvider(_applied),
      [this](const AsyncValue<ReadableRecords<SearchHit>>& value) { renderResults(value); }, Fire::immediately);
  _results = std::move(observed);
}

// The order of the cases matters. A failure wins over a value that is still held; without either,
// the page is loading. A held value is shown without asking whether a newer one is on its way, so
// a reload need not blank the list.
void SearchScreen::renderResults(const AsyncValue<ReadableRecords<SearchHit>>& results) {
  const auto& read = results.currentValueOrNone();
  const QString leftOut = read && !results.isError()
                              ? unreadableText(read->leftOut, QStringLiteral("kaart"), QStringLiteral("kaarten"))
                              : QString();
  // Set before a page is chosen, so a failure or a first load also wipes the note left by earlier
  // results.
  _unreadable->setText(leftOut);
  _unreadable->setVisible(!leftOut.isEmpty());
  if (results.isError()) {
    _area->showFailure(loadFailureText(QStringLiteral("Zoeken is mislukt."), results.failure()));
    return;
  }
  if (!read) {
    _area->showLoading();
    return;
  }
  // Also done for an empty result, which clears the rows of the previous query.
  _hits->setHits(read->records);
  // The two pages have different pointer types; casting one to QWidget* gives the conditional a
  // common type.
  _area->setCurrentWidget(read->records.isEmpty() ? static_cast<QWidget*>(_empty) : _list);
}

void SearchScreen::close() {
  if (Route* route = Route::of(this)) route->close();
}

void SearchScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppPalette::of(this).background);
}

}  // namespace quorvel
