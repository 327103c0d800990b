/*
 * Runs the notification client against services registered on the real session bus: one records
 * calls and answers, the other never replies. Each service takes the well-known name when built
 * and gives it up when destroyed, so the tests need a session bus on which nothing else holds that
 * name, and must not overlap. The services live in the test's own thread, so their slots run only
 * while events are being processed. The last tests send due reminders through the same client.
 */
#include "platform/freedesktop_notifications.h"
#include "tests/state/reminder_fixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QObject>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::at;
using test::reminderCard;

// The desktop's notification service as the bus shows it, on a connection of its own.
class StandInService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
  // Keeps the arguments the tests look at; the icon, the actions and the timeout are dropped.
  struct Call {
    QString appName;
    uint replacesId;
    QString summary;
    QString body;
    QVariantMap hints;
  };

  // A connection under its own name keeps the service apart from the client's, so calls travel
  // over the bus as they would between two programs.
  explicit StandInService(QStringList capabilities)
      : _capabilities(std::move(capabilities)),
        _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in"))) {
    // The object is exported before the name is claimed, so a call that arrives as soon as the
    // name is visible finds something to answer it.
    _bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots);
    // False when another program already holds the name. Tests assert on this first, since their
    // calls would otherwise reach that other service.
    registered = _bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
  }
  ~StandInService() override {
    _bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    _bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    // connectToBus returns the existing connection when the name is already known, so it is closed
    // here to give the next test a fresh one.
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
  }

  bool registered = false;
  std::vector<Call> calls;

public slots:
  QStringList GetCapabilities() { return _capabilities; }
  uint Notify(const QString& appName, uint replacesId, const QString&, const QString& summary, const QString& body,
              const QStringList&, const QVariantMap& hints, int) {
    calls.push_back({appName, replacesId, summary, body, hints});
    // A replaced notification keeps its id; a new one gets the next number.
    return replacesId != 0 ? replacesId : _nextId++;
  }

private:
  QStringList _capabilities;
  QDBusConnection _bus;
  // Starting at 501 keeps the service's ids apart from the small ids the tests pass to show, so
  // mixing up the two would be noticed.
  uint _nextId = 501;
};

// A notification service that takes every call and never answers.
class HungService : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
  HungService() : _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("hung"))) {
    _bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots);
    registered = _bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
  }
  ~HungService() override {
    _bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    _bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("hung"));
  }

  bool registered = false;
  // Counts calls to both methods together, so a test can tell that a call arrived even though it
  // got no reply.
  int calls = 0;

public slots:
  QStringList GetCapabilities() {
    ++calls;
    // Marks the reply as coming later, so Qt does not send the value returned below. As nothing
    // ever sends it, the caller is left waiting until its own limit.
    setDelayedReply(true);
    return {};
  }
  uint Notify(const QString&, uint, const QString&, const QString&, const QString&, const QStringList&,
              const QVariantMap&, int) {
    ++calls;
    setDelayedReply(true);
    return 0;
  }

private:
  QDBusConnection _bus;
};

const NotificationIdentity identity{QStringLiteral("Quorvel"), QStringLiteral("com.halberin.quorvel")};

// Ids 7, 8 and 7 again are shown. The first two are new and go out with a replaces id of 0; the
// third must carry 501, the id the service gave to the first. The body is escaped because the
// service offers body-markup, while the title goes out as it is.
TEST(FreedesktopNotifications, SendsTitleEscapedBodyAndReplacesByOurId) {
  StandInService service({QStringLiteral("body"), QStringLiteral("body-markup")});
  ASSERT_TRUE(service.registered);
  FreedesktopNotifications notifications;
  test::await(notifications.initialize(identity));
  test::await(notifications.show(7, QStringLiteral("Bel <Jan> & co"), QStringLiteral("Begint nu · <b>Werk</b> · A&B")));
  test::await(notifications.show(8, QStringLiteral("Ander"), QStringLiteral("Deadline nu · Thuis · Later")));
  test::await(notifications.show(7, QStringLiteral("Bel Jan"), QStringLiteral("Begint nu · Werk · Doen")));

  ASSERT_EQ(service.calls.size(), 3u);
  EXPECT_EQ(service.calls[0].appName, "Quorvel");
  EXPECT_EQ(service.calls[0].hints.value(QStringLiteral("desktop-entry")).toString(), "com.halberin.quorvel");
  EXPECT_EQ(service.calls[0].summary, "Bel <Jan> & co");
  EXPECT_EQ(service.calls[0].body, QStringLiteral("Begint nu · &lt;b&gt;Werk&lt;/b&gt; · A&amp;B"));
  EXPECT_EQ(service.calls[0].replacesId, 0u);
  EXPECT_EQ(service.calls[1].replacesId, 0u);
  // The service named the first one 501: showing our 7 again replaces it.
  EXPECT_EQ(service.calls[2].replacesId, 501u);
}

