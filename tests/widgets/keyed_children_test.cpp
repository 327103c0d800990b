/*
 * Checks the helper that keeps a container's child widgets in step with a list of records, matched
 * by key. A fixture supplies the hooks that make, update and compare, and a table of before and
 * after lists runs in a vertical box, in a flow layout and without a layout. Each round syncs
 * twice: the first fills the container, the second is measured for what was made, updated, moved
 * and removed. Removed children are hidden at once and deleted later, so the tests look at them
 * both before and after flushing the deletes. Two further tests cover a focused field and a row
 * removed by its own click.
 */
#include "app/widgets/layout/keyed_children.h"
#include "app/widgets/layout/flow_layout.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/widgets.h"
#include "tests/widgets/kit_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>

namespace quorvel {
namespace {

using test::KitTest;

class KeyedChildrenTest : public KitTest {};

// The id is the key, while equality takes in the version too. The same id with another version is
// thus the same child with a changed record.
struct KeyedItem {
  QString id;
  int version = 1;
  friend bool operator==(const KeyedItem&, const KeyedItem&) = default;
};

// "a b:2 c": ids with an optional version.
QList<KeyedItem> keyedItems(const QString& text) {
  QList<KeyedItem> list;
  // Empty parts are skipped, so an empty text gives an empty list and not one item with an empty
  // id.
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QStringList parts = word.split(QLatin1Char(':'));
    // Without a colon the version is 1, so "b" and "b:1" are equal records while "b:2" differs.
    list.append({parts[0], parts.size() > 1 ? parts[1].toInt() : 1});
  }
  return list;
}

enum class KeyedHolder { box, flow, none };

// Line edits keyed by id in a container; the placeholder shows the version last given.
class KeyedFixture {
public:
  KeyedFixture(QWidget* container, KeyedHolder holder, bool compare) : _container(container) {
    if (holder == KeyedHolder::box) {
      auto* box = new QVBoxLayout(container);
      box->addWidget(new QWidget(container));  // a header before the rows
      // With the header at index 0 and the stretch last, the keyed rows belong between them. The
      // helper is therefore given 1 as its first index for a box, and 0 for the other holders.
      box->addStretch(1);
      layout = box;
    } else if (holder == KeyedHolder::flow) {
      layout = new FlowLayout(4, 4, container);
    }
    // Built after the layout is chosen, because the layout pointer is passed by value. The make
    // and update hooks capture this, so the fixture must stay at the address where it was built.
    keyed = std::make_unique<KeyedChildren<KeyedItem, QLineEdit>>(
        KeyedChildren<KeyedItem, QLineEdit>::Hooks{
            .key = [](const KeyedItem& item) { return item.id; },
            .make =
                [this](const KeyedItem& item) {
                  auto* field = new QLineEdit(_container);
                  // The object name carries the id; laidOut(), keyedMoves() and the tests identify
                  // a field by it.
                  field->setObjectName(item.id);
                  field->setPlaceholderText(QString::number(item.version));
                  return field;
                },
            .update =
                [this](QLineEdit* field, const KeyedItem& item) {
                  field->setPlaceholderText(QString::number(item.version));
                  updated.append(item.id);
                },
            .same = compare ? std::function<bool(const KeyedItem&, const KeyedItem&)>(std::equal_to<KeyedItem>())
                            : nullptr},
        layout, holder == KeyedHolder::box ? 1 : 0);
  }

  // The ids in the layout's order (the keyed ones only), or in the helper's without a layout.
  QStringList laidOut() const {
    QStringList ids;
    if (!layout) {
      for (QLineEdit* field : keyed->children()) ids.append(field->objectName());
      return ids;
    }
    for (int i = 0; i < layout->count(); ++i) {
      // The header is no line edit and the stretch has no widget, so the cast gives null for both
      // and they drop out.
      if (auto* field = qobject_cast<QLineEdit*>(layout->itemAt(i)->widget())) ids.append(field->objectName());
    }
    return ids;
  }

