#pragma once

#include <QString>
#include <QUrl>

namespace rpr {

// What the start page shows for a reply of the version check: the published version file
// (line 0 the name, lines 1 and 2 the version, line 5 the download address) or the failure text.
struct VersionView {
    QString remembered;     // the reply as it is remembered as processed
    QString current;        // lbObecna
    QString program;        // lbProgram
    bool compared = false;  // the reply held a version
    bool newer = false;     // the published version is newer than ours
    QUrl download;          // only an absolute http or https address; empty otherwise
};

// The lines of a reply; CR LF, LF and a lone CR all end a line.
QString replyLine(const QString& reply, int index);

// How the reply is shown by a program of version `ownVersion`; `zave` picks the edition's text.
VersionView readVersionReply(const QString& reply, const QString& ownVersion, bool zave);

// A download address that may be opened: absolute http or https with a host. Else empty.
QUrl downloadAddress(const QString& line);

}  // namespace rpr
