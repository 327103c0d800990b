#include "app/widgets/failure_text.h"

#include "app/data/api_exception.h"

namespace quorvel {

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

}  // namespace quorvel
