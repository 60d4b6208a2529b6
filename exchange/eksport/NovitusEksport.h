#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "core/UiServices.h"
#include "core/db/Connection.h"

// The Novitus activities and installations exports on the database, without the hub's window.
namespace rpr::eksport::novitus {

struct Opcje {
    bool datFiskal = false;    // rbDatFiskal: the fiscalisation date stands in for the installation date
    bool nrUnikat = false;     // chkDodNrUnikat
    bool dataSprzed = true;    // chkDataSprzed
    bool dataFiskal = true;    // chkDataFiskal
    bool dataInstal = true;    // chkDataInstal
};

struct Zakres {
    qint64 producentId = 0;
    double od = 0;      // day serials
    double doDnia = 0;
    QString partnerId;  // the service company's tSerwisPartnerID
    QDate dzis;         // stands in for a missing entry date
};

// czynnosci.csv and instal_4_czynn.csv (file name → bytes): finished orders, then technical
// inspections, by technicians holding the manufacturer's card. Throws Wyjatek on a missing
// serial or installation date.
QMap<QString, QByteArray> Czynnosci(db::Connection& con, const Zakres& z, const Opcje& o);
// Its two statements (orders, then inspections); parameters :prID, :DS1 and :DS3.
QStringList SqlCzynnosci();

// instalacje.csv: the registers selected by the ticked dates.
QMap<QString, QByteArray> Instalacje(db::Connection& con, const Zakres& z, const Opcje& o);

// Deletes the files of these names in `folder` ("Nie można usunąć ..." when one stays).
void UsunPliki(const QString& folder, const QStringList& nazwy);
// Writes the files into `folder`; throws Wyjatek when one cannot be written.
void ZapiszPliki(const QString& folder, const QMap<QString, QByteArray>& pliki);

}  // namespace rpr::eksport::novitus

namespace rpr::eksport::novitus {

// The message with the files of `folder` attached: to `email` or, when empty, `adresDzialu`.
Wiadomosc Mail(const QString& folder, const QStringList& pliki, const QString& email,
               const QString& adresDzialu);

// The activities export as the hub runs it once the partner id is known: the question, the
// old files deleted, the new ones written, the closing question and the mail. False when the
// user did not answer Yes to the first question. Failures throw Wyjatek (no file written).
bool EksportujCzynnosci(db::Connection& con, const Zakres& z, const Opcje& o, const QString& folder,
                        const QString& email, const QString& adresDzialu);
// The installations export, the same way.
bool EksportujInstalacje(db::Connection& con, const Zakres& z, const Opcje& o, const QString& folder,
                         const QString& email, const QString& adresDzialu);

}  // namespace rpr::eksport::novitus
