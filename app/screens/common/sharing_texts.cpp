/*
 * Turns the exception held by a failed call into one Dutch sentence, by rethrowing it and sorting
 * it by type. A server answer is chosen by status code, and for 409 by a phrase in its body; what
 * no case covers ends at the last line's text.
 */
#include "app/screens/common/sharing_texts.h"

#include "app/models/api_exception.h"
#include "platform/network_exception.h"

namespace quorvel {

QString shareErrorMessage(const std::exception_ptr& failure) {
  try {
    // Rethrowing a null exception_ptr is undefined, so a null failure skips this and gets the last
    // text.
    if (failure) std::rethrow_exception(failure);
  } catch (const ApiException& error) {
    switch (error.statusCode) {
      case 404:
        return QStringLiteral("Dit bord, deze persoon of deze code bestaat niet (meer).");
      case 403:
        return QStringLiteral("Alleen een eigenaar van dit bord mag dit.");
      case 409: {
        // Lowercased before the search, so the phrases below must be written in lowercase to
        // match.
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
  } catch (const NetworkException& error) {
    if (error.untrustedCertificate()) return kUntrustedCertificateText;
  } catch (...) {
  }
  return QStringLiteral("Geen verbinding met de server.");
}

}  // namespace quorvel