  QWidget* _container;
  QLayout* layout = nullptr;
  std::unique_ptr<KeyedChildren<KeyedItem, QLineEdit>> keyed;
  QStringList updated;
};

// Writes each move as id:from>to, in the order the sync reports them.
QString keyedMoves(const KeyedSync& sync) {
  QStringList text;
  for (const KeyedMove& move : sync.moved)
    text.append(QStringLiteral("%1:%2>%3").arg(move.child->objectName()).arg(move.from).arg(move.to));
  return text.join(QLatin1Char(' '));
}

TEST_F(KeyedChildrenTest, KeyedChildrenFollowTheRecordsKeepingEverySurvivor) {
  struct Case {
    const char* before;
    const char* after;
    const char* updated;  // with the equality: only the changed records
    const char* moved;
    int made;
    int removed;
  };
  // Moves count keyed positions from 0 and are listed in the new order, for survivors whose index
  // changed. From "a b c d" to "d:2 b e", d goes from 3 to 0, b stays at 1 and is not listed, e is
  // made, and a and c are removed. The loop finds the row that runs without the equality by its
  // index 5, so a new row belongs at the end.
  const Case cases[] = {
      {"a b", "a b c", "", "", 1, 0},
      {"a b", "c a b", "", "a:0>1 b:1>2", 1, 0},
      {"a b c", "a c", "", "c:2>1", 0, 1},
      {"a b c", "c b a", "", "c:2>0 a:0>2", 0, 0},
      {"a b c", "a b:2 c", "b", "", 0, 0},
      {"a b c d", "d:2 b e", "d b", "d:3>0", 1, 2},
      {"a b c d", "d:2 b e", "d", "d:3>0", 1, 2},
      {"a", "a b a:2", "", "", 1, 0},  // a repeated id keeps its first record
      {"a b", "", "", "", 0, 2},
      {"", "a b", "", "", 2, 0},
  };
  showWindow();
  for (const KeyedHolder holder : {KeyedHolder::box, KeyedHolder::flow, KeyedHolder::none}) {
    for (const Case& c : cases) {
      // The sixth and seventh rows differ in the equality only: without it every kept child is updated.
      const bool compare = &c != &cases[5];
      const QString label = QStringLiteral("%1 -> %2, holder %3").arg(c.before, c.after).arg(int(holder));
      QWidget container(&window);
      container.setGeometry(0, 0, 300, 300);
      container.show();
      KeyedFixture fixture(&container, holder, compare);
      fixture.keyed->sync(keyedItems(QString::fromLatin1(c.before)));
      // Lays the fields out now instead of at a later event, so the rectangles recorded below are
      // the ones the second sync starts from.
      if (fixture.layout) fixture.layout->activate();
      // Guarded pointers, so that the checks after the flush can tell a deleted field from a
      // living one.
      std::map<QString, QPointer<QLineEdit>> before;
      std::map<QString, QRect> geometry;
      for (QLineEdit* field : fixture.keyed->children()) {
        before[field->objectName()] = field;
        geometry[field->objectName()] = field->geometry();
      }
      // Drops whatever the first sync recorded, leaving the updates of the second.
      fixture.updated.clear();

      const QList<KeyedItem> next = keyedItems(QString::fromLatin1(c.after));
      const KeyedSync sync = fixture.keyed->sync(next);

      // The expected order keeps the first appearance of each id: "a b a:2" gives a, b.
      QStringList ids;
      for (const KeyedItem& item : next) {
        if (!ids.contains(item.id)) ids.append(item.id);
      }
      EXPECT_EQ(fixture.laidOut(), ids) << label.toStdString();
      EXPECT_EQ(fixture.updated.join(QLatin1Char(' ')), QString::fromLatin1(c.updated)) << label.toStdString();
      EXPECT_EQ(sync.updated, fixture.updated.size()) << label.toStdString();
      EXPECT_EQ(keyedMoves(sync), QString::fromLatin1(c.moved)) << label.toStdString();
      EXPECT_EQ(sync.made, c.made) << label.toStdString();
      EXPECT_EQ(sync.removed, c.removed) << label.toStdString();
      // A move must report where the child stood before the sync, not its new place.
      for (const KeyedMove& move : sync.moved)
        EXPECT_EQ(move.geometry, geometry[move.child->objectName()]) << label.toStdString();
      for (QLineEdit* field : fixture.keyed->children()) {
        const QString id = field->objectName();
        // The same pointer as before proves that a survivor was kept and not rebuilt.
        if (before.count(id)) EXPECT_EQ(field, before[id].data()) << label.toStdString() << " " << id.toStdString();
        EXPECT_TRUE(field->isVisible()) << label.toStdString();
        const KeyedItem* record = fixture.keyed->record(id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(fixture.keyed->child(id), field);
        // The record given, also where its update was skipped as equal.
        const auto given = std::find_if(next.begin(), next.end(), [&](const KeyedItem& item) { return item.id == id; });
        // find_if stops at the first record with the id, so for "a b a:2" the kept record of a
        // must have version 1.
        EXPECT_EQ(*record, *given) << label.toStdString();
      }
      // The gone ones are hidden at once and deleted once the event loop runs.
      for (const auto& [id, field] : before) {
        if (ids.contains(id)) continue;
        // Deletion is deferred, so the field must still exist here, although the helper no longer
        // returns it for its id.
        ASSERT_TRUE(field) << label.toStdString();
        EXPECT_TRUE(field->isHidden()) << label.toStdString();
        EXPECT_EQ(fixture.keyed->child(id), nullptr);
      }
      test::flushDeletes();
      for (const auto& [id, field] : before) {
        if (!ids.contains(id)) EXPECT_FALSE(field) << label.toStdString() << " " << id.toStdString();
      }
    }
  }
}

TEST_F(KeyedChildrenTest, AFocusedChildWithTypedTextIsUpdatedAndMovedNotRebuilt) {
  QWidget container(&window);
  container.setGeometry(0, 0, 300, 300);
  KeyedFixture fixture(&container, KeyedHolder::box, true);
  showWindow();
  fixture.keyed->sync(keyedItems(QStringLiteral("a b c")));
  QLineEdit* b = fixture.keyed->child(QStringLiteral("b"));
  b->setFocus();
  QTest::keyClicks(b, QStringLiteral("half typed"));
  ASSERT_TRUE(b->hasFocus());

  // d is made, c is removed, a goes from 0 to 2, and b stays at 1 with a new version. The update
  // hook writes the placeholder alone, so focus and typed text must survive the changes around b.
  fixture.keyed->sync(keyedItems(QStringLiteral("d b:2 a")));
  EXPECT_EQ(fixture.keyed->child(QStringLiteral("b")), b);
  EXPECT_TRUE(b->hasFocus());
  EXPECT_EQ(b->text(), QStringLiteral("half typed"));
  EXPECT_EQ(b->placeholderText(), QStringLiteral("2"));
  EXPECT_EQ(fixture.laidOut(), (QStringList{"d", "b", "a"}));
}

// A row's own button may be what removes it: the row outlives the signal it sends.
TEST_F(KeyedChildrenTest, AChildRemovedFromItsOwnSignalOutlivesIt) {
  QWidget container(&window);
  auto* column = new QVBoxLayout(&container);
  // The click handler has to reach the helper, which does not exist yet while its hooks are being
  // written. It captures this pointer by reference, and the pointer is set before the first sync
  // makes a button.
  KeyedChildren<QString, QPushButton>* keyed = nullptr;
  KeyedChildren<QString, QPushButton> rows(
      {.key = [](const QString& id) { return id; },
       .make =
           [&](const QString& id) {
             auto* button = new QPushButton(id, &container);
             QObject::connect(button, &QPushButton::clicked, &container, [&keyed, id] {
               // Runs inside the button's own clicked signal. A click on a leaves b as the sole
               // record, so the sync removes the very button that is still sending.
               keyed->sync({id == QStringLiteral("a") ? QStringLiteral("b") : QStringLiteral("a")});
             });
             return button;
           },
       .update = [](QPushButton*, const QString&) {}},
      column);
  keyed = &rows;
  showWindow();
  rows.sync({QStringLiteral("a"), QStringLiteral("b")});
  QPointer<QPushButton> a = rows.child(QStringLiteral("a"));
  a->setFocus();
  QTest::mouseClick(a, Qt::LeftButton);
  // The button's release handling goes on after the signal returns, so the object must outlive the
  // click. It is hidden, has lost the focus and is gone from children(), but is deleted only by
  // the flush below.
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->hasFocus());
  EXPECT_EQ(rows.children(), (QList<QPushButton*>{rows.child(QStringLiteral("b"))}));
  test::flushDeletes();
  EXPECT_FALSE(a);
}

}  // namespace
}  // namespace quorvel
