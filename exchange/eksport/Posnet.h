#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "core/db/Connection.h"
#include "exchange/xls/Workbook.h"

// The three POSNET workbooks.
namespace rpr::eksport::posnet {

// Header rows of the installation workbooks and of the interventions workbook.
extern const QStringList kKolumnyInstalacji;
extern const QStringList kKolumnyInterwencji;

struct Adres {
    QString ulica;
    QString nrDomu;
    QString nrLokalu;
    QString miasto;
};
// "Lokalizacja": 1 when the installation place's address differs from the taxpayer's (letter
// case ignored), else 0.
int Lokalizacja(const Adres& podatnik, const Adres& miejsce);

// Serial and unique numbers are shown with every blank removed.
QString BezSpacji(const QString& nr);
// An inspection's kind "0", "1", "2" as its text; an order's description unchanged.
QString OpisPosnet(const QString& opis);

// `folderEksportu`/posnet_yyyymmdd of `dzis`.
QString FolderPosnet(const QString& folderEksportu, const QDate& dzis);

// One sheet: the header row, then the rows.
xls::Workbook Skoroszyt(const QString& arkusz, const QStringList& naglowki,
                        const QList<QList<xls::Cell>>& wiersze);

// Writes posnet_instalacje.xls, posnet_zbiorczy.xls and posnet_zbiorczy_instalacje.xls into
// the dated folder (created when missing), replacing those of an earlier export; returns the
// folder. Throws Wyjatek when the folder cannot be made, xls::XlsError when a workbook cannot
// be written (those written before it stay).
QString ZapiszSkoroszyty(const QString& folderEksportu, const QDate& dzis,
                         const QList<QList<xls::Cell>>& instalacje,
                         const QList<QList<xls::Cell>>& zbiorczy,
                         const QList<QList<xls::Cell>>& zbiorczyInstalacje);

}  // namespace rpr::eksport::posnet

namespace rpr::eksport::posnet {

// Named columns and their rows.
struct Zestaw {
    QStringList pola;
    std::vector<QVariantList> wiersze;
};

struct Wiersze {
    QList<QList<xls::Cell>> instalacje;
    QList<QList<xls::Cell>> zbiorczy;
    QList<QList<xls::Cell>> zbiorczyInstalacje;
    // The interventions as the collective report reads them, row for row as `zbiorczy`: the
    // views' columns, "vRodz" (P or I) and "fLokalizacja"; numbers without blanks, "Opis" as its
    // text, dates as date-times (null: none).
    Zestaw unia;
};
// The rows of the three workbooks for manufacturer `prId` and the day serials od..doDnia:
// registers fiscalised in the range; inspections ("P") and orders ("I") done in it.
Wiersze WierszeZBazy(db::Connection& con, qint64 prId, double od, double doDnia);

}  // namespace rpr::eksport::posnet

namespace rpr::eksport::posnet {

// "Eksport Posnet XLS": the question, the three workbooks, the closing question opening the
// folder. False when the user did not answer Yes.
bool Eksportuj(db::Connection& con, qint64 prId, double od, double doDnia, const QString& folderEksportu,
               const QDate& dzis);

}  // namespace rpr::eksport::posnet
