/*
 * Builds and runs the about box. The constructor fills what does not change: the logo when its
 * file exists, and the edition's product name. It also routes the three link labels to their
 * handlers through Bezpiecznie. Each showing refreshes the system name, the file version and the
 * build date. PokazOProgramie runs the box modally and then deletes it.
 */
#include "shell/OProgramieForm.h"

#include <QApplication>
#include <QFile>
#include <QPointer>

#include "core/Edycja.h"
#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/Wyjatki.h"
#include "core/db/FormatyWyswietlania.h"
#include "core/upgrade/OknoAktualizacji.h"
#include "shell/DataKompilacji.h"
#include "shell/FormStart.h"
#include "ui_OProgramieForm.h"

namespace rpr {

QDate DataKompilacji() {
    // RPR_BUILD_DATE must be ISO 8601 date text; any other text gives an invalid QDate, which
    // FormShow then shows as an empty date.
    return QDate::fromString(QStringLiteral(RPR_BUILD_DATE), Qt::ISODate);
}

TOProgramieForm::TOProgramieForm(QWidget* wlasciciel)
    : Tforma_bazowa(wlasciciel), ui_(std::make_unique<Ui::TOProgramieForm>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("OProgramieForm"));
    PrzywrocFolderProgramu();
    const QString logo = FolderProgramu + QStringLiteral("Obrazy/imgLogoRpr.png");
    // When the logo file is missing, the label keeps whatever the form's design gave it.
    if (QFile::exists(logo)) ui_->Image1->setPixmap(QPixmap(logo));
    ui_->NazwaProgramu->setText(BiezacaEdycja().nazwaProduktu);
    FormCreate();
    // With external opening off, a click only emits linkActivated, so the handlers below decide
    // what happens instead of the label opening the link itself.
    for (QLabel* l : {ui_->lbStrona, ui_->lbEmail, ui_->lbBiblioteki})
        l->setOpenExternalLinks(false);
    connect(ui_->lbEmail, &QLabel::linkActivated, this,
            [this] { Bezpiecznie([this] { EmailClick(); }); });
    connect(ui_->lbStrona, &QLabel::linkActivated, this,
            [this] { Bezpiecznie([this] { StronaClick(); }); });
    connect(ui_->lbBiblioteki, &QLabel::linkActivated, this,
            [this] { Bezpiecznie([this] { BibliotekiClick(); }); });
    connect(ui_->JvXPButton1, &QPushButton::clicked, this, &QDialog::accept);
}

TOProgramieForm::~TOProgramieForm() = default;

void TOProgramieForm::showEvent(QShowEvent* e) {
    // The labels are filled before the base class handles the show, so they already hold current
    // text when the box appears.
    FormShow();
    Tforma_bazowa::showEvent(e);
}

void TOProgramieForm::FormShow() {
    ui_->lbOsVersion->setText(WersjaSystemu());
    ui_->lbWersja->setText(QStringLiteral("Wersja: ") + WersjaPliku(QStringLiteral("FileVersion")));
    ui_->LbDataWersji->setText(QStringLiteral("Data wersji: ") +
                               DataKompilacji().toString(db::FormatDatyWyswietlanej()));
}

void TOProgramieForm::EmailClick() {
    NapiszDoProducenta(this);
}

void TOProgramieForm::StronaClick() {
    UruchomPlik(SerwerProducenta().toString());
}

void TOProgramieForm::BibliotekiClick() {
    QApplication::aboutQt();
}

void PokazOProgramie(QWidget* wlasciciel) {
    // The QPointer turns null if the box is destroyed while exec runs, for example together with
    // its owner; delete then gets nullptr, which does nothing.
    QPointer<TOProgramieForm> okno = new TOProgramieForm(wlasciciel);
    okno->exec();
    delete okno.data();
}

}  // namespace rpr
