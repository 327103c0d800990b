/*
 * Turns a caught exception into the sentence a user reads, by rethrowing it and looking at its
 * type and code. The certificate is asked about before the missing answer, so its text wins where
 * both hold.
 */
#include "app/widgets/text/failure_text.h"

#include "platform/network_exception.h"

namespace quorvel {

const QString kNoConnection = QStringLiteral("Geen verbinding met de server.");

QString loadFailureText(const QString& sentence, const std::exception_ptr& failure) {
  return failedOnCertificate(failure) ? sentence + QLatin1Char(' ') + kUntrustedCertificateText : sentence;
}

bool failedOnCertificate(const std::exception_ptr& failure) {
  // Rethrowing a null exception_ptr is undefined, so this comes first.
  if (!failure) return false;
  try {
    std::rethrow_exception(failure);
  } catch (const NetworkException& error) {
    return error.untrustedCertificate();
  } catch (...) {
    return false;
  }
}

bool failedWithoutAnswer(const std::exception_ptr& failure) {
  if (!failure) return false;
  try {
    std::rethrow_exception(failure);
  } catch (const NetworkException& error) {
    // Below 200 lie the failures of the connection and of a proxy; a redirect refused had an answer.
    const QNetworkReply::NetworkError code = error.code();
    // A refused connection (1) gives true and a missing page (203) false; the two redirect errors
    // also lie below 200.
    return code != QNetworkReply::NoError && code < 200 && code != QNetworkReply::TooManyRedirectsError &&
           code != QNetworkReply::InsecureRedirectError;
  } catch (...) {
    return false;
  }
}

QString actionFailureText(const std::exception_ptr& failure, const QString& generic) {
  if (failedOnCertificate(failure)) return kUntrustedCertificateText;
  return failedWithoutAnswer(failure) ? kNoConnection : generic;
}

}  // namespace quorvel
