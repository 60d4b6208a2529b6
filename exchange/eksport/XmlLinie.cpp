/*
 * Turns values into the exact lines of the export XML files. It provides escaping for text,
 * attributes and CDATA, child element lines, the date and time forms, and the final byte array.
 * The ELZAB section writer and the Emar record writer are built on these helpers. Both append to a
 * caller's QStringList: the ELZAB writer checks the records' numbers, and the Emar writer numbers
 * the records through a shared counter.
 */
#include "exchange/eksport/XmlLinie.h"

#include "core/Funkcje.h"

namespace rpr::eksport::xml {

namespace {

// Keeps exactly the characters of the XML 1.0 Char production: tab, LF, CR and the listed ranges.
// Other control characters, the surrogate block and U+FFFE/U+FFFF are excluded.
bool Dozwolony(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

QString BezZakazanych(const QString& w)
{
    QString out;
    out.reserve(w.size());
    // The value is walked as UCS-4, so a character above U+FFFF is tested and kept as one code
    // point, not as two UTF-16 halves.
    for (char32_t c : w.toUcs4()) {
        if (Dozwolony(c))
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

}  // namespace

// Escaping "&" first keeps the later entities from being escaped again: "a<b]]>" becomes
// "a&lt;b]]&gt;".
QString Tekst(const QString& wartosc)
{
    QString t = BezZakazanych(wartosc);
    t.replace(u'&', QStringLiteral("&amp;"));
    t.replace(u'<', QStringLiteral("&lt;"));
    // ">" is left as it is, except where it would end a CDATA section outside one.
    t.replace(QStringLiteral("]]>"), QStringLiteral("]]&gt;"));
    return t;
}

// Single quotes are not escaped; DopiszSekcje writes attributes inside double quotes.
QString Atrybut(const QString& wartosc)
{
    QString t = Tekst(wartosc);
    t.replace(u'"', QStringLiteral("&quot;"));
    return t;
}

QString Cdata(const QString& wartosc)
{
    // Each "]]>" ends the section after "]]" and starts a new one with ">". Inside Element,
    // "x]]>y" becomes "<![CDATA[x]]]]><![CDATA[>y]]>", which reads back as "x]]>y".
    QString t = BezZakazanych(wartosc);
    t.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    return t;
}

QString Element(const QString& sp, const QString& tag, const QString& wartosc, bool cdata)
{
    const QString w = cdata ? QStringLiteral("<![CDATA[") + Cdata(wartosc) + QStringLiteral("]]>")
                            : Tekst(wartosc);
    return sp + QStringLiteral("  <") + tag + u'>' + w + QStringLiteral("</") + tag + u'>';
}

QString Element(const QString& sp, const Pole& p)
{
    // The cap counts raw characters before escaping, so the written text can be longer: "A&B" with
    // max 2 becomes "A&amp;".
    return Element(sp, p.tag, p.max > 0 ? p.wartosc.left(p.max) : p.wartosc, p.cdata);
}

QString Data(const QDate& data)
{
    // An invalid or null date is written as 1899-12-30, so a date element is never empty.
    return (data.isValid() ? data : QDate(1899, 12, 30)).toString(QStringLiteral("yyyy-MM-dd"));
}

QString Czas(const QTime& czas)
{
    // With no AP in the format, "hh" gives the hour from 00 to 23.
    return (czas.isValid() ? czas : QTime(0, 0)).toString(QStringLiteral("hh:mm"));
}

QByteArray Plik(const QStringList& linie)
{
    // The three bytes are the UTF-8 byte-order mark. Every line, the last one included, ends in CR
    // LF.
    QByteArray b("\xEF\xBB\xBF");
    for (const QString& l : linie)
        b += l.toUtf8() + "\r\n";
    return b;
}

}  // namespace rpr::eksport::xml

namespace rpr::eksport::elzab {

// The members are, in order: opening line, closing line, record element and error label. The
// openings are indented by two blanks while some closings are not, and all of them are written
// exactly as given.
const Sekcja kKsiazki{QStringLiteral("  <ksiazki>"), QStringLiteral("</ksiazki>"),
                      QStringLiteral("ksiazka"), QStringLiteral("<ksiazki>")};
const Sekcja kZmiany{QStringLiteral("  <zmiany>"), QStringLiteral("  </zmiany>"),
                     QStringLiteral("zmiana"), QStringLiteral("<zmiany>")};
const Sekcja kReparanci{QStringLiteral("  <reparanci>"), QStringLiteral("</reparanci>"),
                        QStringLiteral("reparant"), QStringLiteral("Reparanci")};
const Sekcja kInterwencje{QStringLiteral("  <interwencje>"), QStringLiteral("  </interwencje>"),
                          QStringLiteral("interwencja"), QStringLiteral("Interwencje")};
const Sekcja kPrzeglady{QStringLiteral("  <przeglady>"), QStringLiteral("  </przeglady>"),
                        QStringLiteral("przeglad"), QString::fromUtf8("Przeglądy")};

QString DataCzas(const QDate& data, const QTime& czas)
{
    return xml::Data(data) + QStringLiteral(", ") + xml::Czas(czas);
}

void DopiszSekcje(QStringList& linie, QStringList& bledy, const Sekcja& s,
                  const QList<Rekord>& rekordy, bool pominBledne, const QDateTime& teraz)
{
    const QString stempel = teraz.toString(QStringLiteral("dd-MM-yyyy, HH:mm"));
    // Pointers into `rekordy` are used, since that list lives for the whole call.
    QList<const Rekord*> doZapisu;
    for (const Rekord& r : rekordy) {
        // Both numbers are checked for every record, so a record with both numbers wrong adds two
        // error lines. Errors are reported whether or not the record is then written.
        const bool nuDobry = PoprawnyNrUnikatowy(r.nu, false);
        const bool snDobry = PoprawnyNrSeryjnyElzab(r.sn);
        if (!nuDobry)
            bledy << s.etykieta + QStringLiteral(": ") + stempel + QStringLiteral(" Error: ") +
                         QStringLiteral("Nr unikatowy ") + r.nu + QString::fromUtf8(" jest nieprawidłowy!");
        if (!snDobry)
            bledy << s.etykieta + QStringLiteral(": ") + stempel + QStringLiteral(" Error: ") +
                         QStringLiteral("Nr seryjny ") + r.sn + QString::fromUtf8(" jest nieprawidłowy!");
        if ((nuDobry && snDobry) || !pominBledne)
            doZapisu << &r;
    }
    // The wrapper and the indent follow the records read, written or left out.
    const bool opakowanie = rekordy.size() >= 2;
    // With three records of which two are left out, the wrapper is still written and the remaining
    // record is indented by four blanks. A single record gets two blanks and no wrapper; no
    // records give no lines.
    const QString sp = opakowanie ? QStringLiteral("    ") : QStringLiteral("  ");
    if (opakowanie)
        linie << s.otwarcie;
    for (const Rekord* r : doZapisu) {
        // Record lines sit at `sp`, and Element puts their children two blanks deeper.
        linie << sp + u'<' + s.rekord + QStringLiteral(" sn=\"") + xml::Atrybut(r->sn) +
                     QStringLiteral("\" nu=\"") + xml::Atrybut(r->nu) + QStringLiteral("\">");
        for (const xml::Pole& p : r->elementy)
            linie << xml::Element(sp, p);
        linie << sp + QStringLiteral("</") + s.rekord + u'>';
    }
    if (opakowanie)
        linie << s.zamkniecie;
}

QString NazwaPliku(const QString& nipSerwisu, const QDateTime& teraz)
{
    // Dashes are stripped from the NIP. The stamp runs from a two-digit year to seconds, with the
    // hour from 00 to 23.
    return QStringLiteral("ekkr") + UsunMyslniki(nipSerwisu) +
           teraz.toString(QStringLiteral("yyMMddhhmmss")) + QStringLiteral(".xml");
}

}  // namespace rpr::eksport::elzab

namespace rpr::eksport::emar {

void DopiszRekordy(QStringList& linie, int& id, const QList<QList<xml::Pole>>& rekordy)
{
    // The indent depends only on this call's list, so the orders and the inspections of one file
    // can be indented differently.
    const QString sp = rekordy.size() >= 2 ? QStringLiteral("    ") : QStringLiteral("  ");
    for (const QList<xml::Pole>& r : rekordy) {
        linie << sp + QStringLiteral("<interwencja ID=\"") + QString::number(id) + QStringLiteral("\">");
        for (const xml::Pole& p : r)
            linie << xml::Element(sp, p);
        linie << sp + QStringLiteral("</interwencja>");
        // `id` is passed by reference, so the next call goes on from the last number written.
        ++id;
    }
}

QString NazwaPliku(const QString& nipSerwisu, const QDateTime& teraz)
{
    return QStringLiteral("Emar_") + UsunMyslniki(nipSerwisu) + u'_' +
           teraz.toString(QStringLiteral("yyMMddhhmmss")) + QStringLiteral(".xml");
}

}  // namespace rpr::eksport::emar
