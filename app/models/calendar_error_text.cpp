/*
 * Turns an error code into a sentence in three steps: an exact match in the table, then the
 * "http-" prefix with the rest of the code put into the text, then the general sentence.
 */
#include "app/models/calendar_error_text.h"

namespace quorvel {

QString calendarErrorText(const QString& code) {
  static const struct {
    const char* code;
    const char* text;
  } known[] = {
      {"invalid-url", "Dit is geen geldige agenda-link. Hij begint met https:// of webcal://."},
      {"blocked", "Dit adres kan niet worden gebruikt."},
      {"not-calendar", "Op dit adres staat geen agenda. Heb je de iCal-link gekopieerd?"},
      {"timeout", "De agenda reageerde niet op tijd."},
      {"network", "De agenda is niet te bereiken."},
      {"too-large", "Deze agenda is te groot."},
      {"too-many-redirects", "De link verwijst steeds door. Controleer hem."},
      {"too-many-calendars", "Je hebt al vijf agenda's gekoppeld."},
  };
  for (const auto& entry : known)
    if (code == QLatin1String(entry.code)) return QString::fromUtf8(entry.text);
  // What follows the five characters is shown as received: "http-404" gives "De agenda gaf fout
  // 404. Is de link nog goed?".
  const QLatin1String http("http-");
  if (code.startsWith(http))
    return QStringLiteral("De agenda gaf fout ") + code.mid(http.size()) + QStringLiteral(". Is de link nog goed?");
  return QStringLiteral("Het koppelen is niet gelukt.");
}

}  // namespace quorvel
