/*
 * Turns a prepared report into bytes and back: writePages puts a fixed signature, a format version
 * and the page count first, then for each page its paper, size, orientation and item count
 * followed by its items, and readPages reads the same fields in the same order. writeItem and
 * readItem, like the FontSpec and Frame stream operators, must list their fields identically, so a
 * change to one side needs the same change on the other. Reading refuses a foreign signature, a
 * newer version, counts above the limits, out-of-range enum values, bad page sizes and trailing
 * bytes; errors reach the caller as text in PagesReadResult.
 */
#include "printouts/engine/PagesFile.h"

#include <QDataStream>
#include <QFile>

#include "printouts/engine/SaveFile.h"

namespace rpr::report {

namespace {

// The explicit length keeps the trailing newline; readPages compares these raw bytes and skips
// exactly this many before its stream starts.
const QByteArray kSignature("REPARANT-STRONY\n", 16);
// Counts above these mean a damaged file, not a large report.
constexpr quint32 kMaxPages = 100000;
// Both limits are tested before the matching loop runs, so a damaged count stops the read instead
// of driving millions of iterations.
constexpr quint32 kMaxItems = 1000000;

QDataStream& operator<<(QDataStream& s, const FontSpec& f) {
    return s << f.family << f.size << f.bold << f.italic << f.underline << f.strikeOut << f.color;
}
QDataStream& operator>>(QDataStream& s, FontSpec& f) {
    return s >> f.family >> f.size >> f.bold >> f.italic >> f.underline >> f.strikeOut >> f.color;
}
QDataStream& operator<<(QDataStream& s, const Frame& f) {
    return s << f.left << f.top << f.right << f.bottom << f.width << f.color;
}
QDataStream& operator>>(QDataStream& s, Frame& f) {
    return s >> f.left >> f.top >> f.right >> f.bottom >> f.width >> f.color;
}

// Reads the qint32 written for an enum and accepts only 0 to last, so each enum is bounded by the
// enumerator passed in; a value outside, such as -1 or last + 1, sets ReadCorruptData and leaves e
// as it was, and the caller's status check reports it.
template <typename E>
void readEnum(QDataStream& s, E& e, int last) {
    qint32 v = 0;
    s >> v;
    if (v < 0 || v > last) {
        s.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    e = E(v);
}

void writeItem(QDataStream& s, const PageItem& it) {
    s << qint32(it.kind) << it.object << it.band << it.rect << it.line << it.text << it.font
      << qint32(it.align) << qint32(it.valign) << it.wordWrap << it.padding << it.frame << it.fill
      << it.lineWidth << it.color << it.picture << it.keepAspect << it.center << it.checked
      << qint32(it.mark) << it.checkFrame;
}

void readItem(QDataStream& s, PageItem& it) {
    // Each bound is the enumerator named here, so a new last enumerator must replace it or files
    // using it are refused as damaged.
    readEnum(s, it.kind, int(ItemKind::RichText));
    s >> it.object >> it.band >> it.rect >> it.line >> it.text >> it.font;
    readEnum(s, it.align, int(HAlign::Justify));
    readEnum(s, it.valign, int(VAlign::Bottom));
    s >> it.wordWrap >> it.padding >> it.frame >> it.fill >> it.lineWidth >> it.color >>
        it.picture >> it.keepAspect >> it.center >> it.checked;
    readEnum(s, it.mark, int(CheckMark::Cross));
    s >> it.checkFrame;
}

}  // namespace

QByteArray writePages(const PreparedReport& report) {
    QByteArray out = kSignature;
    // Append mode makes the stream write after the signature already in out rather than over it.
    QDataStream s(&out, QIODevice::WriteOnly | QIODevice::Append);
    // A fixed stream version keeps the encoding of QString, QRectF and the rest independent of the
    // Qt that runs; readPages sets the same one.
    s.setVersion(QDataStream::Qt_6_0);
    s << qint32(kPagesFormatVersion) << quint32(report.pages.size());
    for (const PreparedPage& p : report.pages) {
        s << p.paper << p.width << p.height << qint32(p.orientation) << quint32(p.items.size());
        for (const PageItem& it : p.items) writeItem(s, it);
    }
    return out;
}

PagesReadResult readPages(const QByteArray& data) {
    PagesReadResult r;
    if (!data.startsWith(kSignature)) {
        r.error = QStringLiteral("Plik nie zawiera przygotowanego wydruku programu Reparant.");
        return r;
    }
    QDataStream s(data.mid(kSignature.size()));
    s.setVersion(QDataStream::Qt_6_0);
    qint32 version = 0;
    quint32 pages = 0;
    s >> version;
    // A newer version gets its own message, checked only when the version itself was read; version
    // 0 or below is caught as damage further on.
    if (s.status() == QDataStream::Ok && version > kPagesFormatVersion) {
        r.error = QStringLiteral(
                      "Przygotowany wydruk zapisano w nowszej wersji formatu (%1); ten "
                      "program zna wersję %2.")
                      .arg(version)
                      .arg(kPagesFormatVersion);
        return r;
    }
    s >> pages;
    bool sound = s.status() == QDataStream::Ok && version >= 1 && pages <= kMaxPages;
    for (quint32 p = 0; sound && p < pages; ++p) {
        PreparedPage page;
        quint32 items = 0;
        s >> page.paper >> page.width >> page.height;
        readEnum(s, page.orientation, int(Orientation::Landscape));
        s >> items;
        // A page of zero or negative width or height counts as damage.
        sound = s.status() == QDataStream::Ok && items <= kMaxItems && page.width > 0 &&
                page.height > 0;
        for (quint32 i = 0; sound && i < items; ++i) {
            PageItem it;
            readItem(s, it);
            sound = s.status() == QDataStream::Ok;
            page.items.push_back(std::move(it));
        }
        r.report.pages.push_back(std::move(page));
    }
    // Bytes left after the last item also mean damage, not just a failed read.
    if (!sound || !s.atEnd()) {
        // Pages read before the failure are dropped, so a failed result carries no partial report.
        r.report = {};
        r.error = QStringLiteral("Plik przygotowanego wydruku jest uszkodzony.");
        return r;
    }
    r.ok = true;
    return r;
}

bool savePagesFile(const PreparedReport& report, const QString& fileName, QString* error) {
    return saveAtomically(fileName, writePages(report), error);
}

PagesReadResult openPagesFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        PagesReadResult r;
        r.error = QStringLiteral("Nie można otworzyć pliku „%1”.").arg(fileName);
        return r;
    }
    PagesReadResult r = readPages(f.readAll());
    // The file name goes on its own line above the message from readPages.
    if (!r.ok) r.error = QStringLiteral("%1\n%2").arg(fileName, r.error);
    return r;
}

}  // namespace rpr::report
