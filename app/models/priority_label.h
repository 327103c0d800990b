#pragma once

#include <QString>

#include <optional>

namespace quorvel {

// Levels 1 to 3 as "Laag", "Normaal", "Hoog"; any other level or none gives the empty text.
QString priorityLabel(std::optional<int> level);
// The same words for the energy a card takes.
QString energyLabel(std::optional<int> level);

}  // namespace quorvel
