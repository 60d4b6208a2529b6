#pragma once

#include <QObject>
#include <QString>

#include "core/db/Command.h"
#include "core/db/DataSet.h"

namespace rpr {

// The register and its manufacturer whose technicians are shown (the register dataset of the
// register data module, or a test's register).
class ZrodloKasy {
public:
    virtual ~ZrodloKasy() = default;
    virtual qint64 KasaID() const = 0;
    virtual qint64 ProducentID() const = 0;
};

// The current row of a register dataset (columns Id and ProducentID, or kProducentID).
class KasaZeZbioru : public ZrodloKasy {
public:
    explicit KasaZeZbioru(db::DataSet* kasy) : kasy_(kasy) {}
    qint64 KasaID() const override;
    qint64 ProducentID() const override;

private:
    db::DataSet* kasy_;
};

// The card-number text of a technician without a card of the register's manufacturer.
QString BrakUprawnien();

// The technicians of a register (table sks_SerwKas): who services it now, who may be assigned,
// and the assigning and striking off. Dated rows stay as history. On the main connection.
class SerwisanciKasy : public QObject {
    Q_OBJECT
public:
    // `polaczenie`: the main database; nullptr takes the main connection.
    explicit SerwisanciKasy(db::Connection* polaczenie = nullptr, QObject* parent = nullptr);
    ~SerwisanciKasy() override;

    // Current technicians of the register :ID, with sksReparant.
    db::DataSet* fqReparanciKasy = nullptr;
    // JEST: whether :sksRprID is assigned to :sksKasaID now.
    db::DataSet* fqCzyJestReparantem = nullptr;
    // Every technician with his card of :lgIDProducenta (lgNrLegitymacji, lgDataWygasn) and
    // sksSerwKasy, whether he is assigned to the register now.
    db::DataSet* fqReparanci = nullptr;
    // Every technician with Reparant, the choices of a service manager.
    db::DataSet* fqSerw4Kier = nullptr;
    db::Command fcmRmvRpr;
    db::Command fcmAddRpr;

    // Opens the technicians for the register and its manufacturer.
    void PokazReparantow(qint64 kasaId, qint64 producentId);
    qint64 kasaId() const { return kasaId_; }
    bool CzyJestReparantem(qint64 kasaId, qint64 reparantId);

    // Ends his current assignment to the register on `data` (a row with 0 as well). A date before
    // the assignment date is refused (Wyjatek). Refreshes both queries.
    void WykreslReparanta(qint64 kasaId, qint64 reparantId, double data);
    // Assigns the current technician of fqReparanci to the register from `data`, by the manager;
    // a current assignment of his ends `dzis`. One transaction; refreshes both queries.
    void DopiszReparanta(qint64 kasaId, double data, double dzis, const QVariant& kierId,
                         const QString& kierNazwa);
    // The service company's manager (sKierSerwisuID of the company's NIP row), 0 when none.
    static qint64 KierownikSerwisu();
    // Re-reads both queries keeping the current technician.
    void Odswiez();

private:
    void wykresl(qint64 kasaId, qint64 reparantId, double data);
    db::Connection* con_;
    qint64 kasaId_ = 0;
};

}  // namespace rpr
