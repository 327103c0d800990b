#pragma once

#include "platform/export.h"

#include <QString>

#include <exception>

namespace quorvel {

// What the user reads when a request got no answer from the server at all.
QUORVEL_EXPORT extern const QString kNoConnection;

// What a page says when it could not load: its own Dutch sentence ("Kon bord niet laden."), and
// after it the reason only when that is the server's certificate. Never the failure's own text or
// a reply's body: those are the server's words, in any language and of any length.
QUORVEL_EXPORT QString loadFailureText(const QString& sentence, const std::exception_ptr& failure);

// True when the request got no answer because the system does not trust the server's certificate.
QUORVEL_EXPORT bool failedOnCertificate(const std::exception_ptr& failure);

// True when the failure is a request that got no answer: refused, reset, timed out, aborted. A
// status of any kind, a reply too large or one that does not read is an answer.
QUORVEL_EXPORT bool failedWithoutAnswer(const std::exception_ptr& failure);

// What a failed action says in place of the generic `generic`: the certificate's text when the
// server's certificate is not trusted, kNoConnection when no answer came.
QUORVEL_EXPORT QString actionFailureText(const std::exception_ptr& failure, const QString& generic);

}  // namespace quorvel
