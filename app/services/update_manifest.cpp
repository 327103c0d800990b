/*
 * Decides whether an update manifest offers a newer build than the running one. readUpdateManifest
 * first checks encoding and JSON shape, where a failure throws, then the build, link and version,
 * where a failure means no offer. A missing version is replaced by the build number, and notes may
 * be absent.
 */
#include "app/services/update_manifest.h"

#include "app/models/json_read_error.h"
#include "app/models/json_reply.h"

#include <QStringDecoder>

#include <limits>

namespace quorvel {

namespace {

// Lets an https address without a port equal one that spells out 443.
int defaultPort(const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; }

// A link elsewhere could hand the user a package from anyone who controls a manifest.
bool staysOnServer(const QUrl& link, const QUrl& base) {
  if (!link.isValid() || link.scheme() != base.scheme()) return false;
  if (link.host().compare(base.host(), Qt::CaseInsensitive) != 0) return false;
  if (link.port(defaultPort(link)) != base.port(defaultPort(base))) return false;
  return link.userInfo().isEmpty();
}

std::optional<qint64> buildOf(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    const auto build = value.get<std::uint64_t>();
    // A larger unsigned value does not fit qint64 and would turn into another number when cast.
    if (build > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
    return qint64(build);
  }
  // A number with a fraction part, even 12.0, is stored as a float and gives no build.
  if (value.is_number_integer()) return value.get<qint64>();
  return std::nullopt;
}

QString manifestText(const nlohmann::json& value) { return QString::fromStdString(value.get<std::string>()); }

}  // namespace

QString updatePlatformKey() {
#ifdef Q_OS_WIN
  return QStringLiteral("windows");
#else
  return QStringLiteral("linux");
#endif
}

std::optional<UpdateInfo> readUpdateManifest(QByteArrayView body, const QUrl& base, qint64 currentBuild,
                                             const QString& platformKey) {
  // Decoded only to learn whether it is UTF-8: it is read from its bytes.
  QStringDecoder utf8(QStringDecoder::Utf8);
  // The decoder does its work when the result is converted to QString, so hasError says nothing
  // before this line.
  static_cast<void>(QString(utf8(body)));
  if (utf8.hasError()) throw UpdateCheckError("the manifest is not UTF-8");
  nlohmann::json manifest;
  try {
    manifest = parseJsonReply(body);
  } catch (const JsonReadError&) {
    throw UpdateCheckError("the manifest is no JSON");
  }
  if (!manifest.is_object()) throw UpdateCheckError("the manifest is no object");

  const auto build = manifest.find("build");
  const auto link = manifest.find(platformKey.toStdString());
  if (build == manifest.end() || link == manifest.end() || !link->is_string()) return std::nullopt;
  const std::optional<qint64> offered = buildOf(*build);
  if (!offered || *offered <= currentBuild) return std::nullopt;

  const QUrl relative(manifestText(*link), QUrl::StrictMode);
  if (!relative.isValid()) return std::nullopt;
  // An absolute link replaces the base entirely when resolved, so the server check has to look at
  // the resolved address.
  const QUrl downloadUrl = base.resolved(relative);
  if (!staysOnServer(downloadUrl, base)) return std::nullopt;

  UpdateInfo info;
  info.build = *offered;
  info.downloadUrl = downloadUrl;
  const auto version = manifest.find("version");
  info.version = version != manifest.end() && version->is_string() ? manifestText(*version) : QString::number(*offered);
  // No version is that long: such a manifest is not what it says.
  if (info.version.size() > kUpdateVersionMaxChars) return std::nullopt;
  if (const auto notes = manifest.find("notes"); notes != manifest.end() && notes->is_string()) {
    QString trimmed = manifestText(*notes).trimmed();
    if (trimmed.size() > kUpdateNotesMaxChars) {
      qsizetype cut = kUpdateNotesMaxChars - 1;
      // One place is kept for the ellipsis, leaving 3999 characters. If the last of these is the
      // first half of a surrogate pair, it goes too, so that no half character remains.
      if (trimmed.at(cut - 1).isHighSurrogate()) --cut;
      trimmed = trimmed.left(cut) + QChar(0x2026);
    }
    // Notes of nothing but whitespace are left unset.
    if (!trimmed.isEmpty()) info.notes = trimmed;
  }
  return info;
}

}  // namespace quorvel
