#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

#include "core/db/Command.h"
#include "core/db/DataSet.h"

namespace rpr {

class SerwisanciKasy;

// The word after the inspection period n (rounded): " miesiąc", " miesiące", " miesięcy".
QString SlowoMiesiecy(double n);

// The serial changes: each change runs in one transaction, all or nothing; every value is
// bound. On the main connection.
class TdmZamianySeryjne : public QObject {
    Q_OBJECT
public:
    explicit TdmZamianySeryjne(db::Connection& c, QObject* owner = nullptr);
    ~TdmZamianySeryjne() override;

    // --- Technician swap
    // The open assignments of :sksReparantID whose register matches the manufacturer and status
    // patterns; written on sks_SerwKas by ID.
    db::DataSet* fqSerwis2Zm = nullptr;
    int lfuIleSerw2Zm(const QVariant& reparantId, const QString& producent, const QString& status);

    struct WymianaReparanta {
        QVariant zrodlo;  // technician ids; null: none chosen
        QVariant cel;
        QVariant producent;  // manufacturer id; null: every manufacturer
        bool tylkoAktywne = false;
        double data = 0;  // the event date
    };
    enum class BladWymiany { Brak, BrakZrodla, BrakCelu, TenSam };
    static BladWymiany SprawdzWymiane(const WymianaReparanta& w);
    // "Brak reparanta źródłowego!!!", "Brak reparanta docelowego!!!", or the refusal of a target
    // that is the source.
    static QString KomunikatWymiany(BladWymiany b);
    // Every open assignment of the source (of the chosen registers) is struck off on the event
    // date; the target is assigned to each of those registers where he has no row at all
    // (struck-off rows included). `postep` hears (done, all) after each row. The rows swapped.
    int WymienReparanta(const WymianaReparanta& w,
                        const std::function<void(int, int)>& postep = {});
    // One assignment of technician T to register K from `data`, by the service's manager.
    void DopiszReparanta(qint64 T, qint64 K, double data);

    // --- Inspection period
    struct Czestotliwosc {
        int miesiecy = 24;
        bool aktualizujNastepny = true;
        bool zlikwidowane = true;
        double od = 0;
        QVariant producent;  // null: any
        QVariant podatnik;   // null: any
    };
    static QString SqlCzestotliwosci(const Czestotliwosc& c);
    int ZmienCzestotliwosc(const Czestotliwosc& c);

    // --- VAT rates, post office after the postal code
    int ZamienStawkeVat(const QVariant& z, const QVariant& na);
    int UstawPocztaZaKodemFirm(bool poczta);
    int UstawPocztaZaKodemMiejsc(bool poczta);

    // --- Free SQL
    // The text (one or more statements) runs in one transaction with its log row: the text
    // enciphered (Zaszyfruj) under the database's NOW(). A failure changes nothing and logs
    // nothing.
    db::Command fcmdRob;
    db::Command fcmdSaveSQL;
    void WykonajSQL(const QString& tekst);

private:
    // One statement written by code, its values bound, in a transaction of its own.
    int wTransakcji(const QString& sql, const db::Params& p);
    db::Connection& c_;
    SerwisanciKasy* serwisanci_;
};

extern QPointer<TdmZamianySeryjne> dmZamianySeryjne;

}  // namespace rpr
