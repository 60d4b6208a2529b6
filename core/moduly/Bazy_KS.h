#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "core/db/DataSource.h"
#include "core/db/TqvADODataSet.h"

namespace rpr {

// The design SQL of ADSKasy2Esp and adsKasySprz, kept when the module is created; the export hub
// rebuilds the datasets' SQL from them by appending its own WHERE clause.
extern QString SqlKasy2Esp;
extern QString SqlKasySprz;

// The service-book data that the export hub shows and exports: registers with their taxpayers
// and places, the interventions and the inspections of a manufacturer's registers in a period,
// the technicians' cards of the manufacturer. On the main data module's connection.
class TdmBazy_KS : public QObject {
public:
    explicit TdmBazy_KS(QObject* parent = nullptr);
    ~TdmBazy_KS() override;

    // The multi-line address of the register's installation place (telephones included).
    QString AdresMIzKasyID(const QVariant& idKasy);

    db::TqvADODataSet* adsKasySprz = nullptr;
    db::TqvADODataSet* ADSKasy2Esp = nullptr;
    db::TqvADODataSet* adsZlecEksport = nullptr;
    db::TqvADODataSet* adsPrzeglEksport = nullptr;
    db::TqvADODataSet* adsLegitExpZlec = nullptr;
    db::TqvADODataSet* adsRob = nullptr;

    db::DataSource* dsKasySprz = nullptr;
    db::DataSource* DSKasy2Esp = nullptr;
    db::DataSource* dsZlecEksport = nullptr;
    db::DataSource* dsPrzeglEksport = nullptr;
    db::DataSource* dsLegitExpZlec = nullptr;
};

// Created by the export hub, which frees it; empty otherwise.
extern TdmBazy_KS* dmBazy_KS;

}  // namespace rpr
