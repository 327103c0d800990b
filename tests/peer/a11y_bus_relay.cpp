// Stands in for the desktop's accessibility bus service on the private session bus the demo gives
// the program (for a keyring of its own): a program on Qt 6.4 asks its own session bus for that
// bus; handed AT_SPI_BUS_ADDRESS instead, it joins the bus but never registers there.
// quorvel_a11y_relay ADDRESS answers org.a11y.Bus.GetAddress with ADDRESS until it is ended.

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusError>

#include <cstdio>

namespace {

class A11yBusRelay final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
  A11yBusRelay(QObject* parent, QString address) : QDBusAbstractAdaptor(parent), _address(std::move(address)) {}

public slots:
  QString GetAddress() const { return _address; }

private:
  QString _address;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: quorvel_a11y_relay ADDRESS\n");
    return 2;
  }
  QObject bus;
  new A11yBusRelay(&bus, QString::fromLocal8Bit(argv[1]));
  QDBusConnection session = QDBusConnection::sessionBus();
  if (!session.registerObject(QStringLiteral("/org/a11y/bus"), &bus, QDBusConnection::ExportAdaptors) ||
      !session.registerService(QStringLiteral("org.a11y.Bus"))) {
    std::fprintf(stderr, "quorvel_a11y_relay: %s\n", qPrintable(session.lastError().message()));
    return 1;
  }
  // It ends with the bus it serves.
  session.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                  QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), &application,
                  SLOT(quit()));
  return QCoreApplication::exec();
}

#include "a11y_bus_relay.moc"
