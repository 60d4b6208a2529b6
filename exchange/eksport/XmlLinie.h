#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// The line-exact XML of the manufacturer exports: every line as the manufacturers expect it,
// saved as UTF-8 with a byte-order mark and CR LF after every line.
namespace rpr::eksport::xml {

inline constexpr const char* kDeklaracja = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Element text: "&" and "<" escaped, characters XML 1.0 forbids left out.
QString Tekst(const QString& wartosc);
// Attribute value in double quotes: also '"' escaped.
QString Atrybut(const QString& wartosc);
// CDATA content: "]]>" split over two sections, forbidden characters left out.
QString Cdata(const QString& wartosc);

// A child line: sp + "  <tag>value</tag>", or with the value in a CDATA section.
QString Element(const QString& sp, const QString& tag, const QString& wartosc, bool cdata = false);

// One child element of a record; a value longer than `max` characters is cut (0: no limit).
struct Pole {
    QString tag;
    QString wartosc;
    bool cdata = false;
    int max = 0;
};
QString Element(const QString& sp, const Pole& p);

// "yyyy-MM-dd" (no date: 1899-12-30) and "hh:mm" (no time: 00:00).
QString Data(const QDate& data);
QString Czas(const QTime& czas);

// The file's bytes.
QByteArray Plik(const QStringList& linie);

}  // namespace rpr::eksport::xml

// The ELZAB EKKR file.
namespace rpr::eksport::elzab {

struct Rekord {
    QString sn;  // serial number
    QString nu;  // unique number
    QList<xml::Pole> elementy;
};

struct Sekcja {
    QString otwarcie;    // wrapper opening line, e.g. "  <ksiazki>"
    QString zamkniecie;  // wrapper closing line
    QString rekord;      // record element, e.g. "ksiazka"
    QString etykieta;    // label of its error lines
};

// The five sections in file order: books, changes, technicians, interventions, inspections.
extern const Sekcja kKsiazki, kZmiany, kReparanci, kInterwencje, kPrzeglady;

// "yyyy-MM-dd, hh:mm" of the date with the time (no time: midnight; no date: 1899-12-30).
QString DataCzas(const QDate& data, const QTime& czas);

// Appends a section: one error line per failing number to `bledy` (stamped with `teraz`);
// with `pominBledne` a failing record is not written. The wrapper and the deeper indent are
// used when the section has two or more records, however many of them are written.
void DopiszSekcje(QStringList& linie, QStringList& bledy, const Sekcja& s,
                  const QList<Rekord>& rekordy, bool pominBledne, const QDateTime& teraz);

// "ekkr" + NIP without dashes + yymmddhhnnss + ".xml".
QString NazwaPliku(const QString& nipSerwisu, const QDateTime& teraz);

}  // namespace rpr::eksport::elzab

// The Emar B2B file.
namespace rpr::eksport::emar {

inline constexpr const char* kOpisInterwencji = "interwencja serwisowa";
inline constexpr const char* kOpisPrzegladu = "Przegląd okresowy";

// Appends one "interwencja" per record, numbered on from `id`; the records are indented by
// four blanks when there are two or more, else by two.
void DopiszRekordy(QStringList& linie, int& id, const QList<QList<xml::Pole>>& rekordy);

// "Emar_" + NIP without dashes + "_" + yymmddhhnnss + ".xml".
QString NazwaPliku(const QString& nipSerwisu, const QDateTime& teraz);

}  // namespace rpr::eksport::emar
