#include "exchange/eksport/Posnet.h"

#include <QDir>

#include "core/Wyjatki.h"
#include "exchange/xls/XlsWriter.h"

namespace rpr::eksport::posnet {

const QStringList kKolumnyInstalacji = {
    QStringLiteral("Nr seryjny"), QStringLiteral("Nr unikatowy"), QStringLiteral("Data fiskalizacji"),
    QStringLiteral("Nip"), QStringLiteral("Nazwa firmy"), QStringLiteral("Kod pocztowy"),
    QStringLiteral("Poczta"), QStringLiteral("Miasto"), QStringLiteral("Ulica"),
    QStringLiteral("Nr domu"), QStringLiteral("Nr lokalu"), QStringLiteral("Telefon"),
    QStringLiteral("e-mail"), QStringLiteral("Lokalizacja"), QStringLiteral("Nazwa miejsca instalacji"),
    QStringLiteral("Kod poczt. m. inst."), QStringLiteral("Poczta m. inst."),
    QStringLiteral("Miasto m. inst."), QStringLiteral("Ulica m. inst."),
    QStringLiteral("Nr domu m. inst."), QStringLiteral("Nr lokalu m. inst."), QStringLiteral("Kod US"),
    QStringLiteral("Nr ewidencyjny")};
const QStringList kKolumnyInterwencji = {QStringLiteral("Nr seryjny"), QStringLiteral("Nr unikatowy"),
                                         QStringLiteral("Data zdarzenia"), QStringLiteral("Opis"),
                                         QStringLiteral("Rodz. interw.")};

namespace {

QString Klucz(const Adres& a) { return (a.ulica + a.nrDomu + a.nrLokalu + a.miasto).toLower(); }

}  // namespace

int Lokalizacja(const Adres& podatnik, const Adres& miejsce)
{
    return Klucz(podatnik) == Klucz(miejsce) ? 0 : 1;
}

QString BezSpacji(const QString& nr) { return QString(nr).remove(u' '); }

QString OpisPosnet(const QString& opis)
{
    if (opis == u"0")
        return QString::fromUtf8("Przegląd ustawowy");
    if (opis == u"1")
        return QString::fromUtf8("Przegląd gwarancyjny");
    if (opis == u"2")
        return QString::fromUtf8("Przegląd okresowy");
    return opis;
}

QString FolderPosnet(const QString& folderEksportu, const QDate& dzis)
{
    return QDir(folderEksportu).filePath(QStringLiteral("posnet_") + dzis.toString(QStringLiteral("yyyyMMdd")));
}

xls::Workbook Skoroszyt(const QString& arkusz, const QStringList& naglowki,
                        const QList<QList<xls::Cell>>& wiersze)
{
    xls::Workbook book;
    xls::Sheet& s = book.addSheet(arkusz);
    QList<xls::Cell> naglowek;
    for (const QString& n : naglowki)
        naglowek << xls::Cell::fromText(n);
    s.appendRow(naglowek);
    for (const auto& w : wiersze)
        s.appendRow(w);
    return book;
}

QString ZapiszSkoroszyty(const QString& folderEksportu, const QDate& dzis,
                         const QList<QList<xls::Cell>>& instalacje,
                         const QList<QList<xls::Cell>>& zbiorczy,
                         const QList<QList<xls::Cell>>& zbiorczyInstalacje)
{
    const QString folder = FolderPosnet(folderEksportu, dzis);
    if (!QDir().mkpath(folder))
        throw Wyjatek(QString::fromUtf8("Nie można utworzyć folderu ") + folder);
    const QDir d(folder);
    const auto zapisz = [&](const QString& nazwa, const QStringList& naglowki,
                            const QList<QList<xls::Cell>>& wiersze) {
        xls::writeWorkbook(Skoroszyt(nazwa, naglowki, wiersze), d.filePath(nazwa + QStringLiteral(".xls")));
    };
    zapisz(QStringLiteral("posnet_instalacje"), kKolumnyInstalacji, instalacje);
    zapisz(QStringLiteral("posnet_zbiorczy"), kKolumnyInterwencji, zbiorczy);
    zapisz(QStringLiteral("posnet_zbiorczy_instalacje"), kKolumnyInstalacji, zbiorczyInstalacje);
    return folder;
}

}  // namespace rpr::eksport::posnet
