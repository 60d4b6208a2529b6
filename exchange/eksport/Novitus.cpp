/*
 * Turns values into Novitus file bytes: DataNovitus and CzasNovitus format dates and times, Linia
 * cuts and cleans each value with Pole and joins the fields, and Plik ends the lines and
 * concatenates them.
 */
#include "exchange/eksport/Novitus.h"

#include "core/Win1250.h"

namespace rpr::eksport::novitus {

const QList<int> kSzerokosciCzynnosci = {12, 10, 10, 10, 95, 12, 10, 5,  15,  15,  15,  15, 100, 40,
                                         40, 40, 150, 150, 150, 100, 10, 5, 15, 15, 15, 15};
const QList<int> kSzerokosciInstalacji = {12, 10, 10, 10, 16, 5,  15, 12, 5,  10, 60, 30, 10, 25,
                                          30, 10, 25, 16, 40, 40, 10, 10, 25, 30, 30, 30, 64};

QString DataNovitus(const QDate& data)
{
    if (!data.isValid() || data.year() <= 1900)
        return {};
    return data.toString(QStringLiteral("dd.MM.yyyy"));
}

QString CzasNovitus(const QDateTime& czas)
{
    if (!czas.isValid())
        return QStringLiteral("00:00");
    return czas.time().toString(QStringLiteral("hh:mm"));
}

namespace {

// The cut happens on the Windows-1250 bytes before the replacements, so removing a CR can leave
// the field shorter than its width, never longer.
QByteArray Pole(const QString& wartosc, int szerokosc)
{
    QByteArray b = DoWin1250(wartosc).left(szerokosc);
    b.replace('\r', QByteArray());
    b.replace('\n', ' ');
    b.replace(';', ',');
    b.replace('|', ',');
    return b;
}

}  // namespace

QByteArray Linia(const QStringList& wartosci, const QList<int>& szerokosci, const QString* nrUnikat)
{
    QByteArray linia;
    // The widths list sets the field count: missing values give empty fields, and values past the
    // last width are dropped.
    for (qsizetype i = 0; i < szerokosci.size(); ++i) {
        if (i > 0)
            linia += ';';
        linia += Pole(i < wartosci.size() ? wartosci.at(i) : QString(), szerokosci.at(i));
    }
    if (nrUnikat)
        linia += ';' + Pole(*nrUnikat, kSzerokoscNrUnikat);
    return linia;
}

QByteArray Plik(const QList<QByteArray>& linie)
{
    QByteArray b;
    for (const QByteArray& l : linie)
        b += l + "\r\n";
    return b;
}

}  // namespace rpr::eksport::novitus
