#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The Novitus delimited files: fixed-width fields, ";" between them, Windows-1250, CR LF.
namespace rpr::eksport::novitus {

// Field widths of an activity line (czynnosci.csv) and of an installation line (instalacje.csv,
// instal_4_czynn.csv), without the optional unique number.
extern const QList<int> kSzerokosciCzynnosci;
extern const QList<int> kSzerokosciInstalacji;
inline constexpr int kSzerokoscNrUnikat = 13;

// dd.MM.yyyy; no date or a year of 1900 or earlier gives "".
QString DataNovitus(const QDate& data);
// hh:mm; no time gives "00:00".
QString CzasNovitus(const QDateTime& czas);

// One line without its end: each value converted to Windows-1250 and cut to its width, then
// CR removed, LF a blank, ";" and "|" a ",", the values joined with ";". With `nrUnikat` set
// the unique number (width 13) is appended as the last field.
QByteArray Linia(const QStringList& wartosci, const QList<int>& szerokosci,
                 const QString* nrUnikat = nullptr);

// The file's bytes: every line ended by CR LF, no byte-order mark.
QByteArray Plik(const QList<QByteArray>& linie);

}  // namespace rpr::eksport::novitus
