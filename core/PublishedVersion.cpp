#include "core/PublishedVersion.h"

#include <QRegularExpression>
#include <QStringList>

#include "core/Funkcje.h"

namespace rpr {

QString replyLine(const QString& reply, int index) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = reply.split(lineEnd);
    // An index past the last line gives an empty string, which readVersionReply treats as a
    // missing field.
    return index < lines.size() ? lines[index] : QString();
}

QUrl downloadAddress(const QString& line) {
    // StrictMode rejects text that tolerant parsing would silently repair.
    const QUrl url(line.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

VersionView readVersionReply(const QString& reply, const QString& ownVersion, bool zave) {
    VersionView v;
    v.remembered = reply;
    v.current = (zave ? QStringLiteral("Obecna wersja programu Reparant ZAVE to ")
                      : QStringLiteral("Twoja wersja programu Reparant Standard to ")) +
                ownVersion;
    const QString name = replyLine(reply, 0);
    const QString major = replyLine(reply, 1);
    const QString rest = replyLine(reply, 2);
    if (major.isEmpty() || rest.isEmpty()) {
        // Only the name is remembered, so such a reply is looked at again on the next tick.
        v.remembered = name;
        return v;
    }
    v.compared = true;
    const QString published = major + QLatin1Char('.') + rest;
    v.newer = PorownajWersje(ownVersion, published) == 1;
    if (!v.newer) {
        v.program = QStringLiteral("Posiadasz najnowszą wersję programu");
        return v;
    }
    v.current = QStringLiteral("Na stronie internetowej jest nowsza wersja ") + name +
                QStringLiteral(" ver. ") + published;
    v.download = downloadAddress(replyLine(reply, 5));
    // With a missing or refused address, current still names the newer version and program stays
    // empty.
    if (!v.download.isEmpty())
        v.program = QStringLiteral("Możesz ją pobrać i zainstalować bezpłatnie");
    return v;
}

}  // namespace rpr
