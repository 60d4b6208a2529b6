#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/db/Connection.h"

namespace rpr {

namespace db {
class DataSet;
}

// The connection of the main database shared by every data module (set by the main data module).
db::Connection& PolaczenieGlowne();
bool JestPolaczenieGlowne();
void UstawPolaczenieGlowne(db::Connection* c);

// Table and column names put into SQL by code; anything but a plain (or dotted) name is refused.
QString Identyfikator(const QString& nazwa);

// --- Look-ups on the main database. Values are always bound, never put into the SQL text.
// A failing look-up throws (db::BladBazy) instead of answering "no" or 0.
bool CzyIstniejeInt(const QString& tabela, const QString& kolumna, qint64 wartosc);
bool CzyIstniejeTekst(const QString& tabela, const QString& kolumna, const QString& wartosc);
bool CzyIstnieje(const QString& tabela, const QString& kolumna, const QVariant& wartosc);
// Column sWynik of the first row of a SELECT written by code, with its values as parameters.
QString WynikZapytania(const QString& select, const db::Params& parametry = {});
QString PobierzWartosc(const QString& kolumna, const QString& tabela, const QString& kolumnaKlucza, const QVariant& klucz);
// An expression written by code over a table, on the row of the key (the first row when the key
// column is empty); 0 when there is no row.
qint64 WartoscWyrazenia(const QString& tabela, const QString& kolumnaKlucza, const QVariant& klucz,
                        const QString& wyrazenie);
qint64 WartoscWyrazeniaTekst(const QString& tabela, const QString& kolumnaKlucza, const QString& klucz,
                             const QString& wyrazenie);
// Counts: the text after FROM written by code, its values as parameters; -1 on an error.
int IleRekordow(const QString& zrodlo, const db::Params& parametry = {});
int IleRekordowGdzie(const QString& tabela, const QString& warunek, const db::Params& parametry = {});
int PobierzLiczbeFD(const QString& tabela, const QString& kolumna, const QString& warunek,
                    const db::Params& parametry = {});
// Adds 1 to each column; the tail (a WHERE clause written by code) takes its values as parameters.
void ZwiekszLiczniki(const QString& tabela, const QString& ogon, const QStringList& kolumny,
                     const db::Params& parametry = {});

// Holds back the updates of a dataset's controls for a scope; they catch up once at its end.
class ControlsOff {
public:
    explicit ControlsOff(db::DataSet& ds);
    ~ControlsOff();
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    db::DataSet& ds_;
};

// --- Refresh keeping the current record.
void OdswiezDataSet(db::DataSet& ds);
void OdswiezDataSetZOtwarciem(db::DataSet& ds, bool otworz);
void OdswiezDataSetZOpoznieniem(db::DataSet& ds, bool otworz, int ms);

// --- Status updates.
void UstawStatusKasy(int id, int status, const QDateTime& data);
void UstawStatusUrzadzenia(int id, int status, const QDateTime& data);

}  // namespace rpr