TEST(FreedesktopNotifications, LeavesBodiesAloneForAServiceWithoutMarkup) {
  // Without body-markup the service would show escapes literally, so the ampersand and the
  // brackets must arrive unchanged.
  StandInService service({QStringLiteral("body")});
  ASSERT_TRUE(service.registered);
  FreedesktopNotifications notifications;
  test::await(notifications.initialize(identity));
  test::await(notifications.show(1, QStringLiteral("T"), QStringLiteral("A&B <i>")));
  ASSERT_EQ(service.calls.size(), 1u);
  EXPECT_EQ(service.calls[0].body, "A&B <i>");
}

// No service is created here, so the first client finds nobody behind the name.
TEST(FreedesktopNotifications, FailsToSetUpWithoutAServiceOrABus) {
  FreedesktopNotifications onTheBus;
  EXPECT_THROW(test::await(onTheBus.initialize(identity)), NotificationError);
  // A QDBusConnection made from a name that was never opened is disconnected, so both setting up
  // and showing must report an error instead of waiting.
  FreedesktopNotifications noBus(QDBusConnection(QStringLiteral("never-connected")));
  EXPECT_THROW(test::await(noBus.initialize(identity)), NotificationError);
  EXPECT_THROW(test::await(noBus.show(1, QStringLiteral("T"), QStringLiteral("B"))), NotificationError);
}

TEST(FreedesktopNotifications, ACallTheServiceNeverAnswersFailsAtTheLimit) {
  // Bounds the shared limit itself; the client below gets 200 ms so that the test does not have to
  // wait that long.
  EXPECT_LE(kNotificationCallLimit, std::chrono::seconds(5));
  HungService service;
  ASSERT_TRUE(service.registered);
  FreedesktopNotifications notifications(QDBusConnection::sessionBus(), std::chrono::milliseconds(200));
  EXPECT_THROW(test::await(notifications.initialize(identity)), NotificationError);
  EXPECT_THROW(test::await(notifications.show(1, QStringLiteral("T"), QStringLiteral("B"))), NotificationError);
  // One call from initialize and one from show: the failed setup does not stop show from trying
  // the bus.
  EXPECT_EQ(service.calls, 2);
}

// Puts the real client in place of the one the reminder fixture would use, so reminders go out
// over the bus.
class RemindersOnTheBus : public test::ReminderTest {
protected:
  RemindersOnTheBus() {
    _real = std::make_shared<FreedesktopNotifications>();
    // The override is set in the constructor, before a test body signs in or delivers cards. The
    // lambda hands out the member, so the container and the fixture share one client.
    container.overrideWith(desktopNotificationsProvider, [this](Ref&) { return _real; });
  }
  std::shared_ptr<FreedesktopNotifications> _real;
};

TEST_F(RemindersOnTheBus, ShowTheDueRemindersThroughTheService) {
  // The service must be up before signing in, so that the client finds it when the reminders
  // start.
  StandInService service({QStringLiteral("body-markup")});
  ASSERT_TRUE(service.registered);
  signIn();
  arrive({reminderCard({.title = "Tandarts", .start = at(2025, 3, 12, 14), .boardName = "R&D"})});
  // The call crosses the bus asynchronously, so the test waits for it before it looks at the first
  // entry.
  test::waitUntil([&] { return service.calls.size() == 1; });
  EXPECT_EQ(service.calls[0].summary, "Tandarts");
  // The board name is escaped as part of the body, turning R&D into R&amp;D.
  EXPECT_EQ(service.calls[0].body, QStringLiteral("Begint over 10 min · R&amp;D · Doen"));
  // The banner inside the app appears as well; the desktop notification does not replace it.
  EXPECT_EQ(banners().size(), 1);
}

// Without a service the client cannot be set up and the reminder service stays not ready, yet the
// reminder still counts as fired and shows its banner.
TEST_F(RemindersOnTheBus, WithNoServiceOnTheBusBannersStillAppear) {
  signIn();
  arrive({reminderCard({.start = at(2025, 3, 12, 14)})});
  ASSERT_EQ(banners().size(), 1);
  EXPECT_EQ(fired().size(), 1);
  EXPECT_FALSE(container.read(reminderServiceProvider)->ready());
}

}  // namespace
}  // namespace quorvel

#include "notifications_dbus_test.moc"
