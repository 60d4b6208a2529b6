/*
 * Reads the lists of letter titles and letter files from a templates folder, and turns RTF letters
 * into simple HTML. When the file-name list is missing, it is rebuilt by pairing titles with
 * numbered files and adding fixed letters whose files exist, and then both lists are written back.
 * The text files are read as UTF-8, or as Windows-1250 when they are not valid UTF-8. The RTF
 * reader walks the bytes once, keeping a stack of group styles, and emits one paragraph per break
 * with a styled span whenever the character formatting changes.
 */
#include "printouts/Pisma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <cctype>
#include <vector>

#include "core/Win1250.h"

namespace rpr {

namespace {

const QString kTytuly = QStringLiteral("inne_pisma.txt");
const QString kPliki = QStringLiteral("nazwy_pism.txt");

// Any invalid UTF-8 sequence makes the whole buffer be read as Windows-1250, so the two encodings
// never mix.
QString Tekst(const QByteArray& bajty) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString t = utf8.decode(bajty);
    return utf8.hasError() ? ZWin1250(bajty) : t;
}

}  // namespace

// Gives no lines when the file cannot be opened. The trailing newline's empty entry is dropped, so
// "a\r\nb\r\n" gives ["a","b"].
QStringList WczytajLinie(const QString& plik) {
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString t = Tekst(f.readAll());
    if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList linie = t.split(QLatin1Char('\n'));
    if (!linie.isEmpty() && linie.last().isEmpty()) linie.removeLast();
    return linie;
}

// QSaveFile replaces the old file only on commit. A failed open writes nothing and reports
// nothing.
void ZapiszLinie(const QString& plik, const QStringList& linie) {
    QSaveFile f(plik);
    if (!f.open(QIODevice::WriteOnly)) return;
    for (const QString& l : linie) f.write((l + QStringLiteral("\r\n")).toUtf8());
    f.commit();
}

ListyPism WczytajListyPism(const QString& folder) {
    ListyPism l;
    // No templates folder, no letters: an empty path would mean the working folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return l;
    const QDir d(folder);
    l.tytuly = WczytajLinie(d.filePath(kTytuly));
    // An existing file-name list is taken as it is, paired with the titles by position, with no
    // check that the files exist.
    if (QFileInfo::exists(d.filePath(kPliki))) {
        l.pliki = WczytajLinie(d.filePath(kPliki));
        return l;
    }
    // Title i pairs with pismo<i>.rtf. When that file is missing, the title is removed and i
    // stays, so the next title is tried against the same number. For example, titles A,B,C with
    // only pismo0 and pismo2 keep only A.
    int i = 0;
    while (i < l.tytuly.size()) {
        const QString plik = QStringLiteral("pismo%1.rtf").arg(i);
        if (QFileInfo::exists(d.filePath(plik))) {
            l.pliki << plik;
            ++i;
        } else {
            l.tytuly.removeAt(i);
        }
    }
    // Fixed letters are appended after the numbered ones, but only when their files are present.
    const struct {
        const char* plik;
        const char* tytul;
    } stale[] = {{"wyrejestrowanie.rtf", "Wniosek o wyrejestrowanie kasy"},
                 {"upowaznienie.rtf", "Upoważnienie do podpisania protokołu odczytu"}};
    for (const auto& s : stale)
        if (QFileInfo::exists(d.filePath(QString::fromLatin1(s.plik)))) {
            l.pliki << QString::fromLatin1(s.plik);
            l.tytuly << QString::fromUtf8(s.tytul);
        }
    // Writing both lists back means the next call finds kPliki and skips the scan; dropped titles
    // stay dropped.
    ZapiszLinie(d.filePath(kPliki), l.pliki);
    ZapiszLinie(d.filePath(kTytuly), l.tytuly);
    return l;
}

// --- RTF -----------------------------------------------------------------------------------------

