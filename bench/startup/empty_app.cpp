// The layout's floor: code with app.so's libraries and an entry that shows an empty view. The
// start-up bench runs the real host and engine on it beside the bare window and the bundle.

#include "engine/app_host.h"

#include <QWidget>

extern "C" Q_DECL_EXPORT void quorvel_app_main(quorvel::AppHost* host) { host->setRootView(new QWidget); }
