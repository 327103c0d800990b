#pragma once

// Lets GoogleTest show a QString as text in its failure messages.

#include <QString>

#include <optional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
