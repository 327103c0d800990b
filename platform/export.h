#pragma once

#include <QtGlobal>

// app.so hides its symbols; the types and functions that tests and the host reach from outside are exported.
#define QUORVEL_EXPORT Q_DECL_EXPORT