namespace {

// Formatting of one RTF group. Equality compares only the four character properties a span shows,
// so changes of alignment, skipping or uc do not open a new span.
struct Styl {
    bool pogrubienie = false;
    bool kursywa = false;
    bool podkreslenie = false;
    int rozmiar = 24;  // half-points
    QString wyrownanie;
    // Set for destinations whose text is not body text; a copied group inherits it.
    bool pomijaj = false;
    int uc = 1;

    bool operator==(const Styl& s) const {
        return pogrubienie == s.pogrubienie && kursywa == s.kursywa &&
               podkreslenie == s.podkreslenie && rozmiar == s.rozmiar;
    }
};

class CzytnikRtf {
public:
    explicit CzytnikRtf(const QByteArray& r) : r_(r) {}

    QString html() {
        // The stack starts with one style. '{' pushes a copy of the top, and '}' pops but never
        // removes the base, so surplus closing braces are harmless.
        std::vector<Styl> stos{Styl{}};
        int pominUnicode = 0;
        while (p_ < r_.size()) {
            const char c = r_[p_];
            if (c == '{') {
                ++p_;
                stos.push_back(stos.back());
                // "{\*" marks an ignorable destination: the group and everything nested in it is
                // dropped.
                if (Nastepne("\\*")) stos.back().pomijaj = true;
            } else if (c == '}') {
                ++p_;
                if (stos.size() > 1) stos.pop_back();
            } else if (c == '\\') {
                ++p_;
                Slowo(stos.back(), pominUnicode);
            } else if (c == '\r' || c == '\n') {
                ++p_;
            } else {
                ++p_;
                if (pominUnicode > 0) {
                    --pominUnicode;
                    continue;
                }
                if (!stos.back().pomijaj) Dodaj(stos.back(), QByteArray(1, c));
            }
        }
        ZamknijAkapit();
        return html_;
    }

private:
    bool Nastepne(const char* s) {
        const QByteArray b(s);
        if (r_.mid(p_, b.size()) != b) return false;
        p_ += b.size();
        return true;
    }

    void Slowo(Styl& s, int& pominUnicode) {
        if (p_ >= r_.size()) return;
        const char c = r_[p_];
        // \'hh is one byte in hex, decoded through the document's code page, and it counts as one
        // fallback character.
        if (c == '\'') {
            const QByteArray hex = r_.mid(p_ + 1, 2);
            p_ += 3;
            if (pominUnicode > 0) {
                --pominUnicode;
                return;
            }
            if (!s.pomijaj) Dodaj(s, QByteArray(1, char(hex.toInt(nullptr, 16))));
            return;
        }
        // Control symbols: the escaped backslash and braces become text, \~ becomes a non-breaking
        // space, and any other symbol is ignored.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++p_;
            if (!s.pomijaj && (c == '\\' || c == '{' || c == '}')) Dodaj(s, QByteArray(1, c));
            if (!s.pomijaj && c == '~') DodajTekst(s, QString(QChar(0xA0)));
            return;
        }
        QByteArray slowo;
        while (p_ < r_.size() && std::isalpha(static_cast<unsigned char>(r_[p_]))) slowo += r_[p_++];
        QByteArray liczba;
        // The parameter is an optional minus sign and digits, and one following space is its
        // delimiter. For example, "\fs28 Tekst" gives fs with n 28.
        if (p_ < r_.size() && (r_[p_] == '-' || std::isdigit(static_cast<unsigned char>(r_[p_]))))
            liczba += r_[p_++];
        while (p_ < r_.size() && std::isdigit(static_cast<unsigned char>(r_[p_]))) liczba += r_[p_++];
        if (p_ < r_.size() && r_[p_] == ' ') ++p_;
        const bool jest = !liczba.isEmpty();
        const int n = liczba.toInt();
        // These destinations hold tables, metadata or pictures, so the rest of their group is
        // skipped.
        if (slowo == "fonttbl" || slowo == "colortbl" || slowo == "stylesheet" || slowo == "info" ||
            slowo == "pict" || slowo == "header" || slowo == "footer" || slowo == "listtable" ||
            slowo == "listoverridetable" || slowo == "generator")
            s.pomijaj = true;
        else if (slowo == "ansicpg")
            kodowanie_ = n;
        else if (slowo == "par" || slowo == "line") {
            // \par and \line both end the paragraph. Opening one first means an empty line still
            // yields "<p></p>".
            if (!s.pomijaj) {
                OtworzAkapit(s);
                ZamknijAkapit();
            }
        } else if (slowo == "pard") {
            s.wyrownanie.clear();
        } else if (slowo == "plain") {
            // \plain resets only the character formatting.
            const Styl z = s;
            s = Styl{};
            s.pomijaj = z.pomijaj;
            s.uc = z.uc;
            s.wyrownanie = z.wyrownanie;
        } else if (slowo == "b")
            s.pogrubienie = !jest || n != 0;
        else if (slowo == "i")
            s.kursywa = !jest || n != 0;
        else if (slowo == "ul")
            s.podkreslenie = !jest || n != 0;
        else if (slowo == "ulnone")
            s.podkreslenie = false;
        else if (slowo == "fs" && jest)
            s.rozmiar = n;
        else if (slowo == "qc")
            s.wyrownanie = QStringLiteral("center");
        else if (slowo == "qr")
            s.wyrownanie = QStringLiteral("right");
        else if (slowo == "qj")
            s.wyrownanie = QStringLiteral("justify");
        else if (slowo == "ql")
            s.wyrownanie.clear();
        else if (slowo == "uc" && jest)
            s.uc = n;
        else if (slowo == "u" && jest) {
            if (!s.pomijaj) DodajTekst(s, QString(QChar(char16_t(n < 0 ? n + 65536 : n))));
            pominUnicode = s.uc;
        } else if (slowo == "tab") {
            if (!s.pomijaj) DodajTekst(s, QStringLiteral("    "));
        }
    }

