#pragma once

#include <QObject>
#include <QString>

#include "core/db/DataSet.h"

namespace rpr {

// The electronic service-book data of one manufacturer (parameters PRID, D1, D2) that the XML
// exports write: installations, orders, inspections, the registers' technicians, changes of
// place and memory replacements, and the manufacturer's ID cards. On the second data module's
// connection; reached through dmKSBazy while it exists.
class TdmKSBazy : public QObject {
    Q_OBJECT
public:
    explicit TdmKSBazy(QObject* owner = nullptr);
    ~TdmKSBazy() override;

    // Sets PRID, D1 and D2 of every query (and prID of the cards, which the installations'
    // card lookup reads) before they are opened.
    void UstawParametry(qint64 prId, double d1, double d2);

    // The service company's address; with bTel its first telephone on a line of its own.
    QString fuAdresRpr(bool bTel);

    db::DataSet* fdqKsiazka = nullptr;
    db::DataSet* fdqZlec2Transferu = nullptr;
    db::DataSet* fdqPrzeglDTransf = nullptr;
    db::DataSet* fqSerwis2Kasy = nullptr;
    db::DataSet* fqInneWym = nullptr;
    db::DataSet* fqLegitymacje = nullptr;
};

extern TdmKSBazy* dmKSBazy;

}  // namespace rpr
