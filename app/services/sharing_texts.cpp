/*
 * Supplies the Dutch wording for board sharing and picks the code out of a pasted invitation.
 * Failures are worded by HTTP status, and a conflict also by phrases in the reply's body. The
 * three functions work independently of each other.
 */
#include "app/services/sharing_texts.h"

#include "app/data/api_exception.h"

#include <QRegularExpression>

#include <array>

namespace quorvel {

QString shareErrorMessage(const std::exception_ptr& failure) {
  try {
    // Rethrowing is the way to learn the stored type; a null pointer must not be rethrown and
    // falls through to the connection text.
    if (failure) std::rethrow_exception(failure);
  } catch (const ApiException& error) {
    switch (error.statusCode) {
      case 404:
        return QStringLiteral("Dit bord, deze persoon of deze code bestaat niet (meer).");
      case 403:
        return QStringLiteral("Alleen een eigenaar van dit bord mag dit.");
      case 409: {
        // The body is lowercased, so the phrases compared below must be lowercase too. A reply
        // with none of them gets the general text.
        const QString body = error.body.toLower();
        if (body.contains(QLatin1String("at least one owner")))
          return QStringLiteral("Een bord heeft minstens één eigenaar. Maak eerst iemand anders eigenaar.");
        if (body.contains(QLatin1String("member limit"))) return QStringLiteral("Dit bord zit vol.");
        if (body.contains(QLatin1String("open invitations")))
          return QStringLiteral("Er staan al te veel uitnodigingen open. Trek er eerst een in.");
        return QStringLiteral("Dat kan nu niet.");
      }
      case 429:
        return QStringLiteral("Te veel pogingen. Probeer het over een kwartier opnieuw.");
      default:
        return QStringLiteral("De server gaf een onverwachte fout (") + QString::number(error.statusCode) +
               QStringLiteral(").");
    }
  } catch (...) {
  }
  return QStringLiteral("Geen verbinding met de server.");
}

QString extractInviteCode(const QString& input) {
  // From "?join=AB-12&x=1" this captures "AB-12", stopping at the first character that is no
  // letter, digit or hyphen.
  static const QRegularExpression joinParameter(QStringLiteral("[?&]join=([A-Za-z0-9-]+)"));
  const QString trimmed = input.trimmed();
  const QRegularExpressionMatch match = joinParameter.match(trimmed);
  return match.hasMatch() ? match.captured(1) : trimmed;
}

QString shortDate(const QDateTime& moment) {
  static const std::array<const char*, 12> months = {"jan", "feb", "mrt", "apr", "mei", "jun",
                                                     "jul", "aug", "sep", "okt", "nov", "dec"};
  const QDate date = moment.date();
  // An invalid date has month 0, which would index the table at -1.
  if (!date.isValid()) return {};
  return QString::number(date.day()) + QLatin1Char(' ') + QLatin1String(months[date.month() - 1]);
}

}  // namespace quorvel
