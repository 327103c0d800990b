/*
 * Sorts a stored exception by rethrowing it and letting the catch clauses pick the words or the
 * verdict.
 */
#include "app/widgets/failure_text.h"

#include "app/data/api_exception.h"
#include "platform/network_exception.h"

namespace quorvel {

const QString kNoConnection = QStringLiteral("Geen verbinding met de server.");

QString failureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& e) {
    return e.toString();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("onbekende fout");
  }
}

bool failedWithoutAnswer(const std::exception_ptr& failure) {
  // A null pointer must not be rethrown; with no failure, actionFailureText() gives its generic
  // text.
  if (!failure) return false;
  try {
    std::rethrow_exception(failure);
  } catch (const NetworkException& error) {
    // Below 200 lie the failures of the connection and of a proxy; a redirect refused had an answer.
    const QNetworkReply::NetworkError code = error.code();
    // ConnectionRefusedError (1) counts as no answer, ContentNotFoundError (203) as an answer. The
    // two redirect errors also lie below 200, so they are excluded by name.
    return code != QNetworkReply::NoError && code < 200 && code != QNetworkReply::TooManyRedirectsError &&
           code != QNetworkReply::InsecureRedirectError;
  } catch (...) {
    return false;
  }
}

QString actionFailureText(const std::exception_ptr& failure, const QString& generic) {
  return failedWithoutAnswer(failure) ? kNoConnection : generic;
}

}  // namespace quorvel