    void Dodaj(const Styl& s, const QByteArray& bajty) {
        // With \ansicpg1250 the bytes are read as Windows-1250; any other code page is read as
        // Latin-1.
        DodajTekst(s, kodowanie_ == 1250 ? ZWin1250(bajty) : QString::fromLatin1(bajty));
    }

    // Alignment is taken when the paragraph opens, so a later \qc in the same paragraph does not
    // change it.
    void OtworzAkapit(const Styl& s) {
        if (akapit_) return;
        html_ += s.wyrownanie.isEmpty()
                     ? QStringLiteral("<p>")
                     : QStringLiteral("<p align=\"%1\">").arg(s.wyrownanie);
        akapit_ = true;
        span_ = false;
    }

    void DodajTekst(const Styl& s, const QString& t) {
        OtworzAkapit(s);
        // A new span is started only when the style differs from the one the open span shows.
        if (!span_ || !(biezacy_ == s)) {
            if (span_) html_ += QStringLiteral("</span>");
            // Half-points become points, so the default 24 gives "font-size:12pt;".
            QString css = QStringLiteral("font-size:%1pt;").arg(s.rozmiar / 2.0);
            if (s.pogrubienie) css += QStringLiteral("font-weight:bold;");
            if (s.kursywa) css += QStringLiteral("font-style:italic;");
            if (s.podkreslenie) css += QStringLiteral("text-decoration:underline;");
            html_ += QStringLiteral("<span style=\"%1\">").arg(css);
            span_ = true;
            biezacy_ = s;
        }
        html_ += t.toHtmlEscaped();
    }

    void ZamknijAkapit() {
        if (!akapit_) return;
        if (span_) html_ += QStringLiteral("</span>");
        html_ += QStringLiteral("</p>\n");
        akapit_ = span_ = false;
    }

    const QByteArray& r_;
    qsizetype p_ = 0;
    int kodowanie_ = 1252;
    QString html_;
    bool akapit_ = false;
    bool span_ = false;
    Styl biezacy_;
};

}  // namespace

QString RtfNaHtml(const QByteArray& rtf) {
    return CzytnikRtf(rtf).html();
}

}  // namespace rpr
